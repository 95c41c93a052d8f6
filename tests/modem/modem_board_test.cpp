// A board that owns a fax modem, end to end: real managers, the real tools
// (kssend, ksrecv) and, on the far side of a pair of iaxmodems, efax or
// another manager. The faults of the modem itself (silent, unplugged,
// locked, babbling) come from a pty the test holds and plays the modem on.
#include "boards.h"
#include "cas.h"
#include "cas_errors.h"
#include "fax_modem.h"
#include "iax_modems.h"
#include "prerequisites.h"
#include "uucp_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::uint8_t PENDING = 0;
constexpr int CANT_GET_THROUGH = -0x0463;

// The rows of a PBM image, one byte a pixel (1 black), read from netpbm's
// plain output of `command`.
std::vector<std::vector<std::uint8_t>> pbm_rows(const std::string& command)
{
    RunResult made = run("/usr/bin/env", { "sh", "-c", command + " | pnmtoplainpnm 2>/dev/null" });
    std::vector<std::vector<std::uint8_t>> rows;
    if (made.code != 0)
        return rows;
    std::istringstream in(made.out);
    std::string magic;
    int width = 0, height = 0;
    in >> magic >> width >> height;
    if (magic != "P1" || width <= 0 || height <= 0 || height > 10000)
        return rows;
    rows.assign(static_cast<std::size_t>(height), std::vector<std::uint8_t>(static_cast<std::size_t>(width)));
    char c;
    for (auto& row : rows)
        for (auto& pixel : row) {
            do
                in >> c;
            while (in && c != '0' && c != '1');
            pixel = c == '1';
        }
    return rows;
}

std::size_t leading_blank_rows(const std::vector<std::vector<std::uint8_t>>& rows)
{
    std::size_t blank = 0;
    while (blank < rows.size() && std::find(rows[blank].begin(), rows[blank].end(), 1) == rows[blank].end())
        ++blank;
    return blank;
}

// The page that arrived is the page sent. efax puts a band on top of every
// page (its header line when it sends, a blank band where one would go when
// it receives) and shifts the page down by a few rows: the rows below the
// band must be the rows sent, and rows pushed off the bottom must be blank.
constexpr std::size_t FAR_END_BAND_ROWS = 32;

void expect_same_page(const std::vector<std::vector<std::uint8_t>>& sent,
                      const std::vector<std::vector<std::uint8_t>>& got)
{
    ASSERT_FALSE(sent.empty());
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(got[0].size(), sent[0].size()) << "page width";
    for (std::size_t shift = 0; shift < FAR_END_BAND_ROWS; ++shift) {
        bool same = true;
        for (std::size_t row = 0; row < sent.size() && same; ++row) {
            std::size_t at = row + shift;
            if (at >= got.size())
                same = std::count(sent[row].begin(), sent[row].end(), 1) == 0;
            else if (at >= FAR_END_BAND_ROWS)
                same = got[at] == sent[row];
        }
        if (same)
            return;
    }
    ADD_FAILURE() << "the page differs from the page sent below the far end's band (" << got.size() << " rows, "
                  << sent.size() << " sent)";
}

