// KSABORT, KSSTAT, KSANS and KSLOG run against a real manager.
#include "bytes.h"
#include "cas.h"
#include "manager.h"
#include "process.h"
#include "seed.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The output a tool prints on stdout when no manager serves the selected board: a leading line
// feed and a bell before the text.
const std::string NO_BOARD = "\n\aError: No fax board found (or invalid board number selected)\n";

// The banner each tool writes to stderr. For example, banner("KSAbort") gives "\nKSAbort.exe -
// Kestro v5.2\n\n".
std::string banner(const char* name)
{
    return std::string("\n") + name + ".exe - Kestro v5.2\n\n";
}

// A manager on board 1 in a fresh CAS directory, seeded or configured first.
class BoardToolsTest : public ::testing::Test {
protected:
    fs::path cas() const { return m_dir / "CAS"; }

    void start()
    {
        // The manager runs on board 1 with the "-H" switch. Its log is shown when start fails.
        m_manager = std::make_unique<CasManager>(1, cas(), std::vector<std::string> { "-H" });
        ASSERT_TRUE(m_manager->start()) << m_manager->log();
    }

    // Seeded events are written straight into the CAS directory, so this runs before start().
    // Handles are consecutive from first_handle; seed(2, 3, 0x20) gives 0x20, 0x21 and 0x22. Queue
    // 0 events are waiting and all others are complete.
    void seed(std::uint8_t queue, int count, std::uint16_t first_handle)
    {
        for (int i = 0; i < count; ++i) {
            SeedEvent event;
            event.queue = queue;
            event.handle = static_cast<std::uint16_t>(first_handle + i);
            event.header.event_status = queue == 0 ? STATUS_WAITING : STATUS_COMPLETE;
            seed_event(cas(), event);
        }
    }

    // CASMGR.CFG in the manager's layout, with a board kind byte and texts.
    void configure(char kind, const std::string& sender = "", const std::string& csid = "",
                   const std::string& logo = "")
    {
        // The block is zero filled, so any text left out reads as empty. Sender starts at 4, CSID
        // at 36 and logo at 57, ahead of the kind byte at 71.
        std::string config(576, '\0');
        config.replace(0, 4, "KCF1");
        config.replace(4, sender.size(), sender);
        config.replace(36, csid.size(), csid);
        config.replace(57, logo.size(), logo);
        config[71] = kind;
        // Byte 574 holds the log-entry limit, the value that KSLOG reads and rewrites.
        config[574] = 100;
        // The directory is created here because the manager has not started yet.
        fs::create_directories(cas());
        write_file(cas() / "CASMGR.CFG", config);
    }

    RunDirectory m_run;
    TempDir m_dir;
    // Declared after m_dir, so it is destroyed before the temporary directory is removed.
    std::unique_ptr<CasManager> m_manager;
};

// --- KSABORT ---------------------------------------------------------------

TEST_F(BoardToolsTest, AbortWithNothingRunningReportsTheManagersAnswer)
{
    start();
    // Without -q, the banner goes to stderr while the manager's error goes to stdout, with exit
    // code 1.
    RunResult result = run("ksabort", {});
    EXPECT_EQ(result.out, "CAS Error: \a0202 Event not found (bad event handle)\n");
    EXPECT_EQ(result.err, banner("KSAbort"));
    EXPECT_EQ(result.code, 1);

    // -q suppresses only the banner. The error text is unchanged.
    result = run("ksabort", { "-q" });
    EXPECT_EQ(result.out, "CAS Error: \a0202 Event not found (bad event handle)\n");
    EXPECT_EQ(result.err, "");

    fs::path output = m_dir / "abort.txt";
    // An absolute path begins with the switch character, so it is joined.
    result = run("ksabort", { "-o" + output.string(), "-q" });
    EXPECT_EQ(result.out, "");
    // With -o, the message goes to the file and stdout stays empty.
    EXPECT_EQ(read_file(output), "CAS Error: \a0202 Event not found (bad event handle)\n");
}

