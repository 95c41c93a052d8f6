// ksmon on a real terminal: tmux runs it at a chosen size against a real
// casmgr, and the tests read the screen back (with its colours) from tmux.
#include "cas.h"
#include "control_file.h"
#include "manager.h"
#include "process.h"
#include "seed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int BOARD = 2;
constexpr std::uint8_t BOARD_MULTIPLEX = 0xCA + BOARD;
// What the terminal shows before ksmon starts.
constexpr const char* SHELL_TEXT = "text-before-the-monitor";
constexpr const char* VIDEO_MODE_MESSAGE = "video mode must be C80 or MONO!";

std::optional<std::string> find_in_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream directories(path ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':'))
        if (!directory.empty() && ::access((fs::path(directory) / name).c_str(), X_OK) == 0)
            return (fs::path(directory) / name).string();
    return std::nullopt;
}

// Polls until the condition holds; false when it never did in 20 seconds.
bool wait_until(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

std::u32string decode_utf8(const std::string& text)
{
    std::u32string decoded;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        decoded += code;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return decoded;
}

// One character cell as tmux reports it: colour numbers (-1 default).
struct Cell {
    char32_t character = U' ';
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

struct Attributes {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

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
            i += 2;
        }
    }
}

// The screen as rows of cells, from `capture-pane -p -e`.
std::vector<std::vector<Cell>> parse_cells(const std::string& captured)
{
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
            i = j;
        } else {
            rows.back().push_back({ text[i], attributes.foreground, attributes.background, attributes.bold,
                                    attributes.reverse });
        }
    }
    return rows;
}

// A tmux server of its own, with one session of the given size running one
// command whose exit code is written to a file.
class Terminal {
public:
    Terminal(const std::string& tmux, int width, int height, const std::string& term, std::vector<std::string> command)
        : m_tmux(tmux)
    {
        m_socket = (m_dir / "tmux.sock").string();
        m_status = m_dir / "status";
        // The shell records the exit code and keeps the pane open to be read.
        std::vector<std::string> args { "-S", m_socket, "-f", "/dev/null", "new-session", "-d",
                                        "-x", std::to_string(width), "-y", std::to_string(height),
                                        "env", "TERM=" + term, "sh", "-c",
                                        "echo " + std::string(SHELL_TEXT) + "; "
                                        "\"$0\" \"$@\" 2>\"$KSMON_ERR\"; echo $? >\"$KSMON_STATUS.new\"; "
                                        "mv \"$KSMON_STATUS.new\" \"$KSMON_STATUS\"; exec sleep 600" };
        args.insert(args.end(), command.begin(), command.end());
        ::setenv("KSMON_STATUS", m_status.c_str(), 1);
        ::setenv("KSMON_ERR", (m_dir / "stderr").c_str(), 1);
        m_started = tmux_command(args).code == 0;
    }
    ~Terminal() { tmux_command({ "-S", m_socket, "kill-server" }); }

    bool started() const { return m_started; }
    std::string screen() { return tmux_command({ "-S", m_socket, "capture-pane", "-p" }).out; }
    std::vector<std::vector<Cell>> cells()
    {
        return parse_cells(tmux_command({ "-S", m_socket, "capture-pane", "-p", "-e" }).out);
    }
    std::vector<std::u32string> rows()
    {
        std::vector<std::u32string> rows;
        std::stringstream lines(screen());
        std::string line;
        while (std::getline(lines, line))
            rows.push_back(decode_utf8(line));
        rows.resize(std::max<std::size_t>(rows.size(), 25));
        return rows;
    }
    void send_keys(const std::string& keys) { tmux_command({ "-S", m_socket, "send-keys", keys }); }
    void resize(int width, int height)
    {
        tmux_command({ "-S", m_socket, "resize-window", "-x", std::to_string(width), "-y", std::to_string(height) });
    }
    bool cursor_visible()
    {
        return tmux_command({ "-S", m_socket, "display-message", "-p", "#{cursor_flag}" }).out == "1\n";
    }
    bool wait_for_text(const std::string& text)
    {
        return wait_until([&] { return screen().find(text) != std::string::npos; });
    }
    // The program's exit code once it has ended.
    std::optional<int> exit_code()
    {
        if (!wait_until([&] { return fs::exists(m_status); }))
            return std::nullopt;
        return std::stoi(read_file(m_status));
    }
    bool has_ended() const { return fs::exists(m_status); }
    std::string standard_error() const { return read_file(m_dir / "stderr"); }

private:
    RunResult tmux_command(const std::vector<std::string>& args)
    {
        RunOptions options;
        options.timeout_seconds = 20;
        options.env["LANG"] = "C.UTF-8";
        return run(m_tmux, args, options);
    }