// Waits up to `seconds` for text in a manager's log.
bool log_within(const CasManager& manager, const std::string& text, int seconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        if (manager.log().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Waits up to `seconds` for the selected board's hardware status to show
// `action` (1 dial, 2 answer, 3 transmit, 7 disconnect).
bool action_within(int action, int seconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        if (decode_hardware_status().current_action == action)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// The page `sent` (pageN.pbm) against a received PCX page.
void expect_same_pcx_page(const fs::path& directory, int n, const std::string& pcx_bytes)
{
    fs::path pcx = directory / "got.pcx";
    write_file(pcx, pcx_bytes);
    expect_same_page(pbm_rows("cat '" + (directory / ("page" + std::to_string(n) + ".pbm")).string() + "'"),
                     pbm_rows("pcxtoppm '" + pcx.string() + "' 2>/dev/null | ppmtopgm | pgmtopbm -threshold"));
}

// Boards whose modem events are fine faxes of drawn pages, without header
// lines.
class ModemTest : public Boards {
protected:
    // Submits a fax of `pages` pages (each `height` rows) to `number` from
    // board `board`; the handle, or -1.
    int send_fax(int board, const std::string& number, int pages = 1, int height = 400,
                 std::uint8_t transfer = TRANSFER_FAX_FINE)
    {
        ControlFileHeader header;
        header.event_type = EVENT_SEND;
        header.transfer_type = transfer;
        header.phone_number = number;
        header.no_headers = 1;
        std::vector<FileTransferRecord> records;
        for (int n = 1; n <= pages; ++n) {
            FileTransferRecord record;
            record.file_type = FILE_TYPE_PCX;
            record.file_path = pcx_page(n, height).string();
            records.push_back(record);
        }
        return submit(board, header, records);
    }
};

// A board on one modem of the pair: its SETTINGS name the modem, DIALPLAN
// sends every number to it.
class ModemBoards : public ModemTest {
protected:
    void SetUp() override
    {
        REQUIRE_PREREQUISITE(is_root(), "iaxmodem's settings live in /etc/iaxmodem (root only)");
        REQUIRE_PREREQUISITE(have_program("iaxmodem"), "iaxmodem is not installed");
        REQUIRE_PREREQUISITE(have_program("efax"), "efax is not installed");
        REQUIRE_PREREQUISITE(have_program("tifftopnm"), "netpbm is not installed");
        std::string error;
        ASSERT_TRUE(m_modems.start(error)) << error;
    }

    CasManager* modem_board(int number, int modem, int rings = 1, int retries = 0, const std::string& init = "&F")
    {
        fs::path cas = m_dir / ("board" + std::to_string(number));
        fs::create_directories(cas);
        write_file(cas / "SETTINGS",
                   "modem_device = " + m_modems.device(modem) + "\nmodem_flow = none\nmodem_init = " + init + "\n");
        ManagerConfig config;
        config.ring_count = static_cast<std::uint8_t>(rings);
        config.dial_retries = static_cast<std::uint8_t>(retries);
        CasManager* board = start_board(number, config, {}, "* modem\n");
        // iaxmodem reports NO DIALTONE for a few seconds after the reset
        // that opening a modem sends.
        if (board) {
            EXPECT_TRUE(log_shows(*board, "ready: Class 1")) << board->log();
        }
        std::this_thread::sleep_for(5s);
        return board;
    }

    // efax answering on modem `which` and storing what it receives as
    // efax-in.001, .002, ... in the scratch directory.
    std::unique_ptr<Background> efax_receiving(int which)
    {
        auto efax = std::make_unique<Background>(
            std::vector<std::string> { "efax", "-d", m_modems.device(which), "-o1", "-iS0=1", "-w", "-x",
                                       (m_modems.scratch() / "LCK..efax").string(), "-r", efax_received().string() },
            m_modems.scratch() / "efax.log");
        std::this_thread::sleep_for(1s);
        return efax;
    }
    fs::path efax_received() const { return m_modems.scratch() / "efax-in"; }
    std::string efax_log() const { return read_file(m_modems.scratch() / "efax.log"); }

    // efax dialling from modem `which` with pages 1..count, one-dimensional
    // G3 files made from netpbm's pages by efax's own converter efix.
    std::unique_ptr<Background> efax_sending(int which, int count)
    {
        std::vector<std::string> args { "efax", "-d", m_modems.device(which), "-o1", "-x",
                                        (m_modems.scratch() / "LCK..efax").string(), "-t", "5552001" };
        for (int n = 1; n <= count; ++n) {
            pcx_page(n);  // draws pageN.pbm
            fs::path g3 = m_dir / ("page." + std::to_string(n));
            RunResult made = run("/usr/bin/env", { "efix", "-i", "pbm", "-o", "tiffg3", "-n", g3.string(),
                                                   (m_dir / ("page" + std::to_string(n) + ".pbm")).string() });
            EXPECT_EQ(made.code, 0) << made.err;
            args.push_back(g3.string());
        }
        return std::make_unique<Background>(args, m_modems.scratch() / "efax.log");
    }

    IaxModemPair m_modems;
};

TEST_F(ModemBoards, KssendFaxesFinePagesWithACoverPageToEfax)
{
    CasManager* board = modem_board(1, 0);
    ASSERT_TRUE(board);
    auto efax = efax_receiving(1);

    fs::path cover = m_dir / "COVER.TXT";
    write_file(cover, "Two pages over a modem.\r\n");
    RunResult sent = run("kssend", { pcx_page(1).string(), pcx_page(2).string(), "555-2001", "-0", "-h", "-a", "Jones",
                                     "-f", "Smith", "-c", cover.string(), "-b", "1" });
    ASSERT_EQ(sent.code, 0) << sent.out << sent.err;
    QueuedEvent logged = wait_for_events(1, LOG, 1, 240).at(0);
    EXPECT_EQ(logged.header.event_status, 0) << board->log() << efax_log();
    EXPECT_EQ(logged.header.page_count, 3);
    EXPECT_EQ(efax->wait(60), 0) << efax_log();

    auto page = [&](int n) { return efax_received().string() + ".00" + std::to_string(n); };
    ASSERT_TRUE(fs::exists(page(3))) << efax_log();
    EXPECT_FALSE(fs::exists(page(4)));
    auto cover_rows = pbm_rows("tifftopnm '" + page(1) + "' 2>/dev/null");
    ASSERT_FALSE(cover_rows.empty());
    EXPECT_GT(cover_rows.size() - leading_blank_rows(cover_rows), 100u) << "the cover page has text on it";
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        expect_same_page(pbm_rows("cat '" + (m_dir / ("page" + std::to_string(n) + ".pbm")).string() + "'"),
                         pbm_rows("tifftopnm '" + page(n + 1) + "' 2>/dev/null"));
    }
    EXPECT_NE(board->log().find("dialling 555-2001"), std::string::npos) << board->log();
}

TEST_F(ModemBoards, EfaxSendsTwoPagesThatKsrecvMovesOut)
{
    CasManager* board = modem_board(1, 1);
    ASSERT_TRUE(board);
    auto efax = efax_sending(0, 2);
    EXPECT_EQ(efax->wait(240), 0) << efax_log() << board->log();

    QueuedEvent received = wait_for_events(1, RECEIVED, 1, 60).at(0);
    EXPECT_EQ(received.header.event_status, 0) << board->log();
    EXPECT_EQ(received.header.page_count, 2);
    fs::path saved = m_dir / "saved";
    fs::create_directories(saved);
    RunResult moved = run("ksrecv", { "-m", "-d", saved.string(), "-b", "1" });
    EXPECT_EQ(moved.code, 0) << moved.out << moved.err;
    fs::path dcx;
    for (const auto& entry : fs::directory_iterator(saved))
        dcx = entry.path();
    ASSERT_FALSE(dcx.empty()) << moved.out;
    std::vector<std::string> got = dcx_pages(read_file(dcx));
    ASSERT_EQ(got.size(), 2u);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        expect_same_pcx_page(m_dir.path(), n, got[static_cast<std::size_t>(n - 1)]);
    }
    ASSERT_EQ(received.records.size(), 1u);
    EXPECT_FALSE(fs::exists(received.records[0].file_path)) << "moved out of the receive queue";
}

// Auto answer off: the call rings on, shown as ringing, until a manual
// receive (kssend M) answers it.
TEST_F(ModemBoards, AManualReceiveAnswersTheCallThatRings)
{
    CasManager* board = modem_board(1, 1, 0);
    ASSERT_TRUE(board);
    auto efax = efax_sending(0, 1);
    select_board(0xCB);
    ASSERT_TRUE(action_within(2, 30)) << board->log();
    std::this_thread::sleep_for(7s);  // more rings, none answered
    std::uint16_t received = 0, cx = 0;
    cas_queue_status(RECEIVED, received, cx);
    EXPECT_EQ(received, 0) << "answered without being asked";
    RunResult manual = run("kssend", { "M", "-b", "1" });
    ASSERT_EQ(manual.code, 0) << manual.out << manual.err;
    EXPECT_EQ(efax->wait(120), 0) << efax_log() << board->log();
    QueuedEvent fax = wait_for_events(1, RECEIVED, 1, 60).at(0);
    EXPECT_EQ(fax.header.page_count, 1) << board->log();
    EXPECT_EQ(wait_for_events(1, LOG, 1, 30).at(0).header.event_status, 0) << board->log();
}

TEST_F(ModemBoards, OneManagerFaxesAnotherOverThePair)
{
    CasManager* caller = modem_board(1, 0);
    CasManager* called = modem_board(2, 1, 2);
    ASSERT_TRUE(caller && called);
    ASSERT_GT(send_fax(1, "5552001"), 0);

    QueuedEvent sent = wait_for_events(1, LOG, 1, 240).at(0);
    EXPECT_EQ(sent.header.event_status, 0) << caller->log() << called->log();
    EXPECT_EQ(sent.header.station_id, "BOARD 2");
    QueuedEvent received = wait_for_events(2, RECEIVED, 1, 60).at(0);
    EXPECT_EQ(received.header.event_status, 0) << called->log();
    EXPECT_EQ(received.header.station_id, "BOARD 1");
    EXPECT_EQ(received.header.page_count, 1);
    // iaxmodem passes the caller's number (cidnumber) on as NMBR.
    EXPECT_EQ(received.header.phone_number, "5552000") << called->log();
    std::vector<std::string> pages = dcx_pages(received_file(2, received.handle));
    ASSERT_EQ(pages.size(), 1u);
    expect_same_pcx_page(m_dir.path(), 1, pages[0]);
}

// The far board has auto answer off: its modem rings, it shows the call
// ringing and leaves it; the caller's modem gives up (NO ANSWER) and the
// event goes back to the pending queue for a later try.
TEST_F(ModemBoards, AnUnansweredCallIsCantGetThroughAndDialledAgain)
{
    CasManager* caller = modem_board(1, 0, 1, 1, "&FS7=20");
    CasManager* called = modem_board(2, 1, 0);
    ASSERT_TRUE(caller && called);
    ASSERT_GT(send_fax(1, "5552001"), 0);
    select_board(0xCC);
    EXPECT_TRUE(action_within(2, 30)) << "the called board shows the ringing call" << called->log();
    EXPECT_TRUE(log_within(*caller, "no answer from 5552001; retry 1 of 1", 120)) << caller->log();
    EXPECT_EQ(wait_for_events(1, PENDING, 1, 5).size(), 1u);
    std::uint16_t received = 0, cx = 0;
    cas_queue_status(RECEIVED, received, cx);
    EXPECT_EQ(received, 0);
}

// Nobody picks up at the far modem, so the dial lasts: status requests are
// answered meanwhile, and an abort ends the dial at once, with the code an
// abort has on the exchange.
TEST_F(ModemBoards, AnAbortEndsADialAtOnceAndStatusIsAnsweredDuringIt)
{
    CasManager* board = modem_board(1, 0);
    CasManager* far_end = modem_board(2, 1, 0);
    ASSERT_TRUE(board && far_end);
    ASSERT_GT(send_fax(1, "5552001"), 0);
    ASSERT_TRUE(log_shows(*board, "dialling 5552001")) << board->log();
    std::this_thread::sleep_for(3s);
    select_board(0xCB);
    for (int i = 0; i < 3; ++i) {
        auto asked = std::chrono::steady_clock::now();
        EventStatusBytes bytes {};
        ASSERT_TRUE(cas_event_status(bytes).ok());
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s) << "a status request waited for the dial";
        EXPECT_EQ(decode_event_status(bytes).header.phone_number, "5552001");
        EXPECT_EQ(decode_hardware_status().current_action, 1) << "dialling";
        std::this_thread::sleep_for(500ms);
    }
    std::uint16_t logged = 0, cx = 0;
    cas_queue_status(LOG, logged, cx);
    ASSERT_EQ(logged, 0) << "the far end answered or the dial failed: " << board->log();

    auto aborted = std::chrono::steady_clock::now();
    ASSERT_TRUE(cas_abort_event().ok());
    QueuedEvent ended = wait_for_events(1, LOG, 1, 10).at(0);
    EXPECT_LT(std::chrono::steady_clock::now() - aborted, 3s) << board->log();
    EXPECT_EQ(ended.header.event_status, -static_cast<int>(cas_value(CasCode::user_canceled))) << board->log();
    EXPECT_FALSE(board->exited());
}

