// The lines of KSNEXT's table of waiting events.
#pragma once

#include "control_file.h"

#include <cstdint>
#include <string>
#include <string_view>

// The date-order letter that prints dates as month/day/year; any other
// letter prints year/month/day.
constexpr char DATE_ORDER_MONTH_FIRST = 'A';

// "Send", "Recv", ... "Unknown" for event types 6 and above.
const char* event_type_name(std::uint8_t event_type);

// "\n<title> (board n)" and " matching '<text>':\n\n" or ":\n\n".
std::string pending_title(bool list_all, int board_number, std::string_view match_text);
// The rule line, the column heading and the rule line again.
std::string pending_heading();
std::string pending_rule();

// One event: ID, date, time, type, kind, count, phone, addressee.
std::string pending_row(int handle, const ControlFileHeader& header, char date_order);
// One destination of a group event, under its row.
std::string group_line(const GroupControlRecord& destination);
// One file of an event, under its row.
std::string pending_file_line(const FileTransferRecord& record);