TEST_F(BoardToolsTest, ToolsWithoutAManagerEndWithTheInstallCheckError)
{
    start();
    for (const char* tool : { "ksabort", "ksstat", "ksans" }) {
        SCOPED_TRACE(tool);
        // Board 2 has no manager in this test, so each tool exits with 250.
        RunResult result = run(tool, { "-b", "2" });
        EXPECT_EQ(result.out, NO_BOARD);
        EXPECT_EQ(result.code, 250);
    }
    m_manager->stop();
    // KSLOG is checked after the manager stops. It prints no prompt, so the answer on stdin is
    // never used.
    RunResult result = run("kslog", {}, "100\n");
    EXPECT_EQ(result.out, NO_BOARD);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.code, 250);
}

TEST_F(BoardToolsTest, HelpScreens)
{
    // Only the first line and the closing lines of each help screen are compared. Every help
    // request exits with 255 and still writes the banner, even with -q after "/?".
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        const char* name;
        const char* first_line;
        const char* last_lines;
    } cases[] = {
        { "ksabort", { "?" }, "KSAbort", "Cancels the currently sending or receiving transmission.\n",
          "   -b n     select fax board 'n' (1,2,...,8).\n\n" },
        { "ksstat", { "-?" }, "KSStat", "Displays the hardware status of the fax board\n",
          "Options:\n   -b n      select fax board n (1,2,...8).\n" },
        { "ksans", { "/?", "-q" }, "KSAns", "Turns the fax board auto answer mode ON or OFF\n",
          "   -b n     select fax board 'n' (1,2,...,8).\n\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        RunResult result = run(c.tool, c.args);
        EXPECT_EQ(result.code, 255);
        EXPECT_EQ(result.err, banner(c.name));
        EXPECT_TRUE(result.out.starts_with(c.first_line)) << result.out;
        EXPECT_TRUE(result.out.ends_with(c.last_lines)) << result.out;
    }
}

// --- KSSTAT ----------------------------------------------------------------

TEST_F(BoardToolsTest, StatusBoxShowsQueueCountsAndSettings)
{
    // Kind 'B' is shown as SatisFAXtion. The seeds give 2 pending events (queue 0), 1 received
    // (queue 1) and 3 logged (queue 2).
    configure('B', "Accounts", "+1 555 0100", "LOGO.PCX");
    seed(0, 2, 1);
    seed(1, 1, 0x10);
    seed(2, 3, 0x20);
    start();
    // Setting ring 2 turns the auto answer row ON. KSAns exits with the ring number.
    ASSERT_EQ(run("ksans", { "2", "-q" }).code, 2);

    RunResult result = run("ksstat", {});
    // Each value is padded to the fixed width of the right-hand column, so the whole box is
    // compared byte for byte.
    const std::string sep = "├─────────────────────────┼───────────────────────────────────────────────────┤\n";
    std::string expected = "                              FAX BOARD #1 STATUS\n"
                           "┌─────────────────────────┬───────────────────────────────────────────────────┐\n"
                           "│ Fax board type          │ SatisFAXtion                                      │\n"
        + sep
        + "│ # of Events PENDING     │   2                                               │\n" + sep
        + "│ # of Events RECEIVED    │   1                                               │\n" + sep
        + "│ # of Events LOGGED      │   3                                               │\n" + sep
        + "│ CAS software version    │ 1. 2                                              │\n" + sep
        + "│ Default Logo File       │ LOGO.PCX                                          │\n" + sep
        + "│ Default sender name     │ Accounts                                          │\n" + sep
        + "│ CCITT Identification    │ +1 555 0100                                       │\n" + sep
        + "│ Auto Answer Status      │ ON                                                │\n"
          "└─────────────────────────┴───────────────────────────────────────────────────┘\n\n";
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, banner("KSStat"));
    EXPECT_EQ(result.code, 0);
}

TEST_F(BoardToolsTest, StatusNamesEachBoardKind)
{
    struct Case {
        char kind;
        const char* row;
    } cases[] = {
        { 'A', "│ Fax board type          │ Connection CoProcessor                            │\n" },
        { 'C', "│ Fax board type          │ Net SatisFAXtion node                             │\n" },
        { 'D', "│ Fax board type          │ SatisFAXtion 400                                  │\n" },
        { 'E', "│ Fax board type          │ unknown board type                                │\n" },
    };
    // Each kind restarts the manager after rewriting CASMGR.CFG. Kind 'E' falls through to
    // "unknown board type". With no KSAns call, auto answer stays OFF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        configure(c.kind);
        start();
        RunResult result = run("ksstat", {});
        EXPECT_NE(result.out.find(c.row), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("│ Auto Answer Status      │ OFF "), std::string::npos);
        m_manager->stop();
    }
}