// The receiving efax is stopped in the middle of a page, hangs up, and its
// modem drops the call: the event ends as a dropped call does on the
// exchange, is not dialled again, and the board's next call goes through.
TEST_F(ModemBoards, AFarEndThatHangsUpMidPageFailsTheEventAndTheNextCallWorks)
{
    CasManager* board = modem_board(1, 0, 1, 1);
    ASSERT_TRUE(board);
    {
        auto efax = efax_receiving(1);
        ASSERT_GT(send_fax(1, "5552001", 2, 2000), 0);
        select_board(0xCB);
        ASSERT_TRUE(action_within(3, 90)) << board->log() << efax_log();
        std::this_thread::sleep_for(3s);
        efax->stop(SIGTERM);
        EXPECT_GE(efax->wait(30), 0) << efax_log();
    }
    QueuedEvent broken = wait_for_events(1, LOG, 1, 90).at(0);
    EXPECT_EQ(broken.header.event_status, -static_cast<int>(cas_value(CasCode::line_disconnected))) << board->log();
    EXPECT_EQ(wait_for_events(1, PENDING, 0, 1).size(), 0u) << "a broken call is not dialled again";
    EXPECT_FALSE(board->exited());

    // The modem is ready for the next call.
    std::this_thread::sleep_for(5s);
    auto efax = efax_receiving(1);
    ASSERT_GT(send_fax(1, "5552001"), 0);
    std::vector<QueuedEvent> logged = wait_for_events(1, LOG, 2, 240);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged.back().header.event_status, 0) << board->log() << efax_log();
    EXPECT_EQ(efax->wait(60), 0) << efax_log();
}

