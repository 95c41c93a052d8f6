/*
 * Builds the text lines of the waiting-events table: a title naming the board and any match text,
 * a heading framed by rule lines, one row per event, and indented lines for a group event's
 * destinations or an event's files. Each function returns one finished string ending in a line
 * feed and keeps no state, so the caller sets the order of lines. The fixed widths of the row
 * format decide the indents that the lines under a row use.
 */
#include "pending_table.h"

#include "format_text.h"

namespace {

constexpr const char* RULE = "----- -------- ----- ------------ ---- ---------------- ----------------------\n";
constexpr const char* HEADING = " ID#    Date    Time     Type      #Pg      Phone                  To\n";

} // namespace

const char* event_type_name(std::uint8_t event_type)
{
    static const char* const NAMES[] = { "Send", "Recv", "p.Send", "p.Recv", "GrpSend", "GrpPRcv" };
    return event_type < std::size(NAMES) ? NAMES[event_type] : "Unknown";
}

std::string pending_title(bool list_all, int board_number, std::string_view match_text)
{
    std::string title = format_text("\n%s (board %d)", list_all ? "All Pending FAX Events" : "Next FAX Event", board_number);
    if (match_text.empty())
        return title + ":\n\n";
    return title + " matching '" + std::string(match_text) + "':\n\n";
}

std::string pending_rule()
{
    return RULE;
}

std::string pending_heading()
{
    return std::string(RULE) + HEADING + RULE;
}

std::string pending_row(int handle, const ControlFileHeader& header, char date_order)
{
    DosDate date = unpack_dos_date(header.event_date);
    DosTime time = unpack_dos_time(header.event_time);
    int year = date.year - 1900;
    // The year is the DOS year less 1900. With the month-first order, 1996-03-07 prints as
    // 03/07/96; with any other order it prints as 96/03/07.
    int first = date_order == DATE_ORDER_MONTH_FIRST ? date.month : year;
    int second = date_order == DATE_ORDER_MONTH_FIRST ? date.day : date.month;
    int third = date_order == DATE_ORDER_MONTH_FIRST ? year : date.day;

    // A polled receive shows no kind. A file transfer shows TRF, and any other transfer type shows
    // FAX.
    const char* kind = header.event_type == EVENT_POLLED_RECEIVE ? ""
        : header.transfer_type == TRANSFER_FILE                  ? "TRF"
                                                                 : "FAX";
    int count = header.transfer_type == TRANSFER_FILE ? header.file_count : header.page_count;
    bool group = header.event_type == EVENT_GROUP_SEND || header.event_type == EVENT_GROUP_POLLED_RECEIVE;
    // A group event leaves the phone column blank, because group_line prints its numbers on the
    // lines below the row.
    const std::string& phone = group ? std::string() : header.phone_number;

    // When each field fits its width, the fields before the phone take 6, 9, 6, 8, 5 and 5
    // characters, so the phone field starts at column 39.
    return format_text("%5d %02d/%02d/%02d %2d:%02d %-7s %4s %4d %-16.16s %-21.21s\n", handle, first, second, third,
                       time.hour, time.minute, event_type_name(header.event_type), kind, count, phone.c_str(),
                       header.addressee.c_str());
}

std::string group_line(const GroupControlRecord& destination)
{
    // The 39 blanks match those leading fields, so the destination's number and name fall under
    // the row's phone and addressee columns.
    return std::string(39, ' ')
        + format_text("%-16.16s %-21.21s\n", destination.phone_number.c_str(), destination.name.c_str());
}

std::string pending_file_line(const FileTransferRecord& record)
{
    return std::string(17, ' ')
        + format_text("%-33.33s %7ld\n", record.file_path.c_str(), static_cast<long>(record.file_size));
}