    std::string m_tmux;
    TempDir m_dir;
    std::string m_socket;
    fs::path m_status;
    bool m_started = false;
};

std::u32string row_with(const std::u32string& left, char32_t fill, const std::u32string& right, std::size_t width = 80)
{
    std::u32string row = left;
    row.append(width - left.size() - right.size(), fill);
    return row + right;
}

// tmux leaves out the blanks at the end of a row.
std::u32string without_trailing_blanks(std::u32string row)
{
    while (!row.empty() && row.back() == U' ')
        row.pop_back();
    return row;
}

// "hh:mm:ss"
bool is_clock(const std::u32string& text)
{
    if (text.size() != 8)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool colon = i == 2 || i == 5;
        if (colon ? text[i] != U':' : (text[i] < U'0' || text[i] > U'9'))
            return false;
    }
    return true;
}

std::u32string labelled(const std::u32string& label, const std::u32string& value = U"")
{
    std::u32string row = U"│" + std::u32string(15 - label.size(), U' ') + label + U" │ " + value;
    return row_with(row, U' ', U"│");
}

const std::u32string TOP_RULE =
    U"┌────────────────┬─────────────────────────────────────────────────────────────┐";
const std::u32string MIDDLE_RULE =
    U"╞════════════════╪═════════════════════════════════════════════════════════════╡";
const std::u32string BOTTOM_RULE =
    U"└────────────────┴─────────────────────────────────────────────────────────────┘";

SeedEvent seeded(std::uint8_t queue, std::uint16_t handle)
{
    SeedEvent event;
    event.queue = queue;
    event.handle = handle;
    event.header.event_type = queue == 1 ? EVENT_RECEIVE : EVENT_SEND;
    event.header.event_status = queue == 0 ? STATUS_WAITING : STATUS_COMPLETE;
    // Far in the future, so that the manager never runs a pending one.
    event.header.event_date = pack_dos_date({ 2099, 12, 31 });
    event.header.event_time = pack_dos_time({ 23, 0, 0 });
    event.header.phone_number = "5550100";
    return event;
}

class MonitorScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto found = find_in_path("tmux");
        if (!found)
            GTEST_SKIP() << "tmux is not installed";
        m_tmux = *found;
    }

    // A manager for board 2 whose queues hold the given numbers of events.
    void start_manager(int pending, int received, int logged)
    {
        std::uint16_t handle = 1;
        for (int i = 0; i < pending; ++i)
            seed_event(m_cas_directory, seeded(0, handle++));
        for (int i = 0; i < received; ++i)
            seed_event(m_cas_directory, seeded(1, handle++));
        for (int i = 0; i < logged; ++i)
            seed_event(m_cas_directory, seeded(2, handle++));
        m_manager.emplace(BOARD, m_cas_directory, std::vector<std::string> { "-H" });
        ASSERT_TRUE(m_manager->start());
        select_board(BOARD_MULTIPLEX);
    }

    std::unique_ptr<Terminal> monitor(std::vector<std::string> args = {}, int width = 80, int height = 25,
                                      const std::string& term = "xterm-256color")
    {
        args.insert(args.begin(), { bin("ksmon").string(), "-b", std::to_string(BOARD) });
        auto terminal = std::make_unique<Terminal>(m_tmux, width, height, term, args);
        EXPECT_TRUE(terminal->started());
        return terminal;
    }

    std::string m_tmux;
    RunDirectory m_run_directory;
    TempDir m_work;
    fs::path m_cas_directory = m_work / "board2";
    std::optional<CasManager> m_manager;
};