TEST_F(ModemBoards, ModemKilledMidCallFailsTheEventAndTheManagerServesOn)
{
    CasManager* board = modem_board(1, 0);
    ASSERT_TRUE(board);
    auto efax = efax_receiving(1);
    ASSERT_GT(send_fax(1, "5552001", 3, 2000), 0);
    // Into the pages: the hardware status says the board transmits.
    select_board(0xCB);
    ASSERT_TRUE(action_within(3, 60)) << board->log();
    std::this_thread::sleep_for(2s);
    m_modems.kill_modem(0);

    QueuedEvent logged = wait_for_events(1, LOG, 1, 60).at(0);
    EXPECT_EQ(logged.header.event_status, -0x040D) << board->log();
    EXPECT_TRUE(log_shows(*board, "went away")) << board->log();
    // The manager serves on, and shows the missing modem.
    EXPECT_FALSE(board->exited());
    EXPECT_EQ(decode_hardware_status().current_action, 7);
    EXPECT_EQ(decode_hardware_status().last_result, CasCode::none);
}

// A modem on a pty the test holds: it answers AT commands as a Class 1 modem
// does, ATD with `dial_reply`, or nothing at all when silent.
class PtyModem {
public:
    explicit PtyModem(const fs::path& link)
        : m_link(link)
    {
        plug_in();
    }
    ~PtyModem() { unplug(); }

