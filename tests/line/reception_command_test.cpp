// The reception command end to end: two managers on the exchange, board 2
// with a SETTINGS file that names a shell script of the test's own; faxes
// and file transfers sent from board 1 with kssend. The script records what
// it was given; variants fail, hang or are missing.
#include "cas.h"
#include "config.h"
#include "manager.h"
#include "process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::uint8_t RECEIVED = 1;

// What one run of the recording script saw.
struct Report {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
};

// Writes its arguments and KESTRO_ variables to report.HANDLE.PID (renamed
// into place when whole), says something on both outputs, then behaves as
// MODE says: "exit" ends with status 3, "hang" waits for a child that sleeps.
constexpr const char* RECORDING_SCRIPT = R"SCRIPT(#!/bin/sh
dir=$(dirname "$0")
{
  for word in "$@"; do printf 'arg=%s\n' "$word"; done
  env | grep '^KESTRO_' | sort
} > "$dir/report.tmp.$$"
mv "$dir/report.tmp.$$" "$dir/report.$KESTRO_HANDLE.$$"
echo "mailed fax $KESTRO_HANDLE"
printf 'warning \033[2J\033]0;owned\007 from \r%s\n' "$5" >&2
case "$(cat "$dir/mode")" in
exit) exit 3 ;;
hang) sleep 1000 & echo $! > "$dir/sleeper.$KESTRO_HANDLE"; wait ;;
esac
exit 0
)SCRIPT";

class ReceptionCommandTest : public ::testing::Test {
protected:
    // Board 1 (555-1001, station ID as given) and board 2 (555-1002, its
    // reception command and time limit in SETTINGS), both answering on the first ring.
    void start_boards(const std::string& settings, const std::string& station_id = "BOARD 1",
                      std::vector<std::string> sender_options = {})
    {
        write_file(m_dir / "record.sh", RECORDING_SCRIPT);
        fs::permissions(m_dir / "record.sh", fs::perms::owner_all);
        set_mode("record");
        for (int number : { 1, 2 }) {
            fs::path cas = m_dir / ("board" + std::to_string(number));
            fs::create_directories(cas);
            ManagerConfig config;
            config.ring_count = 1;
            config.dial_retries = 0;
            config.ccitt_id = number == 1 ? station_id : "BOARD 2";
            ConfigBlock block = encode_config(config);
            write_file(cas / "CASMGR.CFG", std::string(block.begin(), block.end()));
            std::vector<std::string> args { "-n", "555-100" + std::to_string(number) };
            if (number == 1)
                args.insert(args.end(), sender_options.begin(), sender_options.end());
            if (number == 2) {
                write_file(cas / "SETTINGS", settings);
                fs::permissions(cas / "SETTINGS", fs::perms::owner_read | fs::perms::owner_write);
            }
            m_boards.push_back(std::make_unique<CasManager>(number, cas, args));
            ASSERT_TRUE(m_boards.back()->start()) << m_boards.back()->log();
        }
    }

    std::string settings_for(const std::string& program, int seconds = 60)
    {
        return "# the test's reception command\nreception_command = " + program
            + "\nreception_command_timeout = " + std::to_string(seconds) + "\n";
    }

    void set_mode(const std::string& mode) { write_file(m_dir / "mode", mode); }

    CasManager& receiver() { return *m_boards.at(1); }

    // kssend on board 1: documents to board 2, no cover page, no headers.
    void send(std::vector<std::string> documents, std::vector<std::string> options = {})
    {
        std::vector<std::string> args = std::move(documents);
        args.push_back("555-1002");
        for (const char* option : { "-k", "-h", "-q", "-b", "1" })
            args.push_back(option);
        args.insert(args.end(), options.begin(), options.end());
        RunResult sent = run("kssend", args);
        ASSERT_EQ(sent.code, 0) << sent.out << sent.err;
    }

    fs::path pcx_page(const std::string& name, const std::string& text)
    {
        fs::path pcx = m_dir / (name + ".pcx");
        RunResult made = run("/bin/sh", { "-c", "pbmtext -builtin fixed '" + text
                                                    + "' | pnmpad -white -width 1728 -height 800 -left 100 -top 100"
                                                      " | ppmtopcx > " + pcx.string() + " 2>/dev/null" });
        EXPECT_EQ(made.code, 0) << made.err;
        return pcx;
    }

