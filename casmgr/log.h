// The manager's log: one line per event on standard error, with the time.
#pragma once

void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

#include <string>

// A client-given text made safe for one log line: control characters become "?".
std::string printable(const std::string& text);
