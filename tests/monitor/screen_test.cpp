// ksmon on a real terminal: tmux runs it at a chosen size against a real
// casmgr, and the tests read the screen back (with its colours) from tmux.
#include "cas.h"
#include "control_file.h"
#include "events.h"
#include "manager.h"
#include "process.h"
#include "seed.h"
#include "tmux_terminal.h"
#include "prerequisites.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Board number given both to the manager and to the monitor's -b option; the "board2" directory
// and the "-b 2" arguments in MonitorStart repeat it.
constexpr int BOARD = 2;
// Derived from BOARD (0xCA + 2 = 0xCC) and handed to select_board once the manager has started.
constexpr std::uint8_t BOARD_MULTIPLEX = 0xCA + BOARD;
// Expected on the pane when a terminal is refused, and on standard output when there is no
// terminal at all.
constexpr const char* VIDEO_MODE_MESSAGE = "video mode must be C80 or MONO!";

// tmux leaves out the blanks at the end of a row.
std::u32string without_trailing_blanks(std::u32string row)
{
    // Only spaces are dropped, so an all-blank row becomes empty; used where an expected row is
    // cut to a narrower width and so may end in blanks.
    while (!row.empty() && row.back() == U' ')
        row.pop_back();
    return row;
}

// "hh:mm:ss"
bool is_clock(const std::u32string& text)
{
    // Exactly eight characters, colons at indexes 2 and 5 and digits elsewhere: "09:05:59" passes,
    // "9:05:59" fails on length; the digit values are not range-checked.
    if (text.size() != 8)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool colon = i == 2 || i == 5;
        if (colon ? text[i] != U':' : (text[i] < U'0' || text[i] > U'9'))
            return false;
    }
    return true;
}

// Each rule is 80 characters wide, and its inner joint sits at index 17, the same column as the
// second bar of a labelled row.
const std::u32string TOP_RULE =
    U"┌────────────────┬─────────────────────────────────────────────────────────────┐";
const std::u32string MIDDLE_RULE =
    U"╞════════════════╪═════════════════════════════════════════════════════════════╡";
const std::u32string BOTTOM_RULE =
    U"└────────────────┴─────────────────────────────────────────────────────────────┘";

// Queue 0 gives a waiting send, queue 1 a completed receive and queue 2 a completed send, matching
// the pending, received and logged counts of start_manager.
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

// Each test gets its own run directory, work directory and manager, and runs the monitor in tmux
// against that manager.
class MonitorScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto found = find_in_path("tmux");
        REQUIRE_PREREQUISITE(found.has_value(), "tmux is not installed");
        m_tmux = *found;
    }

    // A manager for board 2 whose queues hold the given numbers of events.
    void start_manager(int pending, int received, int logged)
    {
        // Handles run on across all three queues, so start_manager(2, 13, 4) seeds handles 1–2 as
        // pending, 3–15 as received and 16–19 as logged.
        std::uint16_t handle = 1;
        for (int i = 0; i < pending; ++i)
            seed_event(m_cas_directory, seeded(0, handle++));
        for (int i = 0; i < received; ++i)
            seed_event(m_cas_directory, seeded(1, handle++));
        for (int i = 0; i < logged; ++i)
            seed_event(m_cas_directory, seeded(2, handle++));
        // The manager is built only after seeding, so it starts with its queues already filled;
        // m_manager is optional to allow this late construction.
        m_manager.emplace(BOARD, m_cas_directory, std::vector<std::string> { "-H" });
        ASSERT_TRUE(m_manager->start());
        select_board(BOARD_MULTIPLEX);
    }

    // The board options go first, so caller options such as -m follow them; EXPECT is used because
    // gtest's ASSERT may only appear in void functions.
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
    // m_work is declared before this member, so it is already constructed when the path is formed.
    fs::path m_cas_directory = m_work / "board2";
    std::optional<CasManager> m_manager;
};

TEST_F(MonitorScreen, DrawsTheFrameLabelsCountsAndIdle)
{
    start_manager(2, 13, 4);
    auto terminal = monitor();
    ASSERT_TRUE(terminal->wait_for_text("Idle")) << terminal->screen();
    auto rows = terminal->rows();

    // The top row has a bar at index 69, a space, then the clock from 71 to 78; is_clock needs
    // exactly eight characters, so nothing may follow it.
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
    // The banner goes to standard error, which the wrapper shell sends to a file rather than the
    // pane.
    EXPECT_EQ(terminal->standard_error(), "\nKSMon.exe - Kestro v5.2\n\n");
}