TEST_F(MonitorScreen, DrawsTheFrameLabelsCountsAndIdle)
{
    start_manager(2, 13, 4);
    auto terminal = monitor();
    ASSERT_TRUE(terminal->wait_for_text("Idle")) << terminal->screen();
    auto rows = terminal->rows();

    EXPECT_EQ(rows[0].substr(69, 2), U"│ ");
    EXPECT_TRUE(is_clock(rows[0].substr(71))) << terminal->screen();
    EXPECT_EQ(rows[1], U"");
    EXPECT_EQ(rows[2], TOP_RULE);
    const std::vector<std::u32string> expected_event_rows {
        labelled(U"To"), labelled(U"From"), labelled(U"Phone #"), labelled(U"Type"),
        labelled(U"Current file"), labelled(U"Current Action", U"Idle"), labelled(U"Speed (BPS)"),
        labelled(U"Errors"), labelled(U"Remote ID"), labelled(U"Tag Field"), labelled(U"Connect time"),
    };
    for (std::size_t i = 0; i < expected_event_rows.size(); ++i)
        EXPECT_EQ(rows[3 + i], expected_event_rows[i]) << "screen row " << 4 + i;
    EXPECT_EQ(rows[14], MIDDLE_RULE);
    EXPECT_EQ(rows[15], labelled(U"Items Pending", U"  2"));
    EXPECT_EQ(rows[16], labelled(U"Items Received", U" 13"));
    EXPECT_EQ(rows[17], labelled(U"Items in Log", U"  4"));
    EXPECT_EQ(rows[18], BOTTOM_RULE);
    EXPECT_EQ(rows[19], U"");
    EXPECT_EQ(rows[20], std::u32string(26, U' ') + U"Press ESC to end monitor");
    for (int row = 21; row < 25; ++row)
        EXPECT_EQ(rows[static_cast<std::size_t>(row)], U"");
    EXPECT_FALSE(terminal->cursor_visible());
    EXPECT_EQ(terminal->standard_error(), "\nKSMon.exe - Kestro v5.2\n\n");
}

bool bright_white(const Cell& cell)
{
    return cell.foreground == 15 || (cell.foreground == 7 && cell.bold);
}

TEST_F(MonitorScreen, ColoursOfTheThreeWindows)
{
    start_manager(0, 0, 0);
    auto terminal = monitor();
    ASSERT_TRUE(terminal->wait_for_text("Idle")) << terminal->screen();
    auto cells = terminal->cells();
    ASSERT_GE(cells.size(), 21u);

    const Cell& title = cells[0][1];
    EXPECT_EQ(title.character, U'K');
    EXPECT_EQ(title.background, 1);  // red
    EXPECT_TRUE(bright_white(title));
    for (std::size_t row : { 2, 8, 15, 18 }) {
        SCOPED_TRACE(row + 1);
        const Cell& frame = cells[row][0];
        EXPECT_EQ(frame.background, 4);  // blue
        EXPECT_EQ(frame.foreground, 7);
    }
    const Cell& idle = cells[8][19];
    EXPECT_EQ(idle.character, U'I');
    EXPECT_EQ(idle.background, 4);
    const Cell& footer = cells[20][26];
    EXPECT_EQ(footer.character, U'P');
    EXPECT_EQ(footer.background, 2);  // green
    EXPECT_TRUE(bright_white(footer));
}

TEST_F(MonitorScreen, MonoColoursWithTheOptionOrOnAMonochromeTerminal)
{
    start_manager(0, 0, 0);
    auto forced = monitor({ "-m" });
    ASSERT_TRUE(forced->wait_for_text("Idle")) << forced->screen();
    auto cells = forced->cells();
    ASSERT_GE(cells.size(), 21u);
    EXPECT_EQ(cells[0][1].foreground, 0);  // black on white
    EXPECT_EQ(cells[0][1].background, 7);
    EXPECT_EQ(cells[8][19].foreground, 7);  // white on black
    EXPECT_EQ(cells[8][19].background, 0);
    EXPECT_EQ(cells[20][26].foreground, 0);
    EXPECT_EQ(cells[20][26].background, 7);

    auto monochrome = monitor({}, 80, 25, "xterm-mono");
    ASSERT_TRUE(monochrome->wait_for_text("Idle")) << monochrome->screen();
    cells = monochrome->cells();
    ASSERT_GE(cells.size(), 21u);
    EXPECT_TRUE(cells[0][1].reverse);
    EXPECT_FALSE(cells[8][19].reverse);
    EXPECT_TRUE(cells[20][26].reverse);
    EXPECT_EQ(cells[0][1].background, -1);
}

