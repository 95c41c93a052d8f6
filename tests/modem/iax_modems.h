// Two iaxmodem software modems that call each other over IAX2 on loopback,
// each behind a pty: real Class 1 modems (SpanDSP's T.31) without hardware.
#pragma once

#include "process.h"

#include <filesystem>
#include <string>
#include <sys/types.h>

class IaxModemPair {
public:
    IaxModemPair();
    ~IaxModemPair();
    IaxModemPair(const IaxModemPair&) = delete;
    IaxModemPair& operator=(const IaxModemPair&) = delete;

    // Starts both modems; false (with a message) when one does not come up.
    bool start(std::string& error);
    // The pty of modem 0 or 1.
    std::string device(int which) const;
    // Kills modem `which`, as an unplugged device would vanish.
    void kill_modem(int which);
    const TempDir& scratch() const { return m_scratch; }

private:
    TempDir m_scratch;
    std::string m_names[2];
    pid_t m_pids[2] = { -1, -1 };
};

// A program started in the background; killed with the object.
class Background {
public:
    Background(const std::vector<std::string>& argv, const std::filesystem::path& log);
    ~Background();
    // Waits for the exit: the exit code, or -1 on timeout (it is killed).
    int wait(int timeout_seconds);
    // Sends `signal` to the program.
    void stop(int signal);

private:
    pid_t m_pid = -1;
};
