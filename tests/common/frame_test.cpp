/*
 * Table-driven checks of the command-line and board helpers shared by the tools. Arguments go
 * through split_arguments into plain words and option strings, each option string being its letter
 * followed by its value, and those strings are then taken apart into letter and value. Error codes
 * become four hex digits plus a message drawn from one of two tables, and a code a table lacks
 * gives <<Undefined>>. The remaining tests feed raw status bytes and board lists into the board
 * structures and confirm that a bad output file name ends the program.
 */
#include "cas.h"
#include "cas_errors.h"
#include "frame.h"
#include "process.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// One parameter set: the words after the program name and the plain words and option strings they
// must split into. name becomes the test's suffix.
struct SplitCase {
    const char* name;
    std::vector<std::string> words;  // without the program name
    std::vector<std::string> plain;
    std::vector<std::string> options;
};

class SplitArguments : public testing::TestWithParam<SplitCase> { };

TEST_P(SplitArguments, GivesPlainArgumentsAndOptionStrings)
{
    const SplitCase& c = GetParam();
    // The program name comes first because split_arguments takes argc and argv the way main gets
    // them, and the cases leave the name out.
    std::vector<const char*> argv { "tool" };
    for (const auto& word : c.words)
        argv.push_back(word.c_str());
    ArgList args;
    ASSERT_EQ(split_arguments(args, static_cast<int>(argv.size()), argv.data()), 0);
    EXPECT_EQ(args.plain, c.plain);
    EXPECT_EQ(args.options, c.options);
}

