// What the running call looks like from the request side: the hardware
// status's speed code, the live fields of the running event, and the board's
// activity as the status requests report it.
#pragma once

#include "control_file.h"
#include "fax_line.h"
#include "line.h"
#include "running_event.h"

#include <cstdint>

// The hardware status's speed code of a bit rate: 0 300, 4 2400, 5 4800,
// 6 7200, 7 9600 bit/s. The code has no value above 9600, so V.17 at 12000
// or 14400 bit/s reports 9600. Before the image modem has trained the line
// runs the 300 bit/s control channel.
int speed_code_of(int bit_rate);

// A call's connect time (kept to 255:59) and error count (kept to 7FFFh) in
// the header's fields.
void put_call_figures(ControlFileHeader& header, long long connect_seconds, int errors);

// Fills the running event's live fields from the line: connect time, error
// count, the remote station ID once known, and the event status (dialled,
// sending or receiving).
void put_call_progress(ControlFileHeader& header, const LineStatus& status);

// The board's activity from the line's snapshot and the running event (none:
// only an incoming call can be shown).
BoardActivity board_activity(const LineStatus& status, const RunningEvent* running);
