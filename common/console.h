// The controlling terminal: single keys without echo, and output that goes
// to the screen even when standard output is redirected.
#pragma once

#include <string_view>

constexpr int KEY_ESC = 27;
// An escape sequence (arrow or function key): an "extended key".
constexpr int KEY_EXTENDED = 0x100;

// True when the process has a controlling terminal to read keys from.
bool console_available();

// Waits up to timeout_ms for a key on the terminal; false without a terminal.
bool console_key_waiting(int timeout_ms);

// Reads one key without echo, waiting for it. Returns -1 without a terminal.
int console_wait_key();

// Writes text straight to the terminal (standard error without one).
void console_write(std::string_view text);

// A key for a prompt that must be answered: from the terminal when there is
// one, else one character from standard input; -1 at the end of input.
int prompt_key();