// A terminal may show bright white as colour 15 or as colour 7 with bold, and both are accepted.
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
    // Rows 2, 8, 15 and 18 are the top rule, an event row, a count row and the bottom rule; the
    // trace prints them 1-based.
    for (std::size_t row : { 2, 8, 15, 18 }) {
        SCOPED_TRACE(row + 1);
        const Cell& frame = cells[row][0];
        EXPECT_EQ(frame.background, 4);  // blue
        EXPECT_EQ(frame.foreground, 7);
    }
    // Index 19 is the first value column: a bar, 15 label columns and " │ " come before it; the
    // footer's 'P' follows its 26 spaces.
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
    // With -m the title and footer are black on white and the body white on black.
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

    // A second monitor runs in its own tmux server beside the first; on a monochrome TERM the
    // title and footer use reverse video with the default background.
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
    int first_received = cas_find_first(0xFFFF, 0, 1).value();
    ASSERT_GT(first_received, 0);
    // The count must drop from 10 to 9 without restarting the monitor; wait_until polls because
    // the monitor redraws on its own schedule.
    ASSERT_EQ(cas_delete_file(static_cast<std::uint16_t>(first_received), 0, 1).code(), CasCode::none);
    ASSERT_TRUE(wait_until([&] { return terminal->rows()[16] == labelled(U"Items Received", U"  9"); }))
        << terminal->screen();

    // A header from seeded(0, 0) is a waiting send dated far ahead, so the submitted task stays
    // pending: pending goes from 1 to 2 and the log stays at 3.
    ControlFileHeader header = seeded(0, 0).header;
    FileTransferRecord record;
    record.file_path = (m_work / "letter.txt").string();
    write_file(record.file_path, "Dear reader,\n");
    fs::path control_file = m_cas_directory / "monitor-test.ctl";
    write_file(control_file, control_file_bytes(header, {}, { record }));
    ASSERT_GT(cas_submit_task(control_file.string()).value(), 0);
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
    // Keys other than Escape must leave the monitor running; the 300 ms pause gives it time to
    // react before has_ended looks for the status file.
    terminal->send_keys("x");
    terminal->send_keys("Up");
    // Other keys are ignored.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(terminal->has_ended());

    terminal->send_keys("Escape");
    EXPECT_EQ(terminal->exit_code(), 0);
    std::string screen = terminal->screen();
    // After exit the pane shows no box, no footer and not the text echoed before start; the cursor
    // is back on and no cell keeps a set background.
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

    // 60x18 is below the 80x25 needed at start, yet the running monitor stays up and tmux keeps
    // the first 60 columns; the cut Idle row ends in blanks that tmux drops.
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

    // While the manager is down the counts read 0 and the monitor stays up; after a new start they
    // read 3 again, with Idle shown.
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
    // Each case gives one reason for refusal: one column short, one row short, far too narrow, or
    // a terminal type named dumb.
    struct Case {
        int width, height;
        const char* term;
    };
    for (Case c : { Case { 79, 25, "xterm-256color" }, Case { 80, 24, "screen" }, Case { 40, 25, "xterm" },
                    Case { 80, 25, "dumb" } }) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.term);
        auto terminal = monitor({}, c.width, c.height, c.term);
        // Refusal exits with 251, leaves the message on the pane, draws no box and leaves the
        // cursor visible.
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
    // The exit code and message match the refused-terminal case, but here the message goes to
    // standard output.
    EXPECT_EQ(result.code, 251);
    EXPECT_EQ(result.out, std::string(VIDEO_MODE_MESSAGE) + "\n");
    EXPECT_EQ(result.err, "\nKSMon.exe - Kestro v5.2\n\n");

    // -q drops the banner, and "-b2" written as one word selects the board as well.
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
    // Each help form exits with 255 and prints the help text; -q before -? still leaves the banner
    // on standard error.
    for (std::vector<std::string> args : { std::vector<std::string> { "-?" }, { "?" }, { "-q", "-?" } }) {
        RunResult result = run("ksmon", args);
        EXPECT_EQ(result.code, 255);
        EXPECT_EQ(result.out, help);
        EXPECT_EQ(result.err, "\nKSMon.exe - Kestro v5.2\n\n");
    }

    // An unknown option exits with 250, with a message that begins with a newline and a bell.
    RunResult unknown = run("ksmon", { "-m", "-x" });
    EXPECT_EQ(unknown.code, 250);
    EXPECT_EQ(unknown.out, "\n\aError: Unknown option (or wrong Kestro version) [-x]\n");

    // No manager runs for board 3, so selecting it exits with 250.
    RunResult absent = run("ksmon", { "-b", "3" });
    EXPECT_EQ(absent.code, 250);
    EXPECT_EQ(absent.out, "\n\aError: No fax board found (or invalid board number selected)\n");
}

} // namespace