// Each option string is its letter with the value joined on, so "-b 2", "-b2" and "/b 2" all give
// "b2". A word that starts with a dash is never taken as a value. In second_word_becomes_option,
// the word after a taken value is read as an option and loses its first character, so "fax" gives
// "ax". A leading slash does not always mean a switch: "/home/u/a.pcx" and the existing "/tmp"
// stay plain, while "/tmp/fax" after -d is a value.
INSTANTIATE_TEST_SUITE_P(Cases, SplitArguments,
    testing::Values(
        SplitCase { "nothing", {}, {}, {} },
        SplitCase { "plain_only", { "a.pcx", "5551212" }, { "a.pcx", "5551212" }, {} },
        SplitCase { "value_in_next_word", { "-b", "2" }, {}, { "b2" } },
        SplitCase { "value_joined", { "-b2" }, {}, { "b2" } },
        SplitCase { "slash_switch", { "/b", "2" }, {}, { "b2" } },
        SplitCase { "upper_letter_kept", { "-B2" }, {}, { "B2" } },
        SplitCase { "second_word_becomes_option", { "-u", "big", "fax" }, {}, { "ubig", "ax" } },
        SplitCase { "dash_value_is_next_option", { "-o", "-list" }, {}, { "o", "list" } },
        SplitCase { "dash_value_joined", { "-o-list" }, {}, { "o-list" } },
        SplitCase { "plain_after_option_is_value", { "-q", "3" }, {}, { "q3" } },
        SplitCase { "plain_then_option", { "3", "-q" }, { "3" }, { "q" } },
        SplitCase { "spaces_inside_word", { "-a", "John Smith", "-v" }, {}, { "aJohn Smith", "v" } },
        SplitCase { "lone_switch", { "-" }, {}, { "" } },
        SplitCase { "absolute_path_is_a_value", { "-d", "/tmp/fax" }, {}, { "d/tmp/fax" } },
        SplitCase { "absolute_path_is_plain", { "/home/u/a.pcx", "5551212", "-q" }, { "/home/u/a.pcx", "5551212" }, { "q" } },
        SplitCase { "existing_directory_is_plain", { "/tmp", "-q" }, { "/tmp" }, { "q" } },
        SplitCase { "slash_help", { "/?" }, {}, { "?" } },
        SplitCase { "long_option", { "-u", std::string(5000, 'x') }, {}, { "u" + std::string(5000, 'x') } }),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(OptionLetter, FoldsCaseAndKeepsValue)
{
    // Only the letter is folded to lower case; option_value keeps the rest as written and is empty
    // when there is nothing after the letter.
    EXPECT_EQ(option_letter("B2"), 'b');
    EXPECT_EQ(option_letter("?"), '?');
    EXPECT_EQ(option_value("B2"), "2");
    EXPECT_EQ(option_value("b"), "");
}

struct ErrorTextCase {
    std::uint16_t code;
    CasMessageTable table;
    const char* text;
};

TEST(CasErrorText, FoundUndefinedAndShortTable)
{
    // The text is the code as four upper-case hex digits and a space, then the message or
    // <<Undefined>>. The early table lacks codes the full one has, as 0x0501 shows.
    const ErrorTextCase cases[] = {
        { 0x0000, CasMessageTable::full, "0000 No error" },
        { 0x0204, CasMessageTable::full, "0204 No more events" },
        { 0x0208, CasMessageTable::full, "0208 Bad Control File" },
        { 0x0285, CasMessageTable::full, "0285 Exceeded maxiumum dialing retries" },
        { 0x0001, CasMessageTable::full, "0001 <<Undefined>>" },
        { 0x0206, CasMessageTable::full, "0206 <<Undefined>>" },
        { 0x07DE, CasMessageTable::full, "07DE No paper movement commands in data file" },
        { 0xFFFF, CasMessageTable::full, "FFFF <<Undefined>>" },
        { 0x0302, CasMessageTable::early, "0302 File not found" },
        { 0x0303, CasMessageTable::early, "0303 Path not found" },
        { 0x0305, CasMessageTable::early, "0305 <<Undefined>>" },
        { 0x0501, CasMessageTable::early, "0501 <<Undefined>>" },
        { 0x0464, CasMessageTable::early, "0464 User canceled event" },
        { 0x0501, CasMessageTable::full, "0501 Insufficient disk space" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cas_error_text(c.code, c.table), c.text);
    }
}

TEST(CasErrorText, TablesHoldTheirCodeCounts)
{
    int full = 0, early = 0;
    // Walks all 65536 codes once for each table and counts those that have a message; the two
    // totals pin each table's size, so an added or lost entry is caught.
    for (int code = 0; code <= 0xFFFF; ++code) {
        auto code16 = static_cast<std::uint16_t>(code);
        full += cas_error_text(code16).find("<<Undefined>>") == std::string::npos;
        early += cas_error_text(code16, CasMessageTable::early).find("<<Undefined>>") == std::string::npos;
    }
    EXPECT_EQ(full, 91);
    EXPECT_EQ(early, 57);
}

TEST(OutputOption, MissingNameAndUnopenableFileAreFatal)
{
    // EXPECT_EXIT runs the call in a child process. A missing file name ("o" has no value) and a
    // file that cannot be created must both end the child with status 250.
    EXPECT_EXIT(option_output("o"), testing::ExitedWithCode(250), "");
    EXPECT_EXIT(option_output("o/nonexistent-dir/out.txt"), testing::ExitedWithCode(250), "");
}

TEST(HardwareStatus, DecodesEachBoardKind)
{
    struct Case {
        char kind;
        std::uint8_t byte1, byte5, byte6;
        char letter;
        int action, speed;
    };
    const Case cases[] = {
        { 'A', 0x00, 0x03, 0x70, 'C', 3, 9600 },
        { 'B', 0x24, 0x00, 0x00, 'S', 4, 2400 },
        { 'D', 0x3D, 0x00, 0x00, '4', 5, 9600 },
        { 'B', 0x11, 0x00, 0x00, 'S', 1, 0 },  // speed code 2
        { 'C', 0x3F, 0x07, 0x70, 'N', 0, 0 },  // action and speed unchanged
        { 'E', 0x3F, 0x07, 0x70, 'E', 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Only bytes 1, 5 and 6 and the kind letter at 20 vary between cases; the rest of the
        // buffer stays zero.
        std::array<std::uint8_t, 128> buffer {};
        buffer[1] = c.byte1;
        buffer[5] = c.byte5;
        buffer[6] = c.byte6;
        buffer[20] = static_cast<std::uint8_t>(c.kind);
        // A fresh state for each case, so values from one case cannot carry into the next.
        BoardState state;
        decode_hardware_bytes(buffer, state);
        EXPECT_EQ(state.board_type, c.letter);
        EXPECT_EQ(state.current_action, c.action);
        EXPECT_EQ(state.line_speed, c.speed);
    }
}

TEST(BoardList, SelectsInstalledSlotsOnly)
{
    BoardTable table;
    table.installed = 2;
    table.selected = 2;
    table.slots = { 0xCB, 0xCC, 0, 0, 0, 0, 0, 0 };
    // "21" lists installed board 2 and then board 1, so the two slot values trade places.
    BoardTable two_one = table;
    EXPECT_EQ(parse_board_list("21", two_one), 0);
    EXPECT_EQ(two_one.selected, 2);
    EXPECT_EQ(two_one.slots[0], 0xCC);
    EXPECT_EQ(two_one.slots[1], 0xCB);
    // A number above the installed count, zero and a non-digit each fail with -1. Each gets its
    // own copy of the table, so one failed parse cannot affect the next.
    for (const char* bad : { "3", "0", "x" }) {
        BoardTable copy = table;
        EXPECT_EQ(parse_board_list(bad, copy), -1) << bad;
    }
    BoardTable empty = table;
    // An empty list succeeds and clears the selection and the slots.
    EXPECT_EQ(parse_board_list("", empty), 0);
    EXPECT_EQ(empty.selected, 0);
    EXPECT_EQ(empty.slots[0], 0);
    EXPECT_EQ(empty.slots[1], 0);
}

} // namespace
