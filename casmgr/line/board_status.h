// What the running call looks like from the request side: the hardware
// status bits (current action and line speed), the live fields of the
// running event, and when a pending event is due.
#pragma once

#include "control_file.h"
#include "fax_line.h"

#include <array>
#include <cstdint>
#include <ctime>

// The hardware status's speed code of a bit rate: 0 300, 4 2400, 5 4800,
// 6 7200, 7 9600 bit/s. The code has no value above 9600, so V.17 at 12000
// or 14400 bit/s reports 9600. Before the image modem has trained the line
// runs the 300 bit/s control channel.
int speed_code_of(int bit_rate);

// Writes the current action and speed code where every board kind keeps
// them: byte 1 (bits 0-2 action, 3-5 speed), byte 5 (bits 0-2 action) and
// byte 6 (bits 4-6 speed). Other bytes are left alone.
void put_line_state(std::array<std::uint8_t, 128>& hardware_status, LineAction action, int bit_rate);

// Fills the running event's live fields from the line: connect time, error
// count, the remote station ID once known, and the event status (dialled,
// sending or receiving).
void put_call_progress(ControlFileHeader& header, const LineStatus& status);

// True when the event's date and time (local time) have come.
bool event_due(const ControlFileHeader& header, const std::tm& now_local);
