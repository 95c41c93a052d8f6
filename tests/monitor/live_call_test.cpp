// A real fax call watched from both ends: two managers on the local exchange
// (in real time, so that the call lasts long enough to be seen), kssend on
// board 1 faxes a short page to board 2, and ksmon runs in tmux for each
// board while the test reads both screens over and over.
#include "cas.h"
#include "config.h"
#include "manager.h"
#include "process.h"
#include "tmux_terminal.h"
#include "prerequisites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* SENDER_NUMBER = "5551001";
constexpr const char* RECEIVER_NUMBER = "5551002";
constexpr const char* SENDER_ID = "KESTRO ONE 5551001";
constexpr const char* RECEIVER_ID = "KESTRO TWO 5551002";

// The value column of the monitor's rows, 0-based.
constexpr std::size_t VALUE = 19;

// The event fields of one look at the screen, as shown.
struct EventView {
    std::u32string to, phone, type, action, speed, remote_id, tag, connect_time;
};

std::u32string value_of(const std::u32string& row, std::size_t width)
{
    return row.size() >= VALUE + width ? row.substr(VALUE, width) : std::u32string();
}

EventView event_view(const std::vector<std::u32string>& rows)
{
    return { value_of(rows[3], 40), value_of(rows[5], 40), value_of(rows[6], 25), value_of(rows[8], 10),
             value_of(rows[9], 4),  value_of(rows[11], 20), value_of(rows[12], 60), value_of(rows[13], 5) };
}

std::u32string padded(const std::string& text, std::size_t width)
{
    std::u32string wide(text.begin(), text.end());
    wide.resize(width, U' ');
    return wide;
}

// "mm:ss" as seconds, or -1 when the text is not a connect time.
int connect_seconds(const std::u32string& text)
{
    if (text.size() != 5 || text[2] != U':')
        return -1;
    for (std::size_t i : { 0, 1, 3, 4 })
        if (text[i] < U'0' || text[i] > U'9')
            return -1;
    return static_cast<int>(((text[0] - U'0') * 10 + (text[1] - U'0')) * 60 + (text[3] - U'0') * 10 + (text[4] - U'0'));
}

std::string narrow(const std::u32string& text)
{
    return std::string(text.begin(), text.end());
}

// What a screen showed during the call: every look while an event ran.
struct Watched {
    std::vector<EventView> views;

    std::set<std::string> actions() const
    {
        std::set<std::string> seen;
        for (const EventView& view : views)
            seen.insert(narrow(view.action));
        return seen;
    }
    // The connect times in the order they were seen, in seconds.
    std::vector<int> connect_times() const
    {
        std::vector<int> times;
        for (const EventView& view : views)
            if (times.empty() || times.back() != connect_seconds(view.connect_time))
                times.push_back(connect_seconds(view.connect_time));
        return times;
    }
    bool any(const std::function<bool(const EventView&)>& test) const
    {
        return std::any_of(views.begin(), views.end(), test);
    }
};

std::string screens_of(const Watched& watched)
{
    std::string text;
    std::string last;
    for (const EventView& view : watched.views) {
        std::string line = narrow(view.action) + "|" + narrow(view.speed) + "|" + narrow(view.remote_id) + "|"
            + narrow(view.connect_time) + "|" + narrow(view.type) + "\n";
        if (line != last)
            text += line;
        last = line;
    }
    return text;
}

class MonitorLiveCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto found = find_in_path("tmux");
        REQUIRE_PREREQUISITE(found.has_value(), "tmux is not installed");
        m_tmux = *found;
    }

    // A real-time manager on the exchange with its station ID in CASMGR.CFG.
    std::unique_ptr<CasManager> manager(int board, const char* number, const char* station_id, int rings)
    {
        fs::path cas = m_work / ("board" + std::to_string(board));
        fs::create_directories(cas);
        ManagerConfig config;
        config.ccitt_id = station_id;
        config.ring_count = static_cast<std::uint8_t>(rings);
        config.dial_retries = 0;
        ConfigBlock block = encode_config(config);
        write_file(cas / "CASMGR.CFG", std::string(block.begin(), block.end()));
        auto started = std::make_unique<CasManager>(board, cas, std::vector<std::string> { "-n", number, "-r" });
        EXPECT_TRUE(started->start()) << started->log();
        return started;
    }

    std::unique_ptr<Terminal> monitor(int board)
    {
        auto terminal = std::make_unique<Terminal>(
            m_tmux, 80, 25, "xterm-256color",
            std::vector<std::string> { bin("ksmon").string(), "-b", std::to_string(board) });
        EXPECT_TRUE(terminal->started());
        return terminal;
    }

    std::string m_tmux;
    RunDirectory m_run_directory;
    TempDir m_work;
};

