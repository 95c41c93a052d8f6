// The texts of the monitor's value column, from EventStatus bytes laid out by
// hand at the offsets the manager fills.
#include "monitor_fields.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void put_text(EventStatusBytes& bytes, std::size_t offset, const char* text)
{
    // Copies the text without its terminating NUL, so the zeroed bytes after it end the field;
    // offset plus length must stay inside the buffer.
    std::memcpy(bytes.data() + offset, text, std::strlen(text));
}

// Looks a field up by its row, not by its place in the array, and returns the first match; a
// missing row yields "(no field)" so the failed comparison shows something readable.
std::string field_at(const std::array<FieldText, 11>& fields, int row)
{
    for (const FieldText& field : fields)
        if (field.row == row)
            return field.text;
    return "(no field)";
}

// Each name is padded to a fixed width (transfer 8, event 14, action 10), and a code outside a
// table, even 255 or -1, shows as its decimal number padded to that same width.
TEST(MonitorFields, NamesFromTheTablesAndNumbersOutsideThem)
{
    struct Case {
        std::string (*name)(int);
        int code;
        const char* text;
    };
    const Case cases[] = {
        { transfer_type_name, 0, "Fax Fine" },
        { transfer_type_name, 1, "Fax Std " },
        { transfer_type_name, 2, "File Trf" },
        { transfer_type_name, 3, "3       " },
        { transfer_type_name, 255, "255     " },
        { event_type_name, 0, "Send          " },
        { event_type_name, 3, "Polled Receive" },
        { event_type_name, 5, "Group PReceive" },
        { event_type_name, 6, "6             " },
        { event_type_name, 200, "200           " },
        { current_action_name, 0, "Idle      " },
        { current_action_name, 4, "Receive   " },
        { current_action_name, 7, "Disconnect" },
        { current_action_name, 8, "8         " },
        { current_action_name, -1, "-1        " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.name(c.code), c.text);
    }
}

TEST(MonitorFields, RunningEventFieldsComeFromTheirOffsets)
{
    EventStatusBytes bytes {};
    bytes[0] = 1;    // receive
    bytes[1] = 0;    // fax fine
    put_text(bytes, 12, "5551212");
    put_text(bytes, 59, "quarterly figures");
    bytes[124] = 7;  // seconds
    bytes[125] = 12; // minutes
    // A two-byte count, low byte first: 0x01 * 256 + 0x2C = 256 + 44 = 300.
    bytes[138] = 0x2C;
    bytes[139] = 0x01;  // 300 errors
    put_text(bytes, 218, "+1 555 0100");
    put_text(bytes, 239, "Accounts");
    put_text(bytes, 271, "Head Office");
    put_text(bytes, 398, "/var/spool/fax/in.dcx");
    BoardState board;
    board.current_action = 4;
    board.line_speed = 9600;

    auto fields = running_event_fields(decode_event_status(bytes), board);
    // Minutes from byte 125 and seconds from byte 124, each zero-padded to two digits: 12 and 7
    // give "12:07".
    EXPECT_EQ(field_at(fields, ROW_CONNECT_TIME), "12:07");
    EXPECT_EQ(field_at(fields, ROW_CURRENT_ACTION), "Receive   ");
    EXPECT_EQ(field_at(fields, ROW_SPEED), "9600");
    EXPECT_EQ(field_at(fields, ROW_ERRORS), "300   ");
    // Texts are padded with spaces to their column width: "Accounts" is 8 characters plus 32
    // spaces for the 40-wide To column.
    EXPECT_EQ(field_at(fields, ROW_TO), std::string("Accounts").append(32, ' '));
    EXPECT_EQ(field_at(fields, ROW_FROM), std::string("Head Office").append(29, ' '));
    EXPECT_EQ(field_at(fields, ROW_PHONE), std::string("5551212").append(33, ' '));
    // Transfer name (8), " - ", then event name (14) makes the 25-character type.
    EXPECT_EQ(field_at(fields, ROW_TYPE), "Fax Fine - Receive       ");
    EXPECT_EQ(field_at(fields, ROW_CURRENT_FILE), std::string("/var/spool/fax/in.dcx").append(19, ' '));
    EXPECT_EQ(field_at(fields, ROW_REMOTE_ID), std::string("+1 555 0100").append(9, ' '));
    EXPECT_EQ(field_at(fields, ROW_TAG), std::string("quarterly figures").append(43, ' '));
    // Written in this order, the action before the texts.
    EXPECT_EQ(fields[0].row, ROW_CONNECT_TIME);
    // The current action field must come right after the connect time.
    EXPECT_EQ(fields[1].row, ROW_CURRENT_ACTION);
    EXPECT_EQ(fields[10].row, ROW_TAG);
}

TEST(MonitorFields, LongTextsAreCutAndShortSpeedsPadded)
{
    EventStatusBytes bytes {};
    // The 79-character path is cut to the 40-wide column and the 63-character tag to 60, while 20
    // characters fill the remote ID exactly with no padding.
    std::string long_path(79, 'p');
    put_text(bytes, 398, long_path.c_str());
    put_text(bytes, 59, std::string(63, 't').c_str());
    put_text(bytes, 218, std::string(20, 'r').c_str());
    BoardState board;
    board.line_speed = 300;

    auto fields = running_event_fields(decode_event_status(bytes), board);
    EXPECT_EQ(field_at(fields, ROW_CURRENT_FILE), std::string(40, 'p'));
    EXPECT_EQ(field_at(fields, ROW_TAG), std::string(60, 't'));
    EXPECT_EQ(field_at(fields, ROW_REMOTE_ID), std::string(20, 'r'));
    // Speed is right-aligned in 4 characters, while errors are left-aligned in 6. Zeroed bytes
    // give error count 0 and "00:00".
    EXPECT_EQ(field_at(fields, ROW_SPEED), " 300");
    EXPECT_EQ(field_at(fields, ROW_ERRORS), "0     ");
    EXPECT_EQ(field_at(fields, ROW_CONNECT_TIME), "00:00");
}

// A remote station chooses its own ID: control bytes must not reach the
// terminal, and the column stays aligned.
TEST(MonitorFields, ControlBytesAreShownAsQuestionMarks)
{
    EventStatusBytes bytes {};
    put_text(bytes, 218, "AB\x1b[2J\x07\xe9Z");
    auto fields = running_event_fields(decode_event_status(bytes), BoardState {});
    // ESC, BEL and 0xE9 each become '?', leaving 9 characters padded with 11 spaces to 20.
    EXPECT_EQ(field_at(fields, ROW_REMOTE_ID), "AB?[2J??Z           ");
}

TEST(MonitorFields, CountsAndClock)
{
    // Counts are right-aligned in 3 characters and are not cut when longer, as 1234 shows.
    EXPECT_EQ(count_text(0), "  0");
    EXPECT_EQ(count_text(9), "  9");
    EXPECT_EQ(count_text(10), " 10");
    EXPECT_EQ(count_text(1234), "1234");
    EXPECT_EQ(clock_text(7, 5, 3), "07:05:03");
    EXPECT_EQ(clock_text(23, 59, 59), "23:59:59");
}

} // namespace
