// The far ends of the SIP tests, programs we did not write: Kamailio as the
// registrar and proxy (with the configuration in examples/kamailio, filled
// in for the test), and SIPp running a scenario from tests/sip/scenarios.
#pragma once

#include "process.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// A port free on the loopback for UDP and TCP (bound and let go: another
// program may take it first, which no test here does).
std::uint16_t free_udp_port();

// A program in the background, its output in a file; killed with its process
// group when the object goes.
class BackgroundProgram {
public:
    BackgroundProgram(std::vector<std::string> args, std::filesystem::path output);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;
    bool running();
    // Waits up to `seconds` for the program to end; its exit code, or -1
    // when it still runs (then it is killed).
    int wait(int seconds);
    std::string output() const { return read_file(m_output); }

private:
    pid_t m_pid = -1;
    std::filesystem::path m_output;
};

struct KamailioAccount {
    std::string user;
    std::string password;
};

class Kamailio {
public:
    // Listens on address:port, UDP and TCP (the loopback unless given, or say the host
    // side of a veth that boards on other hosts reach); numbers no board
    // registered go to `trunk` (host:port, such as a SIPp peer; empty: 404).
    Kamailio(const std::filesystem::path& directory, std::uint16_t port, const std::vector<KamailioAccount>& accounts,
             const std::string& trunk = {}, const std::string& address = "127.0.0.1");
    // Before start(): TLS on `port` too, with this certificate chain and key.
    void enable_tls(std::uint16_t port, const std::filesystem::path& certificate, const std::filesystem::path& key);
    bool start();
    // UDP and TCP; tls_port() for TLS.
    std::uint16_t port() const { return m_port; }
    std::uint16_t tls_port() const { return m_tls_port; }
    const std::string& address() const { return m_address; }
    std::string log() const { return m_program ? m_program->output() : std::string(); }
    // How many REGISTERs from `user` Kamailio has seen.
    int registers_from(const std::string& user) const;

private:
    std::filesystem::path m_directory;
    std::uint16_t m_port;
    std::uint16_t m_tls_port = 0;
    std::string m_address;
    std::unique_ptr<BackgroundProgram> m_program;
};

// The path of a SIPp scenario in tests/sip/scenarios.
std::string sipp_scenario(const std::string& name);