TEST_F(BoardToolsTest, StatusKnowsOnlyTheBoardOption)
{
    start();
    // KSStat takes only -b. Any other option ends with 250, and the message echoes the option
    // letter.
    for (const char* option : { "-q", "-o" }) {
        SCOPED_TRACE(option);
        RunResult result = run("ksstat", { option });
        EXPECT_EQ(result.out, std::string("\n\aError: Unknown option (or wrong Kestro version) [-") + option[1] + "]\n");
        EXPECT_EQ(result.code, 250);
    }
    // The upper-case switch with its number joined on is accepted.
    EXPECT_EQ(run("ksstat", { "-B1" }).code, 0);
}

// --- KSANS -----------------------------------------------------------------

TEST_F(BoardToolsTest, AutoAnswerSetAndQuery)
{
    // The cases run in order against one manager, so each case sees the ring setting the previous
    // one left. The exit code is the ring in force, or 0 when disabled. A non-numeric argument
    // such as "x" only queries. "4x" takes its leading digits. "300" becomes 300 − 256 = 44.
    start();
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int code;
    } cases[] = {
        { {}, "FAX board 1 auto answer is currently disabled\n", 0 },
        { { "2" }, "FAX board 1 will auto answer on ring 2\n", 2 },
        { {}, "FAX board 1 will auto answer on ring number 2\n", 2 },
        { { "x" }, "FAX board 1 will auto answer on ring number 2\n", 2 },
        { { "4x" }, "FAX board 1 will auto answer on ring 4\n", 4 },
        { { "300" }, "FAX board 1 will auto answer on ring 44\n", 44 },
        { { "0" }, "FAX board 1 auto answer disabled\n", 0 },
        { { "3", "-q" }, "FAX board 1 will auto answer on ring 3\n", 3 },
        { { "-q", "5" }, "FAX board 1 will auto answer on ring number 3\n", 3 },  // option string q5
        { { "-1" }, "\n\aError: Unknown option (or wrong Kestro version) [-1]\n", 250 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        RunResult result = run("ksans", c.args);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.code, c.code);
    }
    // The banner goes to stderr even for a plain query.
    EXPECT_EQ(run("ksans", {}).err, banner("KSAns"));
}

TEST_F(BoardToolsTest, AutoAnswerNamesTheSelectedBoard)
{
    start();
    // A second manager serves board 2 from its own CAS directory. Setting its ring leaves board 1
    // disabled.
    CasManager second(2, m_dir / "CAS2", { "-H" });
    ASSERT_TRUE(second.start()) << second.log();
    RunResult result = run("ksans", { "6", "-b", "2" });
    EXPECT_EQ(result.out, "FAX board 2 will auto answer on ring 6\n");
    EXPECT_EQ(result.code, 6);
    // The joined form "-b2" selects the board as well, and queries the ring just set.
    EXPECT_EQ(run("ksans", { "-b2" }).out, "FAX board 2 will auto answer on ring number 6\n");
    EXPECT_EQ(run("ksans", {}).out, "FAX board 1 auto answer is currently disabled\n");
    EXPECT_EQ(second.stop(), 0);
}

// --- KSLOG -----------------------------------------------------------------

class LogSizeTest : public BoardToolsTest {
protected:
    void SetUp() override
    {
        // 600 bytes: the block, with a limit of 150, and 24 bytes after it.
        original = std::string(576, '\0');
        original.replace(0, 4, "KCF1");
        original[71] = 'B';
        // 150 fits in the low byte, so byte 575 stays zero.
        original[574] = static_cast<char>(150);
        // The tail 'a' to 'x' shows whether a rewrite keeps the bytes after the block.
        for (int i = 0; i < 24; ++i)
            original += static_cast<char>('a' + i);
        fs::create_directories(cas());
        write_file(config(), original);
        // The manager starts only after the file exists, so it reads this block.
        start();
    }

