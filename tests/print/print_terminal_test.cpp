// KSPRINT at a terminal (tmux): ESC cancels a page, and a failed write to the
// printer asks "(R)etry, (F)ail, or (Q)uit?".
#include "fax_fixtures.h"
#include "process.h"
#include "prerequisites.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace fixtures;

namespace {

// A tmux server of its own running one shell command in an 80x25 window;
// the command's exit code lands in a file.
class Terminal {
public:
    // Each Terminal gets its own socket, numbered by a counter shared by the whole process, so two
    // terminals in one test never share a server. The exit-code file, though, is the same path for
    // every Terminal built on the same directory.
    Terminal(const fs::path& directory, const std::string& command)
        : m_socket((directory / ("tmux-" + std::to_string(++terminals) + ".sock")).string())
        , m_code_file(directory / "exit-code")
    {
        // The echo writes the status that exit_code() polls for. The trailing sleep keeps the
        // pane, and so its last screen, alive after the command has ended.
        std::string wrapped = command + "; echo $? > '" + m_code_file.string() + "'; sleep 30";
        // -c makes the directory the shell's working directory, so relative names such as page.pcx
        // and out.pcl resolve inside it. started() is true only when tmux itself exited with 0.
        m_started = tmux({ "new-session", "-d", "-x", "80", "-y", "25", "-c", directory.string(), wrapped }).code == 0;
    }
    // Killing the server also ends the 30-second sleep, so no pane outlives the test, even one
    // that stopped at a failed ASSERT.
    ~Terminal() { tmux({ "kill-server" }); }

    bool started() const { return m_started; }
    // -S -100 starts the capture 100 lines back in the history, so text that scrolled out of the
    // 25-line window is still seen.
    std::string screen() { return tmux({ "capture-pane", "-p", "-S", "-100" }).out; }
    void send_keys(const std::string& keys) { tmux({ "send-keys", keys }); }

