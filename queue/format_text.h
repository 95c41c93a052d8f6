// printf-style formatting into a std::string, for the fixed-width lines of
// the queue tools.
#pragma once

#include <string>

std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
