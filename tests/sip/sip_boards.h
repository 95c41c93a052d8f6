// Boards with SIP accounts at a Kamailio that the test starts on the
// loopback: each board's SETTINGS and private password file, its SIP port.
#pragma once

#include "../t38/t38_managers.h"
#include "prerequisites.h"
#include "sip_servers.h"

#include <map>
#include <memory>

namespace sip_test {

namespace fs = std::filesystem;

class SipBoards : public t38_test::T38Managers {
protected:
    void SetUp() override
    {
        REQUIRE_PREREQUISITE(have_program("kamailio"), "kamailio (Debian package kamailio)");
        REQUIRE_PREREQUISITE(have_program("sipp"), "sipp (Debian package sip-tester)");
    }

    // Kamailio with these accounts; numbers no board registered go to `trunk`.
    void make_kamailio(const std::vector<KamailioAccount>& accounts, const std::string& trunk = {})
    {
        m_kamailio = std::make_unique<Kamailio>(m_dir / "kamailio", free_udp_port(), accounts, trunk);
    }

    void start_kamailio(const std::vector<KamailioAccount>& accounts, const std::string& trunk = {})
    {
        make_kamailio(accounts, trunk);
        ASSERT_TRUE(m_kamailio->start()) << m_kamailio->log();
    }

    // Board 1 (4711) dials numbers starting with 4 or 9 through SIP; board 2
    // (4712) answers on the first ring; `both` are SETTINGS lines of each.
    // Numbers no board registered go to the trunk. Kamailio is started here
    // unless the test made its own (make_kamailio) with these two accounts.
    void two_boards(const std::string& board2_settings, const std::string& trunk = {}, const std::string& both = {})
    {
        if (!m_kamailio)
            make_kamailio({ { "4711", "first-secret" }, { "4712", "second-secret" } }, trunk);
        ASSERT_TRUE(m_kamailio->start()) << m_kamailio->log();
        ASSERT_TRUE(sip_board(1, "4711", "first-secret", both, "4 sip\n9 sip\n"));
        ASSERT_TRUE(sip_board(2, "4712", "second-secret", both + board2_settings));
        for (int board = 0; board < 2; ++board)
            ASSERT_TRUE(log_shows_within(*m_boards[board], "SIP registered", 10)) << m_boards[board]->log() << m_kamailio->log();
    }

    // The final status of board 1's event `handle` in its log queue.
    std::int16_t final_status(std::uint16_t handle, int seconds)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (std::size_t logged = 1; std::chrono::steady_clock::now() < deadline; ++logged) {
            std::vector<QueuedEvent> events = wait_for_events(1, LOG, logged, seconds);
            for (const QueuedEvent& event : events)
                if (event.handle == handle)
                    return event.header.event_status;
            if (events.size() < logged)
                break;
        }
        return 1;
    }

    // Board `number` registering as `user` with `password`; more SETTINGS
    // lines in `settings`; started through `prefix` when given (a network
    // namespace).
    CasManager* sip_board(int number, const std::string& user, const std::string& password,
                          const std::string& settings = {}, const std::string& dial_plan = {}, int ring_count = 1,
                          std::vector<std::string> prefix = {})
    {
        fs::path cas = m_dir / ("board" + std::to_string(number));
        fs::create_directories(cas);
        fs::path password_file = m_dir / ("sip-" + std::to_string(number) + ".pw");
        write_file(password_file, password + "\n");
        fs::permissions(password_file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        std::uint16_t port = free_udp_port();
        m_sip_ports[number] = port;
        int media_first = 31000 + number * 100;
        write_file(cas / "SETTINGS", "sip_registrar = " + m_kamailio->address() + ":" + std::to_string(m_kamailio->port()) + "\n"
                       "sip_user = " + user + "\n"
                       "sip_password_file = " + password_file.string() + "\n"
                       "sip_port = " + std::to_string(port) + "\n"
                       "sip_media_ports = " + std::to_string(media_first) + "-" + std::to_string(media_first + 99) + "\n"
                       + settings);
        fs::permissions(cas / "SETTINGS", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        ManagerConfig config;
        config.ring_count = ring_count;
        config.dial_retries = 0;
        return start_board(number, config, {}, dial_plan, std::move(prefix));
    }

    std::uint16_t sip_port(int number) { return m_sip_ports[number]; }

    // Waits up to `seconds` for text in a board's log.
    static bool log_shows_within(const CasManager& board, const std::string& text, int seconds)
    {
        for (int i = 0; i < seconds * 10; ++i) {
            if (board.log().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Runs a SIPp scenario from `local_ip` against a board's SIP port; SIPp's
    // exit code (0: every step of the scenario went as written).
    RunResult sipp(const std::string& scenario, const std::string& local_ip, std::uint16_t target,
                   std::vector<std::string> more = {}, int timeout_seconds = 30)
    {
        std::vector<std::string> args { "sipp", "-sf", sipp_scenario(scenario), "-i", local_ip, "-p", std::to_string(free_udp_port()),
                                        "-m", "1", "-timeout", std::to_string(timeout_seconds) + "s", "-timeout_error",
                                        "-nostdin", "-s", "4711" };
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("127.0.0.1:" + std::to_string(target));
        RunOptions options;
        options.timeout_seconds = timeout_seconds + 10;
        options.cwd = m_dir.path();
        return run("/usr/bin/env", args, options);
    }

    std::unique_ptr<Kamailio> m_kamailio;
    std::map<int, std::uint16_t> m_sip_ports;
};

} // namespace sip_test
