// KSPRINT's PRN target: a raw job per page on the CUPS default destination.
// The test runs its own cupsd, listening only on a socket in a temporary
// directory, with one raw queue whose backend appends to a file.
#include "fax_fixtures.h"
#include "process.h"
#include "prerequisites.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace fixtures;

namespace {

// cupsd is expected at this fixed path; the first test checks that it exists before starting
// anything.
const fs::path CUPSD = "/usr/sbin/cupsd";
// Directory of the helper programs cupsd runs. It is linked into the private ServerBin, so cupsd
// still finds the system helpers.
const fs::path CUPS_DAEMONS = "/usr/lib/cups/daemon";

// A throwaway cupsd whose configs, spool, logs and backend all live under one root. Construct it,
// then call start(); the destructor stops the daemon.
class PrivateCups {
public:
    explicit PrivateCups(const fs::path& root)
        : m_root(root)
    {
        // Every directory named in the two config files must exist before cupsd reads them.
        for (const char* directory : { "etc", "spool", "cache", "state", "log", "bin/backend", "out" })
            fs::create_directories(root / directory);
        // The backend may run as a different user from the test, so the output directory is
        // writable by all.
        fs::permissions(root / "out", fs::perms::all);
        // ServerBin is root/bin, and cupsd looks for its daemon helpers under it. The symlink
        // supplies the system helpers, while backends come only from the private bin/backend.
        fs::create_directory_symlink(CUPS_DAEMONS, root / "bin/daemon");
        // Only the private socket is listened on. Browsing, sharing and the web interface are off,
        // so nothing outside the test can see the queue.
        write_file(root / "etc/cupsd.conf", "Listen " + socket().string() + "\n"
                                            "Browsing No\nBrowseLocalProtocols none\nDefaultShared No\n"
                                            "WebInterface No\nLogLevel warn\n"
                                            "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                            "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
        write_file(root / "etc/cups-files.conf", "ServerRoot " + (root / "etc").string() + "\n"
                                                 "RequestRoot " + (root / "spool").string() + "\n"
                                                 "TempDir " + (root / "spool").string() + "\n"
                                                 "CacheDir " + (root / "cache").string() + "\n"
                                                 "StateDir " + (root / "state").string() + "\n"
                                                 "ErrorLog " + (root / "log/error_log").string() + "\n"
                                                 "AccessLog " + (root / "log/access_log").string() + "\n"
                                                 "PageLog " + (root / "log/page_log").string() + "\n"
                                                 "Printcap " + (root / "printcap").string() + "\n"
                                                 "ServerBin " + (root / "bin").string() + "\n"
                                                 "DataDir /usr/share/cups\nSystemGroup root\n");
        // Sets up one default queue, kestro, idle and accepting. Its device URI carries the output
        // file path after the scheme, and the backend strips the scheme off again.
        write_file(root / "etc/printers.conf", "<DefaultPrinter kestro>\n"
                                               "DeviceURI kestrotest:" + printed().string() + "\n"
                                               "State Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n");
        fs::path backend = root / "bin/backend/kestrotest";
        // Called with no arguments, as cupsd does when listing devices, the backend prints nothing
        // and succeeds. Otherwise it appends the job file named by its sixth argument, or standard
        // input when there is none, to the path taken from DEVICE_URI.
        write_file(backend, "#!/bin/sh\n"
                            "[ $# -eq 0 ] && exit 0\n"
                            "cat ${6:+\"$6\"} >> \"${DEVICE_URI#kestrotest:}\"\n");
        ::chmod(backend.c_str(), 0700);
    }

    // Only a daemon still believed to be running is signalled and reaped. start() sets m_pid to -1
    // once it has reaped a child that exited by itself.
    ~PrivateCups()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Forks cupsd in the foreground, then polls 200 times at 50 ms, about 10 s, for its socket. It
    // returns false early if the child exits, after reaping it. On timeout m_pid stays set, so the
    // destructor still kills it.
    bool start()
    {
        m_pid = ::fork();
        // In the child, setsid gives cupsd its own session, apart from the test's. Exit code 127
        // reports a failed exec.
        if (m_pid == 0) {
            ::setsid();
            std::string conf = (m_root / "etc/cupsd.conf").string();
            std::string files = (m_root / "etc/cups-files.conf").string();
            ::execl(CUPSD.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            if (fs::exists(socket()))
                return true;
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    fs::path socket() const { return m_root / "cups.sock"; }
    fs::path printed() const { return m_root / "out/printed.pcl"; }
    // Empty when cupsd has written no error log yet, so failure messages can append it either way.
    std::string log() const { return fs::exists(m_root / "log/error_log") ? read_file(m_root / "log/error_log") : ""; }

private:
    fs::path m_root;
    pid_t m_pid = -1;
};

} // namespace

// The same two-page DCX, of 30 and 20 rows, is first printed to a file. Those bytes are what the
// CUPS queue must end up receiving.
TEST(PrintToCups, PrnIsARawJobPerPageOnTheDefaultDestination)
{
    REQUIRE_PREREQUISITE(is_root() && fs::exists(CUPSD) && fs::exists(CUPS_DAEMONS / "cups-exec"),
                         "a private cupsd needs root, " << CUPSD << " and " << CUPS_DAEMONS / "cups-exec");
    TempDir work;
    PrivateCups cups(work / "cups");
    REQUIRE_PREREQUISITE(cups.start(), "cupsd did not start:\n" << cups.log());

    TempDir pages;
    std::vector<std::string> pcx { make_page(pages.path(), "one", "pbmnoise -randomseed=11 1728 30").pcx,
                                   make_page(pages.path(), "two", "pbmnoise -randomseed=12 1728 20").pcx };
    write_file(work / "fax.dcx", make_dcx(pcx));

    RunOptions options;
    options.cwd = work.path();
    // CUPS_SERVER names the private socket. HOME points into the cups root, so no per-user CUPS
    // settings in the real home can pick another default.
    options.env = { { "CUPS_SERVER", cups.socket().string() }, { "HOME", (work / "cups").string() } };
    // Either variable would name a destination in place of the server's default.
    options.unset_env = { "PRINTER", "LPDEST" };
    RunResult to_file = run("ksprint", { "fax.dcx", "-q", "-o", "file.pcl" }, options);
    ASSERT_EQ(to_file.code, 0) << to_file.out;
    std::string expected = read_file(work / "file.pcl");

    RunResult to_printer = run("ksprint", { "fax.dcx", "-q" }, options);
    ASSERT_EQ(to_printer.code, 0) << to_printer.out << cups.log();
    std::string printed;
    // Jobs reach the backend asynchronously. The loop polls for about 10 s until at least as many
    // bytes as the file output have arrived.
    for (int i = 0; i < 200 && printed.size() < expected.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        printed = fs::exists(cups.printed()) ? read_file(cups.printed()) : "";
    }
    EXPECT_EQ(printed.size(), expected.size()) << cups.log();
    EXPECT_TRUE(printed == expected);
    // Parsing two pages back shows that both page jobs were appended to the one file.
    EXPECT_EQ(read_pcl(printed, 2400).size(), 2u);
}

// CUPS_SERVER names a socket no daemon listens on, so there is no default destination. Opening prn
// fails with exit code 250 and the error on standard output.
TEST(PrintToCups, NoDefaultDestinationIsAnOpenFailure)
{
    TempDir work;
    write_file(work / "page.pcx", make_page(work.path(), "page", "pbmmake -black 1728 4").pcx);
    RunOptions options;
    options.cwd = work.path();
    options.env = { { "CUPS_SERVER", (work / "no-cupsd.sock").string() }, { "HOME", work.path().string() } };
    options.unset_env = { "PRINTER", "LPDEST" };
    RunResult result = run("ksprint", { "page.pcx", "-q", "-o", "prn" }, options);
    EXPECT_EQ(result.code, 250);
    EXPECT_NE(result.out.find("\n\aError: Failed to open 'prn'\n"), std::string::npos) << result.out;
}