TEST_F(MonitorScreen, CountsFollowDeletedAndSubmittedEvents)
{
    start_manager(1, 10, 3);
    auto terminal = monitor();
    ASSERT_TRUE(terminal->wait_for_text("Idle")) << terminal->screen();
    EXPECT_EQ(terminal->rows()[16], labelled(U"Items Received", U" 10"));

    // From 10 to 9: the three columns hold the new value right-aligned.
    int first_received = cas_find_first(0xFFFF, 0, 1);
    ASSERT_GT(first_received, 0);
    ASSERT_EQ(cas_delete_file(static_cast<std::uint16_t>(first_received), 0, 1), 0);
    ASSERT_TRUE(wait_until([&] { return terminal->rows()[16] == labelled(U"Items Received", U"  9"); }))
        << terminal->screen();

    ControlFileHeader header = seeded(0, 0).header;
    header.file_count = 1;
    header.record_offset = CONTROL_HEADER_SIZE;
    FileTransferRecord record;
    record.file_path = (m_work / "letter.txt").string();
    write_file(record.file_path, "Dear reader,\n");
    HeaderBytes header_bytes = encode_header(header);
    RecordBytes record_bytes = encode_record(record);
    fs::path control_file = m_cas_directory / "monitor-test.ctl";
    write_file(control_file, std::string(header_bytes.begin(), header_bytes.end())
                                 + std::string(record_bytes.begin(), record_bytes.end()));
    ASSERT_GT(cas_submit_task(control_file.string()), 0);
    ASSERT_TRUE(wait_until([&] { return terminal->rows()[15] == labelled(U"Items Pending", U"  2"); }))
        << terminal->screen();

    auto rows = terminal->rows();
    EXPECT_EQ(rows[17], labelled(U"Items in Log", U"  3"));
    EXPECT_EQ(rows[8], labelled(U"Current Action", U"Idle"));
    EXPECT_EQ(rows[14], MIDDLE_RULE);
    EXPECT_EQ(rows[18], BOTTOM_RULE);
}

