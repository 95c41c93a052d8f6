// Boards register with a real Kamailio (digest authentication) and keep
// hostile SIP out: a wrong password, callers that are not allowed,
// malformed messages.
#include "cas.h"
#include "sip_boards.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sip_test {
namespace {

// The current action of a board's line as the tools read it from the
// hardware status: 0 idle, 7 disconnected.
int line_action(int board_number)
{
    select_board(static_cast<std::uint8_t>(0xCA + board_number));
    return decode_hardware_status().current_action;
}

std::string registered_line(const std::string& user, std::uint16_t kamailio_port)
{
    return "SIP registered as sip:" + user + "@127.0.0.1:" + std::to_string(kamailio_port);
}

TEST_F(SipBoards, TwoBoardsRegisterWithDigestAuthentication)
{
    start_kamailio({ { "4711", "first-secret" }, { "4712", "second-secret" } });
    CasManager* one = sip_board(1, "4711", "first-secret");
    CasManager* two = sip_board(2, "4712", "second-secret");
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(log_shows_within(*one, registered_line("4711", m_kamailio->port()), 10)) << one->log();
    EXPECT_TRUE(log_shows_within(*two, registered_line("4712", m_kamailio->port()), 10)) << two->log();
    // Each REGISTER was challenged once and then accepted.
    EXPECT_EQ(m_kamailio->registers_from("4711"), 2) << m_kamailio->log();
    EXPECT_EQ(one->log().find("first-secret"), std::string::npos);
    EXPECT_EQ(line_action(1), 0) << "a registered board's line is idle";
    EXPECT_EQ(line_action(2), 0);
    EXPECT_EQ(one->stop(), 0);
}

// The registration is refreshed before it runs out: with a registrar that
// grants 10 seconds only, REGISTERs keep coming and the board stays
// registered.
TEST_F(SipBoards, TheRegistrationIsRefreshedBeforeItExpires)
{
    std::filesystem::path directory = m_dir / "kamailio";
    m_kamailio = std::make_unique<Kamailio>(directory, free_udp_port(), std::vector<KamailioAccount> { { "4711", "secret" } });
    std::string config = read_file(directory / "kamailio.cfg");
    const std::string granted = "modparam(\"registrar\", \"max_expires\", 3600)";
    std::size_t at = config.find(granted);
    ASSERT_NE(at, std::string::npos) << "the Kamailio configuration no longer sets max_expires this way";
    config.replace(at, granted.size(),
                   "modparam(\"registrar\", \"max_expires\", 10)\nmodparam(\"registrar\", \"min_expires\", 5)");
    write_file(directory / "kamailio.cfg", config);
    ASSERT_TRUE(m_kamailio->start()) << m_kamailio->log();
    CasManager* board = sip_board(1, "4711", "secret");
    ASSERT_TRUE(board);
    ASSERT_TRUE(log_shows_within(*board, registered_line("4711", m_kamailio->port()), 10)) << board->log();
    int first = m_kamailio->registers_from("4711");
    std::this_thread::sleep_for(std::chrono::seconds(16));
    EXPECT_GE(m_kamailio->registers_from("4711"), first + 2) << m_kamailio->log();
    EXPECT_EQ(board->log().find("SIP registration failed"), std::string::npos) << board->log();
    EXPECT_EQ(line_action(1), 0);
}

// A refused password is said once, clearly, and not tried again and again.
TEST_F(SipBoards, AWrongPasswordGivesAClearLogLineAndNoRetryStorm)
{
    start_kamailio({ { "4711", "right-secret" } });
    CasManager* board = sip_board(1, "4711", "wrong-secret");
    ASSERT_TRUE(board);
    EXPECT_TRUE(log_shows_within(*board, "SIP registration refused (401", 10)) << board->log();
    EXPECT_NE(board->log().find("wrong user name or password for 4711"), std::string::npos) << board->log();
    EXPECT_EQ(line_action(1), 7) << "a board that cannot register shows its line as disconnected";
    std::this_thread::sleep_for(std::chrono::seconds(8));
    EXPECT_LE(m_kamailio->registers_from("4711"), 2) << m_kamailio->log();
    EXPECT_EQ(board->log().find("wrong-secret"), std::string::npos);
    EXPECT_EQ(board->log().find("right-secret"), std::string::npos);
    EXPECT_TRUE(board->running() && !board->exited());
}

// Only the registrar (and the allowed hosts) may call: an INVITE from any
// other address gets 403 and nothing rings.
TEST_F(SipBoards, AnInviteFromAHostNotAllowedIsRefusedAndNothingRings)
{
    start_kamailio({ { "4711", "secret" } });
    CasManager* board = sip_board(1, "4711", "secret", "sip_allowed_hosts = 127.0.0.2\n");
    ASSERT_TRUE(board);
    ASSERT_TRUE(log_shows_within(*board, "SIP registered", 10)) << board->log();
    RunResult refused = sipp("invite_refused.xml", "127.0.0.3", sip_port(1));
    EXPECT_EQ(refused.code, 0) << refused.out << refused.err;
    EXPECT_TRUE(log_shows_within(*board, "SIP INVITE from 127.0.0.3 refused (403)", 5)) << board->log();
    EXPECT_EQ(board->log().find("call from"), std::string::npos) << board->log();
    EXPECT_TRUE(Boards::wait_for_events(1, RECEIVED, 0, 1).empty());
}

// Datagrams that are not SIP, or SIP that sofia-sip's parser refuses, do
// not bring the board down: it still answers OPTIONS afterwards.
TEST_F(SipBoards, MalformedSipDoesNotCrashTheBoard)
{
    start_kamailio({ { "4711", "secret" } });
    CasManager* board = sip_board(1, "4711", "secret");
    ASSERT_TRUE(board);
    ASSERT_TRUE(log_shows_within(*board, "SIP registered", 10)) << board->log();
    std::string long_header(60000, 'A');
    std::string invite = "INVITE sip:4711@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:5999;branch=z9hG4bK1\r\n"
                         "From: <sip:\x1b[2J\x07evil@127.0.0.1>;tag=1\r\nTo: <sip:4711@127.0.0.1>\r\nCall-ID: bad1\r\n"
                         "CSeq: 1 INVITE\r\nContact: <sip:evil@127.0.0.1:5999>\r\nContent-Type: application/sdp\r\n";
    const std::vector<std::string> datagrams = {
        std::string(1400, '\0'),
        "\xff\xfe garbage \x01\x02\r\n\r\n",
        "INVITE\r\n\r\n",
        "SIP/2.0 200 OK\r\nVia: nonsense\r\n\r\n",
        invite + "Content-Length: 99999999\r\n\r\nv=0\r\n",
        invite + "Content-Length: -5\r\n\r\n",
        invite + "X-Long: " + long_header.substr(0, 9000) + "\r\nContent-Length: 0\r\n\r\n",
        invite + "Content-Length: 40\r\n\r\nv=0\r\nm=audio 99999999 RTP/AVP 0\r\nc=IN IP4 \x01\r\n",
        invite + "Content-Length: 20\r\n\r\nm=image 0 udptl t38\r\n",
        "OPTIONS sip:x SIP/2.0\r\nCSeq: 99999999999999999999 OPTIONS\r\nCall-ID: \r\n\r\n",
    };
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(sip_port(1));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int round = 0; round < 5; ++round)
        for (const std::string& datagram : datagrams)
            ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(board->running() && !board->exited()) << board->log();
    RunResult options = sipp("options.xml", "127.0.0.3", sip_port(1), {}, 10);
    EXPECT_EQ(options.code, 0) << options.out << options.err << board->log();
    // Nothing of the network's text reaches the log unescaped.
    EXPECT_EQ(board->log().find('\x1b'), std::string::npos);
    EXPECT_EQ(board->log().find("call from"), std::string::npos) << board->log();
}

} // namespace
} // namespace sip_test
