/*
 * Runs a program inside a private tmux server and reads its screen back as text, UTF-32 rows or
 * coloured cells. The constructor starts a detached session whose shell echoes SHELL_TEXT, runs
 * the command with standard error sent to a file, writes the exit code through a rename and then
 * sleeps so the pane stays readable. Every later call reaches the same server through the socket
 * in the Terminal's own directory, and the destructor kills it. cells() feeds the escaped capture
 * to parse_cells, which keeps a running attribute state updated by apply_sgr.
 */
#include "tmux_terminal.h"

#include <cstdlib>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The current SGR state while scanning a capture; -1 means the terminal's default colour.
struct Attributes {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

// Splits on ';', reading an empty field as 0 and an empty list as a reset: "1;37;44" gives bold,
// foreground 7 and background 4, and "38;5;208" sets foreground 208; unlisted codes are ignored.
void apply_sgr(const std::string& parameters, Attributes& attributes)
{
    std::vector<int> codes;
    std::stringstream list(parameters);
    std::string code;
    while (std::getline(list, code, ';'))
        codes.push_back(code.empty() ? 0 : std::stoi(code));
    if (codes.empty())
        codes.push_back(0);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        int c = codes[i];
        if (c == 0)
            attributes = {};
        else if (c == 1)
            attributes.bold = true;
        else if (c == 22)
            attributes.bold = false;
        else if (c == 7)
            attributes.reverse = true;
        else if (c == 27)
            attributes.reverse = false;
        else if (c >= 30 && c <= 37)
            attributes.foreground = c - 30;
        else if (c >= 90 && c <= 97)
            attributes.foreground = c - 90 + 8;
        else if (c == 39)
            attributes.foreground = -1;
        else if (c >= 40 && c <= 47)
            attributes.background = c - 40;
        else if (c >= 100 && c <= 107)
            attributes.background = c - 100 + 8;
        else if (c == 49)
            attributes.background = -1;
        else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (c == 38 ? attributes.foreground : attributes.background) = codes[i + 2];
            // Skip the 5 and the colour index just used.
            i += 2;
        }
    }
}

} // namespace

std::optional<std::string> find_in_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // With PATH unset, /usr/bin and /bin are searched; empty entries are skipped and the first
    // executable match wins.
    std::stringstream directories(path ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':'))
        if (!directory.empty() && ::access((fs::path(directory) / name).c_str(), X_OK) == 0)
            return (fs::path(directory) / name).string();
    return std::nullopt;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last check after the deadline, so a condition met during the final sleep still counts.
    return condition();
}

std::u32string decode_utf8(const std::string& text)
{
    std::u32string decoded;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask keeps the payload bits of the lead byte: for "│" (E2 94 82) extra is 2, E2 &
        // 0x0F gives 2, then (2<<6)|0x14 = 0x94 and (0x94<<6)|0x02 = 0x2502.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        decoded += code;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return decoded;
}

std::vector<std::vector<Cell>> parse_cells(const std::string& captured)
{
    // Start with one empty row; each newline opens another, so a capture ending in a newline
    // leaves an empty last row.
    std::vector<std::vector<Cell>> rows(1);
    Attributes attributes;
    std::u32string text = decode_utf8(captured);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') {
            rows.emplace_back();
        } else if (text[i] == 0x1B && i + 1 < text.size() && text[i + 1] == U'[') {
            std::string parameters;
            std::size_t j = i + 2;
            while (j < text.size() && text[j] != U'm')
                parameters += static_cast<char>(text[j++]);
            apply_sgr(parameters, attributes);
            // i lands on the 'm', and the loop's ++i steps past it.
            i = j;
        } else {
            rows.back().push_back({ text[i], attributes.foreground, attributes.background, attributes.bold,
                                    attributes.reverse });
        }
    }
    return rows;
}

