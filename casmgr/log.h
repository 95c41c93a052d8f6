// The manager's log: one line per event on standard error, with the time.
// What a line says is escaped as it is written (see escaped_text), so text
// from a client or a far end can never start a line of its own or drive a
// terminal that shows the log.
#pragma once

void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

#include <string>

// A client-given text made safe for one log line: control characters become "?".
std::string printable(const std::string& text);
