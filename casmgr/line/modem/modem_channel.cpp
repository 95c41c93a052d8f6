/*
 * Turns the modem's byte stream into AT results and Class 1 data. fill appends whatever the port
 * delivers to ModemInput, which hands it out as lines (take_line, used by wait_result) or as
 * unstuffed data (take_data, used by receive_data). Both share one pending buffer and its CR/LF
 * and DLE state, so whatever one leaves behind is what the other reads next. command sends through
 * send_command and collects the result with wait_result, folding RING into its lines; send_data
 * and end_data frame outgoing data with dle_stuff and DLE ETX. The parsing helpers take plain
 * strings, so they need no device.
 */
#include "modem_channel.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Strips spaces and tabs at both ends; an all-blank line gives an empty string.
std::string trimmed(const std::string& text)
{
    auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

// For example "OK\x07" becomes "OK?"; bytes are read unsigned, so every byte above 0x7E is
// replaced as well.
std::string cleaned_modem_text(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    return out;
}

// The timeout and gone names describe our own outcomes, not text the modem sends.
const char* modem_result_name(ModemResult result)
{
    switch (result) {
    case ModemResult::ok: return "OK";
    case ModemResult::connect: return "CONNECT";
    case ModemResult::ring: return "RING";
    case ModemResult::no_carrier: return "NO CARRIER";
    case ModemResult::error: return "ERROR";
    case ModemResult::busy: return "BUSY";
    case ModemResult::no_dialtone: return "NO DIALTONE";
    case ModemResult::no_answer: return "NO ANSWER";
    case ModemResult::fcerror: return "+FCERROR";
    case ModemResult::timeout: return "no answer from the modem";
    case ModemResult::gone: return "device gone";
    }
    return "?";
}

// The trimmed line must match a code exactly. CONNECT also matches with a space and more text
// after it, so "CONNECT 14400" counts but "CONNECTED" does not; both spellings of no dial tone map
// to one result.
bool parse_result_code(const std::string& line, ModemResult& result)
{
    struct Code {
        const char* text;
        ModemResult result;
        bool prefix;  // "CONNECT 14400" is CONNECT too
    };
    static constexpr std::array<Code, 10> codes { {
        { "OK", ModemResult::ok, false },
        { "CONNECT", ModemResult::connect, true },
        { "RING", ModemResult::ring, false },
        { "NO CARRIER", ModemResult::no_carrier, false },
        { "ERROR", ModemResult::error, false },
        { "BUSY", ModemResult::busy, false },
        { "NO DIALTONE", ModemResult::no_dialtone, false },
        { "NO DIAL TONE", ModemResult::no_dialtone, false },
        { "NO ANSWER", ModemResult::no_answer, false },
        { "+FCERROR", ModemResult::fcerror, false },
    } };
    std::string text = trimmed(line);
    for (const Code& code : codes) {
        std::string_view want = code.text;
        if (text == want || (code.prefix && text.rfind(want, 0) == 0 && text.size() > want.size() && text[want.size()] == ' ')) {
            result = code.result;
            return true;
        }
    }
    return false;
}

std::vector<std::string> split_capability_list(const std::string& line)
{
    std::vector<std::string> items;
    std::string item;
    // The appended comma flushes the last item; parentheses are dropped, items trimmed and empty
    // ones skipped, so "(0,1, 1.0)" gives "0", "1" and "1.0".
    for (char c : line + ",") {
        if (c == ',') {
            item = trimmed(item);
            if (!item.empty())
                items.push_back(item);
            item.clear();
        } else if (c != '(' && c != ')') {
            item += c;
        }
    }
    return items;
}

std::vector<int> parse_modulation_list(const std::string& line)
{
    std::vector<int> values;
    for (const std::string& item : split_capability_list(line)) {
        char* end = nullptr;
        // "24,72-74" gives 24, 72, 73 and 74. An item with trailing text such as "1.0", a negative
        // start, an end above 255 or a reversed range is skipped whole.
        long first = std::strtol(item.c_str(), &end, 10);
        long last = first;
        if (end == item.c_str())
            continue;
        if (*end == '-')
            last = std::strtol(end + 1, &end, 10);
        if (*end != '\0' || first < 0 || last > 255 || last < first)
            continue;
        for (long v = first; v <= last; ++v)
            values.push_back(static_cast<int>(v));
    }
    return values;
}

bool ModemCapabilities::has_v17() const
{
    auto both = [&](int code) {
        return std::count(transmit_modulations.begin(), transmit_modulations.end(), code)
            && std::count(receive_modulations.begin(), receive_modulations.end(), code);
    };
    // V.17 needs both 145 and 146, each in the transmit and in the receive list.
    return both(145) && both(146);
}

int ModemCapabilities::max_bit_rate() const
{
    auto both = [&](int code) {
        return std::count(transmit_modulations.begin(), transmit_modulations.end(), code)
            && std::count(receive_modulations.begin(), receive_modulations.end(), code);
    };
    if (has_v17())
        return 14400;
    if (both(96))
        return 9600;
    // 4800 is the fallback whatever the lists hold.
    return 4800;
}

std::vector<std::uint8_t> dle_stuff(std::span<const std::uint8_t> data)
{
    std::vector<std::uint8_t> out;
    // The reservation is only an estimate; the vector grows if more DLEs occur, e.g. {0x10, 0x41}
    // becomes {0x10, 0x10, 0x41}.
    out.reserve(data.size() + data.size() / 16 + 2);
    for (std::uint8_t byte : data) {
        out.push_back(byte);
        if (byte == DLE)
            out.push_back(DLE);
    }
    return out;
}

// Returns false on both timeout and loss; `gone` tells them apart. One call reads at most 1024
// bytes.
bool ModemChannel::fill(std::chrono::milliseconds timeout, bool& gone)
{
    std::array<std::uint8_t, 1024> buffer;
    std::size_t count = 0;
    SerialRead read = m_port.read_some(buffer, timeout, count);
    if (read == SerialRead::gone) {
        gone = true;
        return false;
    }
    if (read == SerialRead::timeout)
        return false;
    m_input.add(std::span(buffer.data(), count));
    return true;
}

void ModemInput::add(std::span<const std::uint8_t> bytes)
{
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
}

bool ModemInput::has_bytes()
{
    drop_line_feed();
    return !m_pending.empty();
}

void ModemInput::clear()
{
    m_pending.clear();
    m_escape = false;
    m_skip_lf = false;
}

bool ModemInput::take_line(std::string& line)
{
    drop_line_feed();
    auto end = std::find_if(m_pending.begin(), m_pending.end(), [](std::uint8_t c) { return c == '\r' || c == '\n'; });
    // With no CR or LF in the first 256 bytes, the line waits while fewer than 256 bytes are
    // pending; otherwise the first 256 are cut off as a line, e.g. 300 bytes with no end give a
    // 256-byte line and leave 44.
    if (end - m_pending.begin() > static_cast<long>(MODEM_LINE_MAX) || end == m_pending.end()) {
        if (m_pending.size() < MODEM_LINE_MAX)
            return false;
        end = m_pending.begin() + MODEM_LINE_MAX;
        line.assign(m_pending.begin(), end);
        m_pending.erase(m_pending.begin(), end);
        return true;
    }
    line.assign(m_pending.begin(), end);
    // CR LF ends a line once: data right after "CONNECT" must not start
    // with the LF.
    m_skip_lf = *end == '\r';
    m_pending.erase(m_pending.begin(), end + 1);
    // Drops an LF that has already arrived, so has_bytes and take_data never see it.
    drop_line_feed();
    return true;
}

void ModemInput::drop_line_feed()
{
    // The flag clears at the first byte examined even when it is not an LF, so a lone CR cannot
    // swallow a later LF.
    if (m_skip_lf && !m_pending.empty()) {
        if (m_pending.front() == '\n')
            m_pending.erase(m_pending.begin());
        m_skip_lf = false;
    }
}

DataRead ModemInput::take_data(std::vector<std::uint8_t>& out, std::size_t max_bytes)
{
    drop_line_feed();
    std::size_t used = 0;
    DataRead status = DataRead::more;
    for (; used < m_pending.size(); ++used) {
        std::uint8_t byte = m_pending[used];
        // The DLE state survives across calls, so a DLE pair split between two reads still
        // decodes.
        if (m_escape) {
            m_escape = false;
            if (byte == ETX) {
                ++used;
                status = DataRead::end;
                break;
            }
            if (byte == DLE) {
                out.push_back(DLE);
            } else if (byte == SUB) {
                out.push_back(DLE);
                out.push_back(DLE);
            }
            // Any other DLE pair is a modem's in-band signal: not data.
        } else if (byte == DLE) {
            m_escape = true;
        } else {
            out.push_back(byte);
        }
        // `out` counts bytes from earlier calls too; the byte that pushes it past max_bytes is
        // still consumed, and DLE SUB adds two at once.
        if (out.size() > max_bytes) {
            ++used;
            status = DataRead::overflow;
            break;
        }
    }
    // Only bytes consumed are erased; whatever follows DLE ETX, such as the OK line, stays for
    // take_line.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(used));
    return status;
}

ModemReply ModemChannel::wait_result(std::chrono::milliseconds timeout)
{
    ModemReply reply;
    auto deadline = Clock::now() + timeout;
    // Buffered lines are drained before the deadline is checked, so a zero timeout still returns a
    // result already buffered; blank lines are skipped, and information lines are kept cleaned, at
    // most 16.
    for (;;) {
        std::string line;
        while (m_input.take_line(line)) {
            if (trimmed(line).empty())
                continue;
            if (m_trace)
                m_trace("<- " + cleaned_modem_text(trimmed(line)));
            ModemResult result;
            if (parse_result_code(line, result)) {
                reply.result = result;
                return reply;
            }
            if (reply.lines.size() < MODEM_LINES_MAX)
                reply.lines.push_back(cleaned_modem_text(trimmed(line)));
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            reply.result = ModemResult::timeout;
            return reply;
        }
        bool gone = false;
        fill(left, gone);
        if (gone) {
            reply.result = ModemResult::gone;
            return reply;
        }
    }
}

ModemReply ModemChannel::command(const std::string& command, std::chrono::milliseconds timeout)
{
    ModemReply reply;
    // One deadline covers the write and every wait; after a RING the wait resumes with the time
    // left, and once that is gone wait_result drains buffered lines and then reports timeout.
    auto deadline = Clock::now() + timeout;
    if (!send_command(command, deadline)) {
        reply.result = m_port.is_open() ? ModemResult::timeout : ModemResult::gone;
        return reply;
    }
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        ModemReply part = wait_result(std::max(left, std::chrono::milliseconds(0)));
        for (auto& line : part.lines) {
            if (reply.lines.size() < MODEM_LINES_MAX)
                reply.lines.push_back(std::move(line));
        }
        if (part.result != ModemResult::ring) {
            reply.result = part.result;
            return reply;
        }
        // An incoming call rang while we talked to the modem: keep it in
        // the information lines and wait on for the command's own result.
        if (reply.lines.size() < MODEM_LINES_MAX)
            reply.lines.push_back("RING");
    }
}

