/*
 * Runs two iaxmodem processes that call each other on loopback, plus a helper for any other
 * background program. The constructor picks names tied to this process; `start` writes one
 * settings file per modem under /etc/iaxmodem, forks each modem into its own process group with
 * its standard streams on /dev/null, then polls until both pty devices exist. `kill_modem` and the
 * destructor kill a modem's group and reap it, and the destructor also removes the settings files.
 * `Background` shares one `m_pid` among `stop`, `wait` and its destructor, and sets it to -1 once
 * the child is reaped.
 */
#include "iax_modems.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

IaxModemPair::IaxModemPair()
{
    // iaxmodem reads /etc/iaxmodem/NAME: names of this process only.
    for (int i = 0; i < 2; ++i)
        m_names[i] = "kestro-test-" + std::to_string(getpid()) + "-" + std::to_string(i);
}

IaxModemPair::~IaxModemPair()
{
    // Errors are dropped so that a settings file that was never written does not throw from the
    // destructor.
    for (int i = 0; i < 2; ++i) {
        kill_modem(i);
        std::error_code ignored;
        fs::remove("/etc/iaxmodem/" + m_names[i], ignored);
    }
}

std::string IaxModemPair::device(int which) const
{
    return (m_scratch.path() / ("tty" + std::to_string(which))).string();
}

bool IaxModemPair::start(std::string& error)
{
    fs::create_directories("/etc/iaxmodem");
    // Ports of this process only, so that test runs never cross.
    int base = 20000 + static_cast<int>(getpid() % 20000) * 2;
    for (int i = 0; i < 2; ++i) {
        std::ofstream config("/etc/iaxmodem/" + m_names[i]);
        config << "device " << device(i) << "\n"
               << "owner root:root\nmode 660\n"
               << "port " << base + i << "\n"
               << "refresh 0\n"
               << "server 127.0.0.1:" << base + 1 - i << "\n"
               << "peername kestro" << i << "\nsecret test\n"
               << "cidname modem" << i << "\ncidnumber 555200" << i << "\n"
               << "codec slinear\n";
    }
    for (int i = 0; i < 2; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            // A group of its own: iaxmodem may leave a child behind, and
            // the whole group goes when the modem is killed.
            setpgid(0, 0);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execlp("iaxmodem", "iaxmodem", m_names[i].c_str(), nullptr);
            // Reached only if exec fails; `_exit` skips the parent's atexit handlers and flushes
            // in the child.
            _exit(127);
        }
        // The group is set from both sides so it exists whichever process runs first.
        if (pid > 0)
            setpgid(pid, pid);
        // A failed fork stores -1, which `kill_modem` then skips.
        m_pids[i] = pid;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(device(0)) && fs::exists(device(1))) {
            // iaxmodem answers AT at once but reports NO DIALTONE for a
            // moment after it starts.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The children are left running here; the destructor kills them.
    error = "iaxmodem did not create its devices";
    return false;
}

void IaxModemPair::kill_modem(int which)
{
    if (m_pids[which] > 0) {
        // A negative pid signals the whole group, leftover children included; the modem is then
        // reaped.
        kill(-m_pids[which], SIGKILL);
        kill(m_pids[which], SIGKILL);
        waitpid(m_pids[which], nullptr, 0);
        m_pids[which] = -1;
    }
}

Background::Background(const std::vector<std::string>& argv, const fs::path& log)
{
    m_pid = fork();
    if (m_pid == 0) {
        // Standard output and error share the truncated log file.
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
}

Background::~Background()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void Background::stop(int signal)
{
    if (m_pid > 0)
        kill(m_pid, signal);
}

int Background::wait(int timeout_seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (m_pid > 0) {
        int status = 0;
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            // A signal death maps past 128, so SIGTERM (15) gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // Once the deadline passes the child is killed and reaped; `m_pid` becomes -1, so the
        // destructor does nothing more.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // -1 also when there is no child to wait for.
    return -1;
}