TEST_F(MonitorScreen, EscapeEndsWithZeroAndGivesTheScreenBack)
{
    start_manager(0, 0, 0);
    auto terminal = monitor();
    ASSERT_TRUE(terminal->wait_for_text("Idle")) << terminal->screen();
    terminal->send_keys("x");
    terminal->send_keys("Up");
    // Other keys are ignored.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(terminal->has_ended());

    terminal->send_keys("Escape");
    EXPECT_EQ(terminal->exit_code(), 0);
    std::string screen = terminal->screen();
    EXPECT_EQ(screen.find("│"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Press ESC"), std::string::npos) << screen;
    EXPECT_EQ(screen.find(SHELL_TEXT), std::string::npos) << screen;
    EXPECT_TRUE(terminal->cursor_visible());
    auto cells = terminal->cells();
    for (const auto& row : cells)
        for (const Cell& cell : row)
            EXPECT_EQ(cell.background, -1);
}

TEST_F(MonitorScreen, ShrinkingBelowTheScreenSizeWhileRunningKeepsItAlive)
{
    start_manager(0, 5, 0);
    auto terminal = monitor();
    ASSERT_TRUE(terminal->wait_for_text("Idle")) << terminal->screen();

    terminal->resize(60, 18);
    ASSERT_TRUE(wait_until([&] {
        auto rows = terminal->rows();
        return rows[2] == TOP_RULE.substr(0, 60) && rows[8] == without_trailing_blanks(labelled(U"Current Action", U"Idle").substr(0, 60));
    })) << terminal->screen();
    EXPECT_FALSE(terminal->has_ended());

    terminal->resize(80, 25);
    ASSERT_TRUE(wait_until([&] {
        auto rows = terminal->rows();
        return rows[2] == TOP_RULE && rows[16] == labelled(U"Items Received", U"  5")
            && rows[20].find(U"Press ESC to end monitor") != std::u32string::npos;
    })) << terminal->screen();

    terminal->send_keys("Escape");
    EXPECT_EQ(terminal->exit_code(), 0);
}

// The manager may stop and start again while the monitor watches: the
// monitor keeps running and picks the board up again.
TEST_F(MonitorScreen, OutlivesARestartOfTheManager)
{
    start_manager(0, 3, 0);
    auto terminal = monitor();
    ASSERT_TRUE(wait_until([&] { return terminal->rows()[16] == labelled(U"Items Received", U"  3"); }))
        << terminal->screen();

    EXPECT_EQ(m_manager->stop(), 0);
    ASSERT_TRUE(wait_until([&] { return terminal->rows()[16] == labelled(U"Items Received", U"  0"); }))
        << terminal->screen();
    EXPECT_FALSE(terminal->has_ended());

    ASSERT_TRUE(m_manager->start());
    ASSERT_TRUE(wait_until([&] { return terminal->rows()[16] == labelled(U"Items Received", U"  3"); }))
        << terminal->screen();
    EXPECT_EQ(terminal->rows()[8], labelled(U"Current Action", U"Idle"));

    terminal->send_keys("Escape");
    EXPECT_EQ(terminal->exit_code(), 0);
}

TEST_F(MonitorScreen, SmallOrDumbTerminalsAreRefusedWith251)
{
    start_manager(0, 0, 0);
    struct Case {
        int width, height;
        const char* term;
    };
    for (Case c : { Case { 79, 25, "xterm-256color" }, Case { 80, 24, "screen" }, Case { 40, 25, "xterm" },
                    Case { 80, 25, "dumb" } }) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.term);
        auto terminal = monitor({}, c.width, c.height, c.term);
        EXPECT_EQ(terminal->exit_code(), 251);
        std::string screen = terminal->screen();
        EXPECT_NE(screen.find(VIDEO_MODE_MESSAGE), std::string::npos) << screen;
        EXPECT_EQ(screen.find("│"), std::string::npos) << screen;
        EXPECT_TRUE(terminal->cursor_visible());
    }
}

// Without a terminal at all (standard input and output not terminals) there
// is no screen to show either.
TEST(MonitorStart, NoTerminalIsTheVideoModeCase)
{
    RunDirectory run_directory;
    TempDir work;
    CasManager manager(BOARD, work / "board2", { "-H" });
    ASSERT_TRUE(manager.start());
    RunResult result = run("ksmon", { "-b", "2" });
    EXPECT_EQ(result.code, 251);
    EXPECT_EQ(result.out, std::string(VIDEO_MODE_MESSAGE) + "\n");
    EXPECT_EQ(result.err, "\nKSMon.exe - Kestro v5.2\n\n");

    RunResult quiet = run("ksmon", { "-q", "-b2" });
    EXPECT_EQ(quiet.code, 251);
    EXPECT_EQ(quiet.err, "");
}

TEST(MonitorStart, HelpOptionsAndInstallCheck)
{
    RunDirectory run_directory;
    const char* help =
        "Display 'real time' view of the fax board operations.\n"
        "\n"
        "Usage:\n"
        "   KSMON [options]\n"
        "   KSMON ?         -- display help screen\n"
        "\n"
        "Options:\n"
        "   -m       use MONO colors\n"
        "   -q       no copyright notice\n"
        "   -b n     select fax board 'n' (1,2,...,8).\n";
    for (std::vector<std::string> args : { std::vector<std::string> { "-?" }, { "?" }, { "-q", "-?" } }) {
        RunResult result = run("ksmon", args);
        EXPECT_EQ(result.code, 255);
        EXPECT_EQ(result.out, help);
        EXPECT_EQ(result.err, "\nKSMon.exe - Kestro v5.2\n\n");
    }

    RunResult unknown = run("ksmon", { "-m", "-x" });
    EXPECT_EQ(unknown.code, 250);
    EXPECT_EQ(unknown.out, "\n\aError: Unknown option (or wrong Kestro version) [-x]\n");

    RunResult absent = run("ksmon", { "-b", "3" });
    EXPECT_EQ(absent.code, 250);
    EXPECT_EQ(absent.out, "\n\aError: No fax board found (or invalid board number selected)\n");
}

} // namespace