TEST_F(MonitorLiveCall, BothBoardsShowTheCallAsItRunsThenIdle)
{
    auto sender = manager(1, SENDER_NUMBER, SENDER_ID, 0);
    auto receiver = manager(2, RECEIVER_NUMBER, RECEIVER_ID, 1);
    auto sending_screen = monitor(1);
    auto receiving_screen = monitor(2);
    for (Terminal* screen : { sending_screen.get(), receiving_screen.get() })
        ASSERT_TRUE(wait_until([&] {
            auto rows = screen->rows();
            return rows[8] == labelled(U"Current Action", U"Idle") && rows[16] == labelled(U"Items Received", U"  0")
                && rows[17] == labelled(U"Items in Log", U"  0");
        })) << screen->screen();

    // A few lines of dense text, so that the page itself takes a few seconds
    // on the line and the sending board is seen transmitting it.
    std::string note;
    for (int line = 0; line < 6; ++line)
        note += "MONITOR TEST LINE " + std::to_string(line) + ": WWWW MMMM #### @@@@ %%%% &&&& WWWW MMMM ####\n";
    write_file(m_work / "note.txt", note);
    RunResult sent = run("kssend", { (m_work / "note.txt").string(), RECEIVER_NUMBER, "-a", "Jones", "-k", "-h",
                                     "-q", "-b", "1" });
    ASSERT_EQ(sent.code, 0) << sent.out << sent.err;

    // Look at both screens until the fax has arrived and the receiving board
    // is idle again; the call takes about 20 s in real time.
    Watched sending;
    Watched receiving;
    bool arrived = wait_until(
        [&] {
            auto receiving_rows = receiving_screen->rows();
            auto sending_rows = sending_screen->rows();
            for (auto [rows, watched] : { std::pair { &sending_rows, &sending }, { &receiving_rows, &receiving } })
                if ((*rows)[8] != labelled(U"Current Action", U"Idle"))
                    watched->views.push_back(event_view(*rows));
            return receiving_rows[16] == labelled(U"Items Received", U"  1")
                && receiving_rows[8] == labelled(U"Current Action", U"Idle");
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(arrived) << receiving_screen->screen() << receiver->log() << sender->log();

    // The receiving board: an incoming standard fax from board 1's station,
    // through the phases of the call, at a modem speed, its connect time
    // counting up.
    SCOPED_TRACE("receiving board:\n" + screens_of(receiving));
    ASSERT_FALSE(receiving.views.empty());
    for (const EventView& view : receiving.views) {
        EXPECT_EQ(view.type, U"Fax Std  - Receive       ");
        EXPECT_GE(connect_seconds(view.connect_time), 0) << narrow(view.connect_time);
    }
    std::set<std::string> call_phases { "Answer    ", "Receive   ", "Pre-msg   ", "Post-msg  ", "Disconnect" };
    std::set<std::string> receive_actions = receiving.actions();
    EXPECT_TRUE(std::includes(call_phases.begin(), call_phases.end(), receive_actions.begin(), receive_actions.end()));
    EXPECT_TRUE(receive_actions.count("Receive   "));
    EXPECT_TRUE(receiving.any([](const EventView& view) { return view.remote_id == padded(SENDER_ID, 20); }));
    EXPECT_TRUE(receiving.any([](const EventView& view) {
        return view.speed == U"2400" || view.speed == U"4800" || view.speed == U"7200" || view.speed == U"9600";
    }));
    std::vector<int> receive_times = receiving.connect_times();
    EXPECT_TRUE(std::is_sorted(receive_times.begin(), receive_times.end()));
    EXPECT_GE(receive_times.size(), 3u);

    // The sending board: the queued fax to board 2's number.
    SCOPED_TRACE("sending board:\n" + screens_of(sending));
    ASSERT_FALSE(sending.views.empty());
    for (const EventView& view : sending.views) {
        EXPECT_EQ(view.to, padded("Jones", 40));
        EXPECT_EQ(view.phone, padded(RECEIVER_NUMBER, 40));
        EXPECT_EQ(view.type, U"Fax Std  - Send          ");
        EXPECT_EQ(view.tag, padded("KSSend - Kestro v5.2", 60));
    }
    EXPECT_TRUE(sending.actions().count("Transmit  "));
    EXPECT_TRUE(sending.any([](const EventView& view) { return view.remote_id == padded(RECEIVER_ID, 20); }));
    std::vector<int> send_times = sending.connect_times();
    EXPECT_TRUE(std::is_sorted(send_times.begin(), send_times.end()));
    EXPECT_GE(send_times.size(), 3u);

    // Afterwards: idle, the event blanked, the fax received on board 2 and
    // logged on board 1.
    auto receiving_rows = receiving_screen->rows();
    EXPECT_EQ(receiving_rows[3], labelled(U"To"));
    EXPECT_EQ(receiving_rows[11], labelled(U"Remote ID"));
    EXPECT_EQ(receiving_rows[13], labelled(U"Connect time"));
    EXPECT_EQ(receiving_rows[15], labelled(U"Items Pending", U"  0"));
    ASSERT_TRUE(wait_until([&] {
        auto rows = sending_screen->rows();
        return rows[8] == labelled(U"Current Action", U"Idle") && rows[17] == labelled(U"Items in Log", U"  1")
            && rows[15] == labelled(U"Items Pending", U"  0");
    })) << sending_screen->screen();

    for (Terminal* screen : { sending_screen.get(), receiving_screen.get() }) {
        screen->send_keys("Escape");
        EXPECT_EQ(screen->exit_code(), 0);
    }
}

} // namespace