    // The reports written so far, by file name.
    std::map<std::string, Report> reports()
    {
        std::map<std::string, Report> found;
        for (const auto& entry : fs::directory_iterator(m_dir.path())) {
            std::string name = entry.path().filename().string();
            if (name.rfind("report.", 0) != 0 || name.rfind("report.tmp", 0) == 0)
                continue;
            Report report;
            std::istringstream lines(read_file(entry.path()));
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("arg=", 0) == 0)
                    report.args.push_back(line.substr(4));
                else if (auto equals = line.find('='); equals != std::string::npos)
                    report.env[line.substr(0, equals)] = line.substr(equals + 1);
            }
            found[name] = report;
        }
        return found;
    }

    // Waits up to `limit` for `count` reports.
    std::vector<Report> wait_for_reports(std::size_t count, std::chrono::seconds limit = 60s)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        std::map<std::string, Report> found;
        while ((found = reports()).size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        EXPECT_EQ(found.size(), count) << receiver().log();
        std::vector<Report> list;
        for (auto& [name, report] : found)
            list.push_back(report);
        return list;
    }

    static std::uint16_t received_count()
    {
        select_board(0xCC);
        std::uint16_t count = 0, unused = 0;
        cas_queue_status(RECEIVED, count, unused);
        return count;
    }

    // Waits up to `limit` for the receive queue of board 2 to hold `count` events.
    static bool wait_for_received(std::uint16_t count, std::chrono::seconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (received_count() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        return received_count() >= count;
    }

    bool log_shows(const std::string& text, std::chrono::seconds limit = 30s)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (receiver().log().find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        return receiver().log().find(text) != std::string::npos;
    }

    RunDirectory m_run;
    TempDir m_dir;
    std::vector<std::unique_ptr<CasManager>> m_boards;
};

// The six arguments, checked against the environment that repeats them.
void expect_arguments(Report report, const std::vector<std::string>& expected, const std::string& kind)
{
    ASSERT_GE(report.args.size(), 6u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!expected[i].empty()) {
            EXPECT_EQ(report.args[i], expected[i]) << "argument " << i + 1;
        }
    }
    const char* names[] = { "KESTRO_FILE", "KESTRO_HANDLE", "KESTRO_STATUS", "KESTRO_PAGES", "KESTRO_STATION_ID",
                            "KESTRO_CALLER" };
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(report.env[names[i]], report.args[i]) << names[i];
    EXPECT_EQ(report.env["KESTRO_KIND"], kind);
    EXPECT_EQ(report.env["KESTRO_BOARD"], "2");
}

} // namespace

TEST_F(ReceptionCommandTest, AFaxAndAFileTransferRunTheCommandWithWhatWasStored)
{
    start_boards(settings_for((m_dir / "record.sh").string()));
    send({ pcx_page("one", "Page one").string(), pcx_page("two", "Page two").string() });
    std::vector<Report> fax = wait_for_reports(1);
    ASSERT_EQ(fax.size(), 1u);
    const Report& report = fax[0];
    expect_arguments(report, { "", "", "0000", "2", "BOARD 1", "5551001" }, "fax");
    EXPECT_EQ(report.args.size(), 6u);
    EXPECT_EQ(fs::path(report.args[0]).parent_path(), receiver().cas_directory() / "RECEIVED");
    EXPECT_TRUE(fs::is_regular_file(report.args[0]));
    EXPECT_NE(report.args[1], "0000");
    EXPECT_TRUE(log_shows("event " + report.args[1] + ": reception command exited with status 0"));
    EXPECT_TRUE(log_shows("event " + report.args[1] + ": reception command: mailed fax " + report.args[1]));
    EXPECT_EQ(received_count(), 1) << "the fax stays in the receive queue";

    // Two files in one transfer: the first as the file, the second after the six.
    write_file(m_dir / "orders.txt", "3 pallets\n");
    write_file(m_dir / "prices.csv", "item,price\n");
    send({ (m_dir / "orders.txt").string(), (m_dir / "prices.csv").string() }, { "-2" });
    std::vector<Report> both = wait_for_reports(2);
    ASSERT_EQ(both.size(), 2u);
    const Report& files = both[0].env["KESTRO_KIND"] == "files" ? both[0] : both[1];
    expect_arguments(files, { "", "", "0000", "0", "", "5551001" }, "files");
    ASSERT_EQ(files.args.size(), 7u);
    EXPECT_EQ(read_file(files.args[0]), "3 pallets\n");
    EXPECT_EQ(read_file(files.args[6]), "item,price\n");
    EXPECT_TRUE(wait_for_received(2, 5s));
}