    fs::path config() const { return cas() / "CASMGR.CFG"; }

    std::string original;
    // The number in the prompt comes from the file's current limit.
    const std::string prompt = "\nYour CASMGR is currently configured to allow 150 log entries\n"
                               "\nEnter new number (100 or more, ENTER to leave unchanged): ";
};

TEST_F(LogSizeTest, AnswersThatLeaveTheLimitAlone)
{
    // An empty line, end of input, a value below 100, letters and a negative number all leave the
    // file byte for byte unchanged and exit 0. Extra arguments are ignored.
    for (const char* answer : { "\n", "", "99\n", "abc\n", "-50\n" }) {
        SCOPED_TRACE(answer);
        RunResult result = run("kslog", { "ignored", "-x" }, answer);
        EXPECT_EQ(result.out, prompt);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(read_file(config()), original);
    }
}

TEST_F(LogSizeTest, ANewLimitReplacesTheFileKeepingItsTail)
{
    // 100 is the least limit accepted.
    RunResult result = run("kslog", {}, "100\n");
    EXPECT_EQ(result.out, prompt + "Number changed to 100. You MUST reboot to activate the change\n");
    EXPECT_EQ(result.code, 0);
    std::string expected = original;
    expected[574] = 100;
    EXPECT_EQ(read_file(config()), expected);

    // Only three characters are taken; the manager reads the limit at start.
    result = run("kslog", {}, "1234\n");
    EXPECT_NE(result.out.find("allow 100 log entries"), std::string::npos);
    // "1234" is cut to its first three characters, 123.
    EXPECT_NE(result.out.find("Number changed to 123."), std::string::npos);
    std::string stored = read_file(config());
    // The limit is read as a 16-bit value from bytes 574 and 575.
    EXPECT_EQ(get_i16(std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()), 574), 123);
    EXPECT_EQ(stored.substr(576), original.substr(576));
    // The rewrite leaves no ".tmp-" entry in the CAS directory.
    for (const auto& entry : fs::directory_iterator(cas()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp-")) << entry.path();
}

TEST_F(LogSizeTest, AutoAnswerSettingKeepsTheNewLimitAndTheTail)
{
    // KSAns runs after KSLOG has changed the limit. Its own write must keep the 250, the 600-byte
    // size and the tail.
    ASSERT_EQ(run("kslog", {}, "250\n").code, 0);
    ASSERT_EQ(run("ksans", { "3" }).code, 3);
    std::string stored = read_file(config());
    ASSERT_EQ(stored.size(), original.size());
    EXPECT_EQ(get_i16(std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()), 574), 250);
    // Byte 70 holds the auto answer ring count that KSAns wrote.
    EXPECT_EQ(stored[70], 3);
    EXPECT_EQ(stored.substr(576), original.substr(576));
}

TEST_F(LogSizeTest, ALimitAbove32767ShowsNegative)
{
    std::string config_bytes = original;
    config_bytes[574] = static_cast<char>(0x40);
    // 0x9C40 is 40000. Read as a signed 16-bit value it gives 40000 − 65536 = −25536.
    config_bytes[575] = static_cast<char>(0x9C);  // 40000
    write_file(config(), config_bytes);
    RunResult result = run("kslog", {}, "\n");
    EXPECT_NE(result.out.find("allow -25536 log entries"), std::string::npos) << result.out;
}

TEST_F(LogSizeTest, MissingOrShortFile)
{
    // A 300-byte file is shorter than the 576-byte block, so the read fails and the file keeps its
    // size.
    write_file(config(), std::string(300, '\0'));
    RunResult result = run("kslog", {}, "200\n");
    EXPECT_EQ(result.out, "read failed\n");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(read_file(config()).size(), 300u);

    // A missing file is reported with its full path and is not created.
    fs::remove(config());
    result = run("kslog", {}, "200\n");
    EXPECT_EQ(result.out, "Failed to open " + cas().string() + "/CASMGR.CFG\n");
    EXPECT_EQ(result.code, 1);
    EXPECT_FALSE(fs::exists(config()));
}

} // namespace
