/*
 * Runs a table of inputs through two renderings. printable_text keeps printable ASCII and valid
 * UTF-8 letters but turns every byte of a control character or a broken sequence into '?'.
 * escaped_text writes those same bytes as \xHH in upper-case hex. A C1 control stays unprintable
 * even when it is validly encoded, so C2 9B gives two marks. The last checks tie is_printable_text
 * to cleaning: text passes exactly when cleaning leaves it unchanged, and cleaned text passes.
 */
#include "printable.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    std::string in;
    std::string cleaned;
    std::string escaped;
};

TEST(Printable, ControlsGoRawOrAsUtf8AndPrintableTextStays)
{
    const Case cases[] = {
        { "plain ASCII", "Smith & Co. +1 555", "Smith & Co. +1 555", "Smith & Co. +1 555" },
        { "new line forging a log line", "5551212\n2026 casmgr: ok", "5551212?2026 casmgr: ok",
          "5551212\\x0A2026 casmgr: ok" },
        { "OSC title and clear screen", "\x1b]0;pwned\x07\x1b[2J", "?]0;pwned??[2J", "\\x1B]0;pwned\\x07\\x1B[2J" },
        { "DEL", "a\x7f" "b", "a?b", "a\\x7Fb" },
        { "raw C1 CSI", "x\x9b" "31m", "x?31m", "x\\x9B31m" },
        { "UTF-8 form of CSI", "x\xc2\x9b" "31m", "x??31m", "x\\xC2\\x9B31m" },
        { "UTF-8 letters and symbols", "M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x93\xa0", "M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x93\xa0",
          "M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x93\xa0" },
        { "overlong ESC", "\xc0\x9b", "??", "\\xC0\\x9B" },
        { "truncated sequence", "ab\xe2\x82", "ab??", "ab\\xE2\\x82" },
        { "surrogate", "\xed\xa0\x80", "???", "\\xED\\xA0\\x80" },
        { "NUL inside", std::string("a\0b", 3), "a?b", "a\\x00b" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable_text(c.in), c.cleaned) << c.what;
        EXPECT_EQ(escaped_text(c.in), c.escaped) << c.what;
        EXPECT_EQ(is_printable_text(c.in), c.in == c.cleaned) << c.what;
        EXPECT_TRUE(is_printable_text(printable_text(c.in))) << c.what;
    }
}

} // namespace