Terminal::Terminal(const std::string& tmux, int width, int height, const std::string& term,
                   std::vector<std::string> command)
    : m_tmux(tmux)
{
    // The socket and status file live in this Terminal's own temporary directory.
    m_socket = (m_dir / "tmux.sock").string();
    m_status = m_dir / "status";
    // The shell records the exit code and keeps the pane open to be read.
    std::vector<std::string> args { "-S", m_socket, "-f", "/dev/null", "new-session", "-d",
                                    "-x", std::to_string(width), "-y", std::to_string(height),
                                    "env", "TERM=" + term, "sh", "-c",
                                    "echo " + std::string(SHELL_TEXT) + "; "
                                    "\"$0\" \"$@\" 2>\"$KSMON_ERR\"; echo $? >\"$KSMON_STATUS.new\"; "
                                    "mv \"$KSMON_STATUS.new\" \"$KSMON_STATUS\"; exec sleep 600" };
    // The command follows the script, so sh gets its first word as $0 and the rest as $@.
    args.insert(args.end(), command.begin(), command.end());
    ::setenv("KSMON_STATUS", m_status.c_str(), 1);
    ::setenv("KSMON_ERR", (m_dir / "stderr").c_str(), 1);
    // Only the new-session call is checked here; the program's own result arrives later through
    // the status file.
    m_started = tmux_command(args).code == 0;
}

Terminal::~Terminal()
{
    tmux_command({ "-S", m_socket, "kill-server" });
}

std::string Terminal::screen()
{
    return tmux_command({ "-S", m_socket, "capture-pane", "-p" }).out;
}

std::vector<std::vector<Cell>> Terminal::cells()
{
    return parse_cells(tmux_command({ "-S", m_socket, "capture-pane", "-p", "-e" }).out);
}

std::vector<std::u32string> Terminal::rows()
{
    std::vector<std::u32string> rows;
    std::stringstream lines(screen());
    std::string line;
    while (std::getline(lines, line))
        rows.push_back(decode_utf8(line));
    // Padding with empty rows lets callers index rows 0 to 24 however many lines tmux returned.
    rows.resize(std::max<std::size_t>(rows.size(), 25));
    return rows;
}

void Terminal::send_keys(const std::string& keys)
{
    tmux_command({ "-S", m_socket, "send-keys", keys });
}

void Terminal::resize(int width, int height)
{
    tmux_command({ "-S", m_socket, "resize-window", "-x", std::to_string(width), "-y", std::to_string(height) });
}

bool Terminal::cursor_visible()
{
    return tmux_command({ "-S", m_socket, "display-message", "-p", "#{cursor_flag}" }).out == "1\n";
}

bool Terminal::wait_for_text(const std::string& text)
{
    return wait_until([&] { return screen().find(text) != std::string::npos; });
}

std::optional<int> Terminal::exit_code()
{
    // The wrapper renames the status file into place, so once it exists it holds the whole code;
    // nullopt after 20 s without it.
    if (!wait_until([&] { return fs::exists(m_status); }))
        return std::nullopt;
    return std::stoi(read_file(m_status));
}

bool Terminal::has_ended() const
{
    return fs::exists(m_status);
}

std::string Terminal::standard_error() const
{
    return read_file(m_dir / "stderr");
}

RunResult Terminal::tmux_command(const std::vector<std::string>& args)
{
    RunOptions options;
    options.timeout_seconds = 20;
    // A UTF-8 locale lets tmux handle the box characters as UTF-8, which decode_utf8 expects.
    options.env["LANG"] = "C.UTF-8";
    return run(m_tmux, args, options);
}

std::u32string row_with(const std::u32string& left, char32_t fill, const std::u32string& right, std::size_t width)
{
    std::u32string row = left;
    // left plus right must not exceed width, since the fill count is unsigned.
    row.append(width - left.size() - right.size(), fill);
    return row + right;
}

std::u32string labelled(const std::u32string& label, const std::u32string& value)
{
    // Labels of up to 15 characters are right-aligned: "Current Action" gets 1 space, and with " │
    // Idle" the row has 23 characters before 56 spaces and the closing bar make 80.
    std::u32string row = U"│" + std::u32string(15 - label.size(), U' ') + label + U" │ " + value;
    return row_with(row, U' ', U"│");
}
