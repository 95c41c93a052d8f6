// How a finished event goes to the log queue: its final control file (status
// 0 or the negated CAS code, page count, connect time, remote station ID) and
// the manager's log lines about the call.
#pragma once

#include "fax_line.h"
#include "running_event.h"

#include <cstdint>

// `outcome` is the call's, or null when the event ended without a call.
Bytes logged_control_file(const RunningEvent& event, std::uint16_t cas_error, const CallOutcome* outcome);
void log_event_end(const RunningEvent& event, std::uint16_t cas_error, const CallOutcome* outcome);