TEST_F(ReceptionCommandTest, ACallCutAfterTheFirstPageReportsThePageAndTheError)
{
    // The sender paces its call in real time, so there is a call to cut.
    start_boards(settings_for((m_dir / "record.sh").string()), "BOARD 1", { "-r" });
    send({ pcx_page("one", "Page one").string(), pcx_page("two", "Page two").string() });
    select_board(0xCC);
    std::array<std::uint8_t, 511> status {};
    bool first_page = false;
    for (int i = 0; i < 6000 && !first_page; ++i) {
        std::this_thread::sleep_for(10ms);
        first_page = cas_event_status(status).value() >= 0 && (status[127] | status[128] << 8) >= 1;
    }
    ASSERT_TRUE(first_page) << receiver().log();
    RunResult aborted = run("ksabort", { "-b", "1", "-q" });
    std::vector<Report> cut = wait_for_reports(1);
    ASSERT_EQ(cut.size(), 1u);
    expect_arguments(cut[0], { "", "", "0284", "1", "BOARD 1", "5551001" }, "fax");
    EXPECT_TRUE(fs::is_regular_file(cut[0].args[0]));
    EXPECT_EQ(received_count(), 1);
}

// A command that fails, hangs past its limit or does not exist loses no fax
// and holds up no call: the second fax, sent while the first command runs
// (or has failed), is answered and stored at once.
TEST_F(ReceptionCommandTest, AFailingHangingOrMissingCommandLosesNothingAndDelaysNoCall)
{
    struct Case {
        const char* name;
        const char* mode;
        bool missing;
        int timeout;
        const char* logged;
    };
    const Case cases[] = {
        { "exits 3", "exit", false, 60, "reception command exited with status 3" },
        { "hangs", "hang", false, 8, "reception command killed after 8 s, its time limit" },
        { "missing", "record", true, 60, "not started: No such file or directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path program = c.missing ? m_dir / "no-such-program" : m_dir / "record.sh";
        start_boards(settings_for(program.string(), c.timeout));
        set_mode(c.mode);
        send({ pcx_page("one", "First fax").string() });
        ASSERT_TRUE(log_shows(c.missing ? "not started" : "reception command started")) << receiver().log();
        auto second_sent = std::chrono::steady_clock::now();
        send({ pcx_page("two", "Second fax").string() });
        EXPECT_TRUE(wait_for_received(2, 20s)) << receiver().log();
        EXPECT_LT(std::chrono::steady_clock::now() - second_sent, 6s) << "the second call waited";
        if (std::string(c.mode) == "hang") {
            EXPECT_EQ(receiver().log().find("killed after"), std::string::npos) << "answered while it hung";
        }
        EXPECT_TRUE(log_shows(c.logged, 30s)) << receiver().log();

        // Nothing of the program's output reaches the log raw.
        std::string log = receiver().log();
        EXPECT_EQ(log.find('\033'), std::string::npos);
        EXPECT_EQ(log.find('\r'), std::string::npos);
        EXPECT_EQ(log.find('\007'), std::string::npos);
        if (!c.missing) {
            EXPECT_NE(log.find("reception command: warning ?[2J?]0;owned? from ?BOARD 1"), std::string::npos) << log;
        }
        // The time limit ends the program's whole session, its children too.
        for (const auto& entry : fs::directory_iterator(m_dir.path()))
            if (entry.path().filename().string().rfind("sleeper.", 0) == 0) {
                pid_t sleeper = std::stoi(read_file(entry.path()));
                for (int i = 0; i < 200 && ::kill(sleeper, 0) == 0; ++i)
                    std::this_thread::sleep_for(10ms);
                EXPECT_NE(::kill(sleeper, 0), 0) << "the sleeping child outlived the limit";
                fs::remove(entry.path());
            }
        EXPECT_EQ(received_count(), 2);
        for (auto& board : m_boards)
            board->stop();
        m_boards.clear();
        fs::remove_all(m_dir / "board1");
        fs::remove_all(m_dir / "board2");
        for (const auto& [name, report] : reports())
            fs::remove(m_dir / name);
    }
}

// The remote station's ID reaches the program and the log only as printable text.
TEST_F(ReceptionCommandTest, AStationIdWithControlCharactersIsCleaned)
{
    start_boards(settings_for((m_dir / "record.sh").string()), "\033[2J\rEVIL\n");
    send({ pcx_page("one", "Page one").string() });
    std::vector<Report> got = wait_for_reports(1);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_GE(got[0].args.size(), 6u);
    for (char c : got[0].args[4])
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << "control character in the station ID";
    EXPECT_NE(got[0].args[4].find("EVIL"), std::string::npos) << got[0].args[4];
    EXPECT_EQ(got[0].env["KESTRO_STATION_ID"], got[0].args[4]);
}
