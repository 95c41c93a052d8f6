#include "monitor_screen.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <string>
#include <term.h>
#include <unistd.h>

const int SCREEN_RESIZED = KEY_RESIZE;

namespace {

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;

struct WindowFrame {
    int top, left, bottom, right;
};

WindowFrame frame_of(Window window)
{
    switch (window) {
    case Window::title:
        return { 1, 1, 1, 80 };
    case Window::main:
        return { 3, 1, 20, 80 };
    case Window::footer:
        return { 21, 1, 21, 80 };
    case Window::gap:
        break;
    }
    return { 20, 1, 20, 80 };
}

// What the terminal is doing for us while the monitor runs.
struct TerminalState {
    SCREEN* screen = nullptr;
    int saved_cursor = 1;
    attr_t attributes[4] {};  // per Window, colour pair included
};
TerminalState terminal;

attr_t attributes_of(Window window)
{
    return terminal.attributes[static_cast<int>(window)];
}

// Box characters must reach the terminal as UTF-8 whatever the locale says.
void use_utf8_locale()
{
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Cursor addressing and a clear capability: what the monitor cannot do without.
bool can_address_cursor()
{
    const char* address = tigetstr(const_cast<char*>("cup"));
    const char* clear = tigetstr(const_cast<char*>("clear"));
    return address != nullptr && address != reinterpret_cast<char*>(-1)
        && clear != nullptr && clear != reinterpret_cast<char*>(-1);
}

bool screen_large_enough()
{
    return LINES >= SCREEN_ROWS && COLS >= SCREEN_COLUMNS;
}

// Colour pairs: 1 title, 2 main, 3 footer, 4 gap (row 20).
void choose_colours(bool mono)
{
    // COLORS is known only once colour is started.
    bool colour_terminal = has_colors() && start_color() == OK && COLORS >= 8;
    auto pair = [](short number, short foreground, short background) {
        init_pair(number, foreground, background);
        return static_cast<attr_t>(COLOR_PAIR(number));
    };
    // Bright white: colour 15 where the terminal has it, else bold white.
    attr_t bright = COLORS >= 16 ? 0 : A_BOLD;
    short bright_white = COLORS >= 16 ? 15 : COLOR_WHITE;
    auto& a = terminal.attributes;
    if (colour_terminal && !mono) {
        a[int(Window::title)] = pair(1, bright_white, COLOR_RED) | bright;
        a[int(Window::main)] = pair(2, COLOR_WHITE, COLOR_BLUE);
        a[int(Window::footer)] = pair(3, bright_white, COLOR_GREEN) | bright;
        a[int(Window::gap)] = pair(4, COLOR_WHITE, COLOR_BLACK);
    } else if (colour_terminal) {
        a[int(Window::title)] = pair(1, COLOR_BLACK, COLOR_WHITE);
        a[int(Window::main)] = pair(2, COLOR_WHITE, COLOR_BLACK);
        a[int(Window::footer)] = pair(3, COLOR_BLACK, COLOR_WHITE);
        a[int(Window::gap)] = pair(4, COLOR_WHITE, COLOR_BLACK);
    } else {
        a[int(Window::title)] = A_REVERSE;
        a[int(Window::main)] = A_NORMAL;
        a[int(Window::footer)] = A_REVERSE;
        a[int(Window::gap)] = A_NORMAL;
    }
}

// Clears the terminal's own screen (after curses has let go of it).
void clear_terminal()
{
    const char* clear = tigetstr(const_cast<char*>("clear"));
    if (clear != nullptr && clear != reinterpret_cast<char*>(-1))
        putp(clear);
    std::fflush(stdout);
}

void close_screen()
{
    endwin();
    clear_terminal();
    delscreen(terminal.screen);
    terminal.screen = nullptr;
}

} // namespace

OpenResult open_screen(ScreenOptions options)
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return OpenResult::unusable;
    use_utf8_locale();
    terminal.screen = newterm(nullptr, stdout, stdin);
    if (terminal.screen == nullptr)
        return OpenResult::unusable;
    if (!can_address_cursor()) {
        // Nothing was drawn: give the terminal back without touching it.
        endwin();
        delscreen(terminal.screen);
        terminal.screen = nullptr;
        return OpenResult::unusable;
    }
    erase();
    refresh();
    if (!screen_large_enough()) {
        close_screen();
        return OpenResult::unusable;
    }
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    terminal.saved_cursor = curs_set(0);
    choose_colours(options.mono);
    return OpenResult::ready;
}

void restore_screen()
{
    if (terminal.screen == nullptr)
        return;
    attrset(A_NORMAL);
    if (terminal.saved_cursor != ERR)
        curs_set(terminal.saved_cursor);
    close_screen();
}

void clear_area(Window window, int top, int left, int bottom, int right)
{
    attrset(attributes_of(window));
    std::wstring blanks(static_cast<std::size_t>(right - left + 1), L' ');
    for (int row = top; row <= bottom; ++row)
        write_text(window, row, left, blanks);
}

void clear_window(Window window)
{
    WindowFrame frame = frame_of(window);
    clear_area(window, frame.top, frame.left, frame.bottom, frame.right);
}

void write_text(Window window, int row, int column, std::wstring_view text)
{
    WindowFrame frame = frame_of(window);
    if (row < frame.top || row > frame.bottom || row > LINES || column < frame.left)
        return;
    int last_column = std::min(frame.right, COLS);
    if (column > last_column)
        return;
    int width = std::min(static_cast<int>(text.size()), last_column - column + 1);
    std::wstring clipped(text.substr(0, static_cast<std::size_t>(width)));
    attrset(attributes_of(window));
    // The bottom right cell of the terminal refuses the move past it; the
    // character is written all the same.
    mvaddnwstr(row - 1, column - 1, clipped.c_str(), width);
}

void write_text(Window window, int row, int column, std::string_view ascii)
{
    write_text(window, row, column, std::wstring(ascii.begin(), ascii.end()));
}

void update_screen()
{
    refresh();
}

int wait_for_key(int timeout_ms)
{
    timeout(timeout_ms);
    int key = getch();
    if (key == ERR)
        return -1;
    return key;
}