    void plug_in()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(m_master);
        ::unlockpt(m_master);
        std::error_code ignored;
        fs::remove(m_link, ignored);
        fs::create_symlink(::ptsname(m_master), m_link);
        m_stop = false;
        m_thread = std::thread([this] { serve(); });
    }
    // The device vanishes, as an unplugged USB modem does.
    void unplug()
    {
        if (m_master < 0)
            return;
        m_stop = true;
        m_thread.join();
        ::close(m_master);
        m_master = -1;
        std::error_code ignored;
        fs::remove(m_link, ignored);
    }
    void set_silent(bool silent) { m_silent = silent; }
    void set_dial_reply(const std::string& reply)
    {
        std::lock_guard lock(m_mutex);
        m_dial_reply = reply;
    }
    int dials() const { return m_dials; }

private:
    void say(const std::string& text)
    {
        std::string framed = "\r\n" + text + "\r\n";
        [[maybe_unused]] ssize_t n = ::write(m_master, framed.data(), framed.size());
    }
    void serve()
    {
        std::string line;
        while (!m_stop) {
            pollfd fd { m_master, POLLIN, 0 };
            if (::poll(&fd, 1, 50) <= 0 || !(fd.revents & POLLIN))
                continue;
            char buffer[256];
            ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got <= 0) {
                std::this_thread::sleep_for(50ms);
                continue;
            }
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] != '\r') {
                    line += buffer[i];
                    continue;
                }
                std::string command = line;
                line.clear();
                if (m_silent)
                    continue;
                if (command == "AT+FCLASS=?")
                    say("0,1");
                else if (command == "AT+FTM=?" || command == "AT+FRM=?")
                    say("24,48,72,73,74,96,97,98,121,122,145,146");
                if (command.rfind("ATD", 0) == 0) {
                    ++m_dials;
                    std::lock_guard lock(m_mutex);
                    say(m_dial_reply);
                } else {
                    say("OK");
                }
            }
        }
    }

    fs::path m_link;
    int m_master = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_silent { false };
    std::atomic<int> m_dials { 0 };
    std::mutex m_mutex;
    std::string m_dial_reply = "BUSY";
};

