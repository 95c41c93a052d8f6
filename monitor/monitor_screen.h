// The monitor's terminal: three coloured text windows on an 80x25 screen,
// drawn with ncursesw. Rows and columns are 1-based screen positions; output
// is clipped to the window it is written in and to the terminal's size, so a
// terminal made smaller while the monitor runs only loses what no longer fits.
#pragma once

#include <string_view>

enum class Window { title, main, footer, gap };

struct ScreenOptions {
    bool mono = false;  // monochrome colours even on a colour terminal
};

enum class OpenResult { ready, unusable };

// Takes over the terminal: clears it, checks that it can show 80x25 with
// cursor addressing, hides the cursor and chooses the colours. Unusable:
// the terminal is given back as it was and nothing else happens.
OpenResult open_screen(ScreenOptions options);

// Gives the terminal back: colours, cursor, and a cleared screen. Safe to
// call when the screen is not open; registered to run at exit.
void restore_screen();

// Fills a window with blanks in its colours. Window::gap is screen row 20,
// blank white on black.
void clear_window(Window window);
// Fills a rectangle of screen positions in the window's colours.
void clear_area(Window window, int top, int left, int bottom, int right);
void write_text(Window window, int row, int column, std::wstring_view text);
void write_text(Window window, int row, int column, std::string_view ascii);

// Sends what changed to the terminal.
void update_screen();

// A key typed within timeout_ms: the key, KEY_ESC for ESC, SCREEN_RESIZED
// when the terminal changed size, or -1 when none came.
int wait_for_key(int timeout_ms);
extern const int SCREEN_RESIZED;
