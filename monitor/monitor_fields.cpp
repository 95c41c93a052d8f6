/*
 * Builds the fixed-width texts the monitor writes in its value column. Codes are looked up in
 * three name tables, numbers are formatted with snprintf, and strings from the manager pass
 * through printable and are then padded or cut to a width. running_event_fields puts these helpers
 * together to turn one event's control-file header and the board state into eleven row/text pairs.
 */
#include "monitor_fields.h"

#include <cstdio>

namespace {

// Each entry in a table has the same length, and that length is the width passed to table_name for
// the table: 8 here, 14 for events and 10 for actions.
constexpr std::array<const char*, 3> TRANSFER_TYPE_NAMES { "Fax Fine", "Fax Std ", "File Trf" };
constexpr std::array<const char*, 6> EVENT_TYPE_NAMES {
    "Send          ", "Receive       ", "Polled Send   ",
    "Polled Receive", "Group Send    ", "Group PReceive",
};
constexpr std::array<const char*, 8> CURRENT_ACTION_NAMES {
    "Idle      ", "Dial      ", "Answer    ", "Transmit  ",
    "Receive   ", "Pre-msg   ", "Post-msg  ", "Disconnect",
};

template<std::size_t N>
std::string table_name(const std::array<const char*, N>& table, int code, int width)
{
    // A negative code, or one at or past N, falls through to its number. For example, event code 7
    // gives "7" followed by 13 spaces, which is 14 columns in all.
    if (code >= 0 && static_cast<std::size_t>(code) < N)
        return table[static_cast<std::size_t>(code)];
    // Sixteen bytes hold the widest padding used (14) as well as any int's digits; snprintf would
    // truncate rather than overrun.
    char text[16];
    std::snprintf(text, sizeof text, "%-*d", width, code);
    return text;
}

// printf's "%-W.Ws" of a text, after making it printable.
std::string fixed_width(const std::string& text, int width)
{
    std::string shown = printable(text);
    // resize pads with spaces or cuts at width, so a 50-character addressee shows only its first
    // 40.
    shown.resize(static_cast<std::size_t>(width), ' ');
    return shown;
}

std::string formatted(const char* format, int first, int second = 0)
{
    char text[32];
    // Formats with a single conversion ignore the unused second argument.
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

} // namespace

std::string transfer_type_name(int code)
{
    return table_name(TRANSFER_TYPE_NAMES, code, 8);
}

std::string event_type_name(int code)
{
    return table_name(EVENT_TYPE_NAMES, code, 14);
}

std::string current_action_name(int code)
{
    return table_name(CURRENT_ACTION_NAMES, code, 10);
}

std::array<FieldText, 11> running_event_fields(const EventStatus& event, const BoardState& board)
{
    const ControlFileHeader& header = event.header;
    return { {
        { ROW_CONNECT_TIME, formatted("%02d:%02d", header.connect_minutes, header.connect_seconds) },
        { ROW_CURRENT_ACTION, current_action_name(board.current_action) },
        { ROW_SPEED, formatted("%4d", board.line_speed) },
        // Padded so that a shorter count never leaves digits of a longer one.
        { ROW_ERRORS, formatted("%-6d", header.error_count) },
        { ROW_TO, fixed_width(header.addressee, 40) },
        { ROW_FROM, fixed_width(header.sender, 40) },
        { ROW_PHONE, fixed_width(header.phone_number, 40) },
        { ROW_TYPE, transfer_type_name(header.transfer_type) + " - " + event_type_name(header.event_type) },
        { ROW_CURRENT_FILE, fixed_width(event.current_file.file_path, 40) },
        { ROW_REMOTE_ID, fixed_width(header.station_id, 20) },
        { ROW_TAG, fixed_width(header.tag, 60) },
    } };
}

std::string count_text(int count)
{
    // Padding to three columns only sets a minimum; a count of 1000 or more takes more columns.
    return formatted("%3d", count);
}

std::string clock_text(int hour, int minute, int second)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

std::string printable(const std::string& text)
{
    std::string shown = text;
    // Where char is signed, bytes of 0x80 and above are negative and caught by the first test;
    // where it is unsigned, the second test catches them.
    for (char& c : shown)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return shown;
}
