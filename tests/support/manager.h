// A real casmgr for end-to-end tests, in its own CAS and socket directories.
#pragma once

#include "process.h"

#include <string>
#include <sys/types.h>
#include <vector>

// Points CASMGR_RUNDIR of this process (and so of every program it runs) at
// a fresh directory for the life of the object.
class RunDirectory {
public:
    RunDirectory();
    ~RunDirectory();
    const std::filesystem::path& path() const { return m_dir.path(); }

private:
    TempDir m_dir;
    std::string m_saved;
    bool m_had_saved = false;
};

class CasManager {
public:
    // Board 1 to 8, its CAS directory (created by casmgr when absent), extra
    // command-line arguments such as {"-n", "5551212"}.
    CasManager(int board, std::filesystem::path cas_directory, std::vector<std::string> extra_args = {});
    ~CasManager();
    CasManager(const CasManager&) = delete;
    CasManager& operator=(const CasManager&) = delete;

    // Runs casmgr through a command that execs it, such as
    // {"ip", "netns", "exec", "NAME"}; set before start().
    void set_command_prefix(std::vector<std::string> prefix) { m_prefix = std::move(prefix); }
    // Starts casmgr and waits until its socket answers; false on failure.
    bool start();
    // SIGTERM and wait (to the whole process group when started through a
    // prefix such as strace); returns the exit code.
    int stop();
    // SIGKILL to its process group and wait (crash tests).
    void kill_hard();
    bool running() const { return m_pid > 0; }
    // True once the process has ended (it is reaped then).
    bool exited();
    pid_t pid() const { return m_pid; }
    const std::filesystem::path& cas_directory() const { return m_cas_directory; }
    // What casmgr wrote to standard error so far, and where.
    std::string log() const;
    const std::filesystem::path& log_path() const { return m_log_path; }

private:
    int m_board;
    std::filesystem::path m_cas_directory;
    std::vector<std::string> m_extra_args;
    std::vector<std::string> m_prefix;
    std::filesystem::path m_log_path;
    pid_t m_pid = -1;
};