// Boards on a modem the test plays: no line time, and every fault on demand.
class PtyModemBoard : public ModemTest {
protected:
    void SetUp() override
    {
        REQUIRE_PREREQUISITE(is_root() || ::access(DEFAULT_LOCK_DIRECTORY, W_OK) == 0,
                             "the UUCP lock directory is not writable");
        m_device = m_dir / "ttyFAX";
        m_modem = std::make_unique<PtyModem>(m_device);
    }
    void TearDown() override
    {
        m_boards.clear();
        m_modem.reset();
    }

    // Board 1 on the modem for numbers that begin with 9, on the exchange
    // as 5551001 for the rest.
    CasManager* board(int retries = 0)
    {
        fs::path cas = m_dir / "board1";
        fs::create_directories(cas);
        write_file(cas / "SETTINGS", "modem_device = " + m_device.string() + "\nmodem_flow = none\n");
        ManagerConfig config;
        config.ring_count = 1;
        config.dial_retries = static_cast<std::uint8_t>(retries);
        return start_board(1, config, { "-n", "5551001" }, "9 modem\n");
    }

    int send_to(const std::string& number) { return send_fax(1, number, 1, 400, TRANSFER_FAX_STANDARD); }

    std::string lock_path() const { return uucp_lock_path(DEFAULT_LOCK_DIRECTORY, m_device.string()); }

    static long cpu_ticks(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::stol(field);
            if (i == 15)
                stime = std::stol(field);
        }
        return utime + stime;
    }

    fs::path m_device;
    std::unique_ptr<PtyModem> m_modem;
};

