/*
 * Runs a real casmgr as a child process for tests. RunDirectory points CASMGR_RUNDIR at a
 * temporary directory for its lifetime and then restores the previous value or unsets it.
 * CasManager forks casmgr, optionally behind a command prefix, sends its standard error to a log
 * file beside the CAS directory, and polls the request layer until it answers. m_pid is -1
 * whenever no child is running, and each path that reaps the child resets it.
 */
#include "manager.h"

#include "cas.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

RunDirectory::RunDirectory()
{
    // Whether the variable was set is remembered separately, so restoring can tell "unset" from
    // "set to empty".
    if (const char* saved = std::getenv("CASMGR_RUNDIR")) {
        m_saved = saved;
        m_had_saved = true;
    }
    ::setenv("CASMGR_RUNDIR", m_dir.path().c_str(), 1);
}

RunDirectory::~RunDirectory()
{
    if (m_had_saved)
        ::setenv("CASMGR_RUNDIR", m_saved.c_str(), 1);
    else
        ::unsetenv("CASMGR_RUNDIR");
}

CasManager::CasManager(int board, fs::path cas_directory, std::vector<std::string> extra_args)
    : m_board(board)
    , m_cas_directory(std::move(cas_directory))
    , m_extra_args(std::move(extra_args))
{
    // A CAS directory of m_dir/board2 gives m_dir/casmgr-2.log.
    m_log_path = m_cas_directory.parent_path() / ("casmgr-" + std::to_string(board) + ".log");
}

CasManager::~CasManager()
{
    if (m_pid > 0)
        stop();
}

bool CasManager::start()
{
    std::string program = bin("casmgr").string();
    std::vector<std::string> args { program, "-b", std::to_string(m_board), "-d", m_cas_directory.string() };
    args.insert(args.end(), m_extra_args.begin(), m_extra_args.end());
    // The prefix goes in front, so its program receives the casmgr command line and execs it.
    args.insert(args.begin(), m_prefix.begin(), m_prefix.end());
    // Everything the child needs is made before the fork: another thread
    // may hold a lock the child would wait on for ever.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string log_path = m_log_path.string();
    m_pid = ::fork();
    // In the child, standard input and output go to /dev/null and standard error is appended to
    // the log, so a restarted board adds to the same log. Exit code 127 reports a failed exec.
    if (m_pid == 0) {
        // A session and process group of its own, so that a stop or kill
        // reaches the manager under strace as well as strace itself.
        ::setsid();
        int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(log, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // The caller's selected board is saved so it can be restored after the readiness polling.
    std::uint8_t saved = selected_multiplex();
    select_board(static_cast<std::uint8_t>(0xCA + m_board));
    bool ready = false;
    // Polls up to 500 times, 20 ms apart (about 10 s), and gives up early if the child has already
    // exited.
    for (int i = 0; i < 500 && !ready; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        // The manager counts as ready once cas_installed answers 0xFF.
        ready = cas_installed() == 0xFF;
        if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    select_board(0);  // drop this process's connection to the manager
    select_board(saved);
    return ready;
}

int CasManager::stop()
{
    if (m_pid <= 0)
        return -1;
    // With a prefix, the child is a session leader through setsid, so the signal goes to its whole
    // group; the code falls back to the pid alone if the group kill fails.
    if (m_prefix.empty() || ::kill(-m_pid, SIGTERM) != 0)
        ::kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // Returns the exit code, or 128 plus the signal number as a shell reports it.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After about 10 s without an exit, the child is killed and reaped.
    kill_hard();
    return 128 + SIGKILL;
}

void CasManager::kill_hard()
{
    if (m_pid <= 0)
        return;
    if (::kill(-m_pid, SIGKILL) != 0)
        ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

bool CasManager::exited()
{
    // Reaps a finished child without blocking.
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_pid = -1;
    return m_pid <= 0;
}

std::string CasManager::log() const
{
    return read_file(m_log_path);
}