bool ModemChannel::send_command(const std::string& command, Clock::time_point deadline)
{
    if (m_trace)
        m_trace("-> AT" + cleaned_modem_text(command));
    // The command goes out unchanged; only its trace is cleaned.
    return m_port.write_all("AT" + command + "\r", deadline);
}

bool ModemChannel::send_data(std::span<const std::uint8_t> data, Clock::time_point deadline)
{
    return m_port.write_all(dle_stuff(data), deadline);
}

bool ModemChannel::end_data(Clock::time_point deadline)
{
    static constexpr std::array<std::uint8_t, 2> end { DLE, ETX };
    return m_port.write_all(end, deadline);
}

DataRead ModemChannel::receive_data(std::vector<std::uint8_t>& out, std::size_t max_bytes, std::chrono::milliseconds timeout)
{
    // The port is read only when nothing is buffered, and at most once per call, so a call can
    // return more with nothing added, for instance after reading only a lone DLE.
    if (!m_input.has_bytes()) {
        bool gone = false;
        if (!fill(timeout, gone))
            return gone ? DataRead::gone : DataRead::timeout;
    }
    return m_input.take_data(out, max_bytes);
}

ModemReply ModemChannel::cancel_receive(std::chrono::milliseconds timeout)
{
    static constexpr std::array<std::uint8_t, 1> any { 0x18 };
    // The write's result is ignored; the escape is forgotten because data mode may have ended
    // between a DLE and its partner.
    m_port.write_all(any, Clock::now() + timeout);
    m_input.forget_escape();
    return wait_result(timeout);
}

void ModemChannel::discard_input()
{
    // Clears the pending bytes and the escape and line-feed state along with the port's input.
    m_input.clear();
    m_port.flush_input();
}