TEST_F(PtyModemBoard, EachDialResultEndsInTheCasCodeOfTheExchange)
{
    CasManager* manager = board();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(log_shows(*manager, "ready: Class 1")) << manager->log();
    struct Case {
        const char* reply;  // what the modem answers ATD with
        int status;         // the logged event's status
        const char* log;    // in the manager's log
    };
    const Case cases[] = {
        { "BUSY", CANT_GET_THROUGH, "9555 busy" },
        { "NO ANSWER", CANT_GET_THROUGH, "no answer from 9555" },
        { "NO CARRIER", CANT_GET_THROUGH, "no fax answers at 9555" },
        { "NO DIALTONE", -0x040A, "no dial tone on modem" },
        { "ERROR", -0x040D, "refused to dial" },
        // Garbage first, then a result: the garbage is dropped, not logged raw.
        { "\x1b[2J\x01\xff+++ATH\r\nBUSY", CANT_GET_THROUGH, "9555 busy" },
    };
    std::size_t done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        m_modem->set_dial_reply(c.reply);
        ASSERT_GT(send_to("9555"), 0);
        std::vector<QueuedEvent> logged = wait_for_events(1, LOG, ++done, 30);
        ASSERT_EQ(logged.size(), done);
        EXPECT_EQ(logged.back().header.event_status, c.status) << manager->log();
        EXPECT_TRUE(log_shows(*manager, c.log)) << manager->log();
    }
    EXPECT_EQ(manager->log().find("\x1b[2J"), std::string::npos) << "modem output reached the log raw";
    // A number the dial plan keeps local never touches the modem.
    int dials = m_modem->dials();
    ASSERT_GT(send_to("5551212"), 0);
    EXPECT_EQ(wait_for_events(1, LOG, done + 1, 30).back().header.event_status, CANT_GET_THROUGH);
    EXPECT_EQ(m_modem->dials(), dials);
}

TEST_F(PtyModemBoard, AModemThatDoesNotAnswerIsShownAndItsEventsWait)
{
    m_modem->set_silent(true);
    CasManager* manager = board();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(log_within(*manager, m_device.string() + ": does not answer AT", 30)) << manager->log();
    select_board(0xCB);
    EXPECT_EQ(decode_hardware_status().current_action, 7) << "the line shows as disconnected";
    ASSERT_GT(send_to("9555"), 0);
    std::this_thread::sleep_for(4s);
    EXPECT_EQ(wait_for_events(1, PENDING, 1, 1).size(), 1u) << manager->log();
    std::uint16_t logged = 0, cx = 0;
    cas_queue_status(LOG, logged, cx);
    EXPECT_EQ(logged, 0);
    EXPECT_EQ(m_modem->dials(), 0);
}

TEST_F(PtyModemBoard, AnUnpluggedModemIsOpenedAgainWhenItIsBackWithoutABusyLoop)
{
    CasManager* manager = board();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(log_shows(*manager, "ready: Class 1")) << manager->log();
    m_modem->unplug();
    EXPECT_TRUE(log_shows(*manager, "went away")) << manager->log();
    long before = cpu_ticks(manager->pid());
    std::this_thread::sleep_for(8s);
    long spent = cpu_ticks(manager->pid()) - before;
    EXPECT_LT(spent, sysconf(_SC_CLK_TCK) / 5) << "CPU ticks in 8 s without the modem";
    ASSERT_GT(send_to("9555"), 0);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(wait_for_events(1, PENDING, 1, 1).size(), 1u) << "the event waits for the modem";

    m_modem->set_dial_reply("BUSY");
    m_modem->plug_in();
    // Back within the reopening interval, and the waiting event is dialled.
    QueuedEvent logged = wait_for_events(1, LOG, 1, 20).at(0);
    EXPECT_EQ(logged.header.event_status, CANT_GET_THROUGH) << manager->log();
    EXPECT_EQ(m_modem->dials(), 1);
    EXPECT_FALSE(manager->exited());
}