    // Waits (up to ten seconds) until the screen shows `text` `count` times.
    bool wait_for(const std::string& text, int count = 1)
    {
        // 200 polls, 50 ms apart, make up the ten seconds.
        for (int i = 0; i < 200; ++i) {
            std::string shown = screen();
            int found = 0;
            // Each search restarts one character past the last hit, so overlapping matches count
            // too. A count of 2 lets a caller wait for a prompt to be shown a second time.
            for (std::size_t at = shown.find(text); at != std::string::npos; at = shown.find(text, at + 1))
                ++found;
            if (found >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    int exit_code()
    {
        for (int i = 0; i < 200; ++i) {
            // The file can exist before the shell has written to it, so an empty file counts as
            // not finished yet. A result of -1 after ten seconds means no exit was seen.
            if (fs::exists(m_code_file) && !read_file(m_code_file).empty())
                return std::stoi(read_file(m_code_file));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

private:
    RunResult tmux(std::vector<std::string> args)
    {
        // tmux takes -S before the command, so the socket goes in front of whatever the caller
        // passed.
        args.insert(args.begin(), { "-S", m_socket });
        RunOptions options;
        // Dropping TMUX and fixing TERM keep the terminal and tmux session the tests run in from
        // shaping this server.
        options.unset_env = { "TMUX" };
        options.env = { { "TERM", "xterm" } };
        return run("/usr/bin/tmux", args, options);
    }

    // Shared by all Terminals in the process and only ever incremented, so socket names never
    // repeat.
    static inline int terminals = 0;
    std::string m_socket;
    fs::path m_code_file;
    bool m_started = false;
};

class PrintAtTerminal : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PREREQUISITE(fs::exists("/usr/bin/tmux"), "tmux is not installed");
        // A fixed random seed gives the same 1728 by 200 noise page on every run.
        write_file(work / "page.pcx", make_page(work.path(), "page", "pbmnoise -randomseed=2 1728 200").pcx);
    }

    std::string ksprint_command(const std::string& args) const { return bin("ksprint").string() + " " + args; }

    TempDir work;
};

} // namespace

TEST_F(PrintAtTerminal, EscCancelsThePageAndRemovesTheOutputFile)
{
    // The ESC is typed before the page starts and waits for the first key check.
    Terminal terminal(work.path(), "sleep 1; " + ksprint_command("page.pcx -q -o out.pcl"));
    ASSERT_TRUE(terminal.started());
    terminal.send_keys("Escape");
    // 252 is the status of a cancel, here and in EscEndsAutomaticPrinting, and the partly written
    // output file must be gone afterwards.
    EXPECT_EQ(terminal.exit_code(), 252) << terminal.screen();
    EXPECT_TRUE(terminal.wait_for("<< Cancelled! >>")) << terminal.screen();
    EXPECT_FALSE(fs::exists(work / "out.pcl"));
}

// Any key other than Escape is read and ignored, so the run ends with 0 and out.pcl holds exactly
// one page.
TEST_F(PrintAtTerminal, OtherKeysDoNotCancel)
{
    Terminal terminal(work.path(), "sleep 0.5; " + ksprint_command("page.pcx -q -o out.pcl"));
    ASSERT_TRUE(terminal.started());
    terminal.send_keys("x");
    EXPECT_EQ(terminal.exit_code(), 0) << terminal.screen();
    EXPECT_EQ(read_pcl(read_file(work / "out.pcl"), 2400).size(), 1u);
}

TEST_F(PrintAtTerminal, FailedWriteAsksRetryFailOrQuit)
{
    const std::string prompt = "(R)etry, (F)ail, or (Q)uit?";
    {
        // Every write to /dev/full fails, so ksprint reaches the prompt on its first write.
        Terminal terminal(work.path(), ksprint_command("page.pcx -q -o/dev/full"));
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(terminal.wait_for(prompt)) << terminal.screen();
        std::string screen = terminal.screen();
        EXPECT_NE(screen.find("Device error code: 1c"), std::string::npos) << screen;
        EXPECT_NE(screen.find("DOS error code:    28"), std::string::npos) << screen;
        // r retries the same write, which fails again and shows the prompt a second time. F then
        // fails the job with 250 and an error line naming the output.
        terminal.send_keys("r");
        ASSERT_TRUE(terminal.wait_for(prompt, 2)) << terminal.screen();
        terminal.send_keys("F");
        EXPECT_EQ(terminal.exit_code(), 250);
        EXPECT_TRUE(terminal.wait_for("Error: Failed to write to '/dev/full'")) << terminal.screen();
    }
    // Both terminals write the same exit-code file. Removing it keeps the second block from
    // reading the first run's 250.
    fs::remove(work / "exit-code");
    {
        Terminal terminal(work.path(), ksprint_command("page.pcx -q -o/dev/full"));
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(terminal.wait_for(prompt)) << terminal.screen();
        // q also ends with 250, but without the 'Failed to write' line that F prints.
        terminal.send_keys("q");
        EXPECT_EQ(terminal.exit_code(), 250);
        EXPECT_EQ(terminal.screen().find("Failed to write"), std::string::npos);
    }
}

TEST_F(PrintAtTerminal, EscEndsAutomaticPrinting)
{
    // No manager answers on board 1: every pass finds nothing and waits.
    Terminal terminal(work.path(), "CASMGR_RUNDIR='" + (work / "run").string() + "' " + ksprint_command("-a -q -x"));
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Faxes will be deleted after printing.")) << terminal.screen();
    // The x is ignored, and only the Escape after it ends the waiting loop. The status is the same
    // 252 as a cancelled page, but the message is spelled differently.
    terminal.send_keys("x");
    terminal.send_keys("Escape");
    EXPECT_EQ(terminal.exit_code(), 252) << terminal.screen();
    EXPECT_TRUE(terminal.wait_for("<<Cancelled>>")) << terminal.screen();
}
