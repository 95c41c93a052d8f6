/*
 * Walks text one well-formed printable character at a time. printable_sequence decides each
 * length, and cleaned either copies that many bytes or hands a single bad byte to a replacement
 * function. printable_text and escaped_text therefore differ only in what they put in place of
 * that byte.
 */
#include "printable.h"

#include <cstdint>
#include <cstdio>

namespace {

// Length of the well-formed UTF-8 sequence of a printable character at
// `at`, or 0 when the byte there starts none (a control, a stray byte).
std::size_t printable_sequence(std::string_view text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t first = byte(at);
    // Bytes 0x20..0x7E are one-byte ASCII. Controls, DEL, continuation bytes 0x80..0xBF and the
    // leads C0, C1 and F5..FF reach the final else and give 0.
    if (first >= 0x20 && first < 0x7F)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    static constexpr std::uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    // smallest is indexed by length. C3 A9 decodes to 0xE9 and is kept; E0 80 80 decodes to 0,
    // below 0x800, and is overlong; C2 9B decodes to 0x9B, a C1 control.
    bool overlong = code < smallest[length];
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    bool c1_control = code >= 0x80 && code < 0xA0;
    if (overlong || surrogate || c1_control || code > 0x10FFFF)
        return 0;
    return length;
}

template <typename Replace>
std::string cleaned(std::string_view text, Replace replace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = printable_sequence(text, at);
        if (length == 0) {
            // Only one byte is replaced before retrying, so a truncated E2 82 at the end becomes
            // two replacement characters.
            replace(out, static_cast<std::uint8_t>(text[at]));
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

} // namespace

std::string printable_text(std::string_view text, char replacement)
{
    return cleaned(text, [replacement](std::string& out, std::uint8_t) { out += replacement; });
}

bool is_printable_text(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = printable_sequence(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string escaped_text(std::string_view text)
{
    return cleaned(text, [](std::string& out, std::uint8_t byte) {
        char hex[8];
        // At most five bytes (\xHH and the NUL) go into the buffer; an ESC byte becomes the four
        // characters \x1B.
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        out += hex;
    });
}