// The modem is missing: its event waits, and a fax to a board on the
// exchange queued behind it goes out meanwhile. Once the modem is back the
// waiting event is dialled.
TEST_F(PtyModemBoard, AnEventForAMissingModemHoldsUpNoOther)
{
    m_modem->unplug();
    CasManager* manager = board();
    ManagerConfig answering;
    answering.ring_count = 1;
    CasManager* other = start_board(2, answering, { "-n", "5551002" });
    ASSERT_TRUE(manager && other);
    ASSERT_TRUE(log_shows(*manager, m_device.string())) << manager->log();
    int waiting = send_to("9555");
    ASSERT_GT(waiting, 0);
    std::this_thread::sleep_for(2s);  // due, and passed over
    int local = send_to("5551002");
    ASSERT_GT(local, 0);

    QueuedEvent sent = wait_for_events(1, LOG, 1, 60).at(0);
    EXPECT_EQ(sent.handle, local) << manager->log();
    EXPECT_EQ(sent.header.event_status, 0) << manager->log() << other->log();
    EXPECT_EQ(wait_for_events(2, RECEIVED, 1, 10).size(), 1u) << other->log();
    std::vector<QueuedEvent> pending = wait_for_events(1, PENDING, 1, 1);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].handle, waiting);
    EXPECT_EQ(m_modem->dials(), 0);

    m_modem->set_dial_reply("BUSY");
    m_modem->plug_in();
    std::vector<QueuedEvent> logged = wait_for_events(1, LOG, 2, 20);
    ASSERT_EQ(logged.size(), 2u) << manager->log();
    EXPECT_EQ(logged.back().handle, waiting);
    EXPECT_EQ(logged.back().header.event_status, CANT_GET_THROUGH) << manager->log();
    EXPECT_EQ(m_modem->dials(), 1);
}

// A modem that stops answering while idle (its device still there) is found
// by the idle check without a call: logged once, shown as out of order, and
// opened again once it answers. The idle board costs next to no CPU.
TEST_F(PtyModemBoard, AnIdleModemThatFallsSilentIsFoundAndOpenedAgain)
{
    CasManager* manager = board();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(log_shows(*manager, "ready: Class 1")) << manager->log();
    long before = cpu_ticks(manager->pid());
    m_modem->set_silent(true);
    std::string fault = m_device.string() + ": does not answer AT";
    EXPECT_TRUE(log_within(*manager, fault, 90)) << manager->log();
    long spent = cpu_ticks(manager->pid()) - before;
    EXPECT_LT(spent, sysconf(_SC_CLK_TCK) / 2) << "CPU ticks while idle";
    select_board(0xCB);
    EXPECT_EQ(decode_hardware_status().current_action, 7) << "the line shows as disconnected";
    ASSERT_GT(send_to("9555"), 0);

    m_modem->set_silent(false);
    m_modem->set_dial_reply("BUSY");
    QueuedEvent logged = wait_for_events(1, LOG, 1, 45).at(0);
    EXPECT_EQ(logged.header.event_status, CANT_GET_THROUGH) << manager->log();
    std::string log = manager->log();
    std::size_t first = log.find(fault);
    EXPECT_EQ(log.find(fault, first + 1), std::string::npos) << "the fault is logged once: " << log;
    EXPECT_EQ(m_modem->dials(), 1);
}

TEST_F(PtyModemBoard, AStaleLockIsTakenOverAndALiveOneIsLeftAlone)
{
    // A lock of a program that is alive: left alone, and the log says so.
    pid_t holder = ::fork();
    if (holder == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(holder, 0);
    char pid_text[16];
    std::snprintf(pid_text, sizeof pid_text, "%10d\n", holder);
    write_file(lock_path(), pid_text);
    CasManager* manager = board();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(log_shows(*manager, "in use by another program")) << manager->log();
    EXPECT_EQ(read_file(lock_path()), pid_text) << "the live lock was stolen";

    // Its program ends: the lock is stale now, and taken over at the next try.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(log_within(*manager, "ready: Class 1", 20)) << manager->log();
    EXPECT_EQ(std::stoi(read_file(lock_path())), manager->pid());
    manager->stop();
    EXPECT_FALSE(fs::exists(lock_path())) << "the lock goes with the manager";
}

} // namespace
