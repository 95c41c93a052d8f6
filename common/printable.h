// Text that came from outside (a far end on a line, another user's queue
// file) made safe to store, log or show: printable characters only.
#pragma once

#include <string>
#include <string_view>

// Keeps printable ASCII and well-formed UTF-8 of printable characters; every
// C0 control, DEL, C1 control (raw byte or its UTF-8 form, such as 0x9B or
// C2 9B, which terminals take as CSI) and every byte that is not part of
// well-formed UTF-8 becomes `replacement`.
std::string printable_text(std::string_view text, char replacement = '?');

// True when printable_text would return the text unchanged.
bool is_printable_text(std::string_view text);

// For one log line: the same characters kept, but each one left out shown as
// \xHH, so that nothing from outside can start a line of its own or
// drive the terminal, and what came is still visible.
std::string escaped_text(std::string_view text);
