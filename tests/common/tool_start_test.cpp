// The start of a tool, run as a real program: banner, help, option errors
// and the install check, with no manager running.
#include "manager.h"
#include "process.h"

#include <gtest/gtest.h>

namespace {

// Help and the board error both print this banner on stderr; the unknown-option error leaves
// stderr empty.
constexpr const char* BANNER = "\nKSStat.exe - Kestro v5.2\n\n";

TEST(ToolStart, HelpShowsBannerAndExits255)
{
    RunDirectory run_directory;
    // Every spelling of help works, also after other options; SCOPED_TRACE shows only the first
    // argument.
    for (std::vector<std::string> args : { std::vector<std::string> { "-?" }, { "/?" }, { "?" }, { "?x" }, { "-b", "2", "-?" } }) {
        SCOPED_TRACE(args[0]);
        RunResult result = run("ksstat", args);
        EXPECT_EQ(result.code, 255);
        EXPECT_EQ(result.err, BANNER);
        // rfind at position 0 returns 0 only when the help text starts the output.
        EXPECT_EQ(result.out.rfind("Displays the hardware status of the fax board\n", 0), 0u);
        EXPECT_NE(result.out.find("   -b n      select fax board n (1,2,...8).\n"), std::string::npos);
    }
}

TEST(ToolStart, UnknownOptionIsFatalBeforeHelp)
{
    RunDirectory run_directory;
    // An unknown option that comes before help wins: exit 250 and no banner. In the reverse order,
    // help exits first with 255.
    RunResult unknown_first = run("ksstat", { "-Z", "-?" });
    EXPECT_EQ(unknown_first.code, 250);
    EXPECT_EQ(unknown_first.out, "\n\aError: Unknown option (or wrong Kestro version) [-Z]\n");
    EXPECT_EQ(unknown_first.err, "");

    RunResult help_first = run("ksstat", { "-?", "-Z" });
    EXPECT_EQ(help_first.code, 255);
}

TEST(ToolStart, NoManagerIsTheInstallCheckError)
{
    RunDirectory run_directory;
    // With no manager running, valid, out-of-range and non-numeric board numbers all fail the same
    // way.
    for (const char* board : { "1", "2", "9", "0", "x" }) {
        SCOPED_TRACE(board);
        RunResult result = run("ksstat", { "-b", board });
        EXPECT_EQ(result.code, 250);
        EXPECT_EQ(result.err, BANNER);
        EXPECT_EQ(result.out, "\n\aError: No fax board found (or invalid board number selected)\n");
    }
}

} // namespace
