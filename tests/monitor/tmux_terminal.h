// ksmon on a real terminal: a tmux server of the test's own runs a program
// at a chosen size, and the test reads the screen back (with its colours).
#pragma once

#include "process.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the terminal shows before the program starts.
constexpr const char* SHELL_TEXT = "text-before-the-monitor";

std::optional<std::string> find_in_path(const std::string& name);

// Polls until the condition holds; false when it never did in time.
bool wait_until(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20));

std::u32string decode_utf8(const std::string& text);

// One character cell as tmux reports it: colour numbers (-1 default).
struct Cell {
    char32_t character = U' ';
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

// The screen as rows of cells, from `capture-pane -p -e`.
std::vector<std::vector<Cell>> parse_cells(const std::string& captured);

// A tmux server of its own, with one session of the given size running one
// command whose exit code is written to a file.
class Terminal {
public:
    Terminal(const std::string& tmux, int width, int height, const std::string& term, std::vector<std::string> command);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return m_started; }
    std::string screen();
    std::vector<std::vector<Cell>> cells();
    // The screen's rows, at least 25 of them.
    std::vector<std::u32string> rows();
    void send_keys(const std::string& keys);
    void resize(int width, int height);
    bool cursor_visible();
    bool wait_for_text(const std::string& text);
    // The program's exit code once it has ended.
    std::optional<int> exit_code();
    bool has_ended() const;
    std::string standard_error() const;

private:
    RunResult tmux_command(const std::vector<std::string>& args);

    std::string m_tmux;
    TempDir m_dir;
    std::string m_socket;
    std::filesystem::path m_status;
    bool m_started = false;
};

// A screen row of the given width: left, then fill, then right.
std::u32string row_with(const std::u32string& left, char32_t fill, const std::u32string& right, std::size_t width = 80);

// A row of the monitor's box: the label right-aligned, then the value.
std::u32string labelled(const std::u32string& label, const std::u32string& value = U"");
