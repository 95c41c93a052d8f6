// Faxes through SIP: boards registered with a real Kamailio fax each other
// (on T.38, and on G.711 audio when the called board takes no T.38), and
// SIPp plays the far ends that our boards never are: one that refuses T.38,
// one that re-INVITEs us to T.38, a busy one, a caller who gives up.
#include "sip_boards.h"

#include <arpa/inet.h>
#include <atomic>
#include <cmath>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sip_test {
namespace {

constexpr std::uint16_t CANT_GET_THROUGH = 0x0463;

// A WAV file of G.711 mu-law: `seconds` of the fax answer tone (CED, 2100 Hz).
std::string answer_tone_wav(int seconds)
{
    auto mu_law = [](int sample) {
        const int bias = 0x84;
        int sign = sample < 0 ? 0x80 : 0;
        if (sample < 0)
            sample = -sample;
        sample = std::min(sample, 32635) + bias;
        int exponent = 7;
        for (int mask = 0x4000; (sample & mask) == 0 && exponent > 0; mask >>= 1)
            --exponent;
        int mantissa = (sample >> (exponent + 3)) & 0x0F;
        return static_cast<char>(~(sign | (exponent << 4) | mantissa));
    };
    std::string data;
    for (int i = 0; i < seconds * 8000; ++i)
        data += mu_law(static_cast<int>(8000 * std::sin(2 * M_PI * 2100 * i / 8000.0)));
    auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    std::string fmt = le(7, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2) + le(0, 2);
    std::string wav = "WAVE" + std::string("fmt ") + le(static_cast<std::uint32_t>(fmt.size()), 4) + fmt + "fact" + le(4, 4)
        + le(static_cast<std::uint32_t>(data.size()), 4) + "data" + le(static_cast<std::uint32_t>(data.size()), 4) + data;
    return "RIFF" + le(static_cast<std::uint32_t>(wav.size()), 4) + wav;
}

using SipCalls = SipBoards;

TEST_F(SipCalls, ABoardFaxesAnotherThroughKamailioOnT38)
{
    two_boards("");
    int handle = send_pages(1, "4712", 2);
    ASSERT_GT(handle, 0);
    std::vector<QueuedEvent> received = wait_for_events(2, RECEIVED, 1, 240);
    ASSERT_EQ(received.size(), 1u) << m_boards[0]->log() << m_boards[1]->log() << m_kamailio->log();
    expect_received_pages(2, received[0].handle, 2);
    EXPECT_EQ(received[0].header.phone_number, "4711");
    EXPECT_EQ(final_status(static_cast<std::uint16_t>(handle), 30), 0) << m_boards[0]->log();
    // One board asked for T.38 on hearing the other's fax tones; it got it.
    std::string logs = m_boards[0]->log() + m_boards[1]->log();
    EXPECT_NE(logs.find("switched to T.38"), std::string::npos) << logs;
    EXPECT_EQ(logs.find("T.38 refused"), std::string::npos) << logs;
}

TEST_F(SipCalls, ABoardWithoutT38TakesTheFaxOnG711)
{
    two_boards("sip_t38 = no\n");
    int handle = send_pages(1, "4712", 1);
    ASSERT_GT(handle, 0);
    std::vector<QueuedEvent> received = wait_for_events(2, RECEIVED, 1, 240);
    ASSERT_EQ(received.size(), 1u) << m_boards[0]->log() << m_boards[1]->log();
    expect_received_pages(2, received[0].handle, 1);
    EXPECT_EQ(final_status(static_cast<std::uint16_t>(handle), 30), 0);
    // Board 1 asked for T.38 on hearing the answer tone; board 2 refused it.
    EXPECT_NE(m_boards[0]->log().find("T.38 refused (488"), std::string::npos) << m_boards[0]->log();
    EXPECT_EQ(m_boards[0]->log().find("switched to T.38"), std::string::npos) << m_boards[0]->log();
}

// A far end that answers our T.38 re-INVITE with 488: the call goes on as
// audio (SIPp hears the BYE only when our board gives up on the fax).
TEST_F(SipCalls, AFarEndRefusingT38KeepsTheCallOnAudio)
{
    std::uint16_t trunk_port = free_udp_port();
    write_file(m_dir / "ced.wav", answer_tone_wav(4));
    two_boards("", "127.0.0.2:" + std::to_string(trunk_port));
    auto far_end = std::make_unique<BackgroundProgram>(
        std::vector<std::string> { "sh", "-c", "cd '" + m_dir.path().string() + "' && exec sipp -sf " + sipp_scenario("uas_refuses_t38.xml")
                                       + " -i 127.0.0.2 -p " + std::to_string(trunk_port)
                                       + " -m 1 -timeout 150s -timeout_error -nostdin -mp " + std::to_string(free_udp_port() & ~1) },
        m_dir / "sipp.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int handle = send_pages(1, "9000", 1);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(far_end->wait(160), 0) << far_end->output() << m_boards[0]->log();
    EXPECT_TRUE(log_shows_within(*m_boards[0], "T.38 refused (488", 5)) << m_boards[0]->log();
    EXPECT_EQ(m_boards[0]->log().find("switched to T.38"), std::string::npos);
}

// UDPTL datagrams that reach a test's port: each one's sequence number.
class UdptlListener {
public:
    explicit UdptlListener(std::uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
        m_bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd waiting { m_fd, POLLIN, 0 };
                if (::poll(&waiting, 1, 100) <= 0)
                    continue;
                std::uint8_t datagram[2048];
                ssize_t n = ::recv(m_fd, datagram, sizeof datagram, 0);
                std::lock_guard lock(m_mutex);
                if (n >= 2)
                    m_sequence.push_back(static_cast<std::uint16_t>(datagram[0] << 8 | datagram[1]));
            }
        });
    }
    ~UdptlListener()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    bool bound() const { return m_bound; }
    std::vector<std::uint16_t> sequence()
    {
        std::lock_guard lock(m_mutex);
        return m_sequence;
    }

private:
    int m_fd = -1;
    bool m_bound = false;
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::vector<std::uint16_t> m_sequence;
    std::thread m_thread;
};

// A caller (an allowed host) that moves the call to T.38 itself gets a T.38
// answer with the Annex D attributes; its number comes from
// P-Asserted-Identity. A second T.38 re-INVITE, a refresh of the same
// session or a move to another port, continues the same UDPTL session: its
// sequence numbers run on and are not restarted.
TEST_F(SipCalls, AFarEndThatReinvitesUsToT38GetsAT38AnswerAndASecondReinviteKeepsTheSession)
{
    start_kamailio({ { "4711", "secret" } });
    CasManager* board = sip_board(1, "4711", "secret", "sip_allowed_hosts = 127.0.0.2\n");
    ASSERT_TRUE(board);
    ASSERT_TRUE(log_shows_within(*board, "SIP registered", 10)) << board->log();
    struct Case {
        const char* name;
        bool moves;
    } cases[] = { { "refresh", false }, { "move", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint16_t first_port = free_udp_port();
        UdptlListener listener(first_port);
        std::uint16_t second_port = c.moves ? free_udp_port() : first_port;
        std::optional<UdptlListener> moved;
        if (c.moves)
            moved.emplace(second_port);
        ASSERT_TRUE(listener.bound() && (!moved || moved->bound()));
        RunResult call = sipp("uac_reinvites_to_t38.xml", "127.0.0.2", sip_port(1),
                              { "-mp", std::to_string(free_udp_port() & ~1), "-set", "udptl", std::to_string(first_port),
                                "-set", "udptl2", std::to_string(second_port), "-set", "version2", c.moves ? "3" : "2" });
        EXPECT_EQ(call.code, 0) << call.out << call.err << board->log();
        EXPECT_TRUE(log_shows_within(*board, "the far end switched to T.38", 5)) << board->log();
        std::vector<std::uint16_t> sequence = listener.sequence();
        if (moved) {
            std::vector<std::uint16_t> after = moved->sequence();
            EXPECT_FALSE(after.empty()) << "nothing reached the port the caller moved to";
            sequence.insert(sequence.end(), after.begin(), after.end());
        }
        // Three seconds on each side of the second re-INVITE: our answering
        // terminal sends its CED and DIS all along.
        ASSERT_GT(sequence.size(), 10u);
        EXPECT_EQ(sequence.front(), 0);
        for (std::size_t i = 1; i < sequence.size(); ++i) {
            std::uint16_t step = static_cast<std::uint16_t>(sequence[i] - sequence[i - 1]);
            ASSERT_LE(step, 1) << "datagram " << i << ": sequence " << sequence[i - 1] << " then " << sequence[i];
        }
    }
    EXPECT_TRUE(log_shows_within(*board, "SIP call 1 from +4930123456", 5)) << board->log();
    EXPECT_TRUE(log_shows_within(*board, "call from +4930123456", 20)) << board->log();
}

TEST_F(SipCalls, ABusyFarEndEndsTheEventAsCannotGetThrough)
{
    std::uint16_t trunk_port = free_udp_port();
    two_boards("", "127.0.0.2:" + std::to_string(trunk_port));
    BackgroundProgram far_end({ "sipp", "-sf", sipp_scenario("uas_busy.xml"), "-i", "127.0.0.2", "-p", std::to_string(trunk_port),
                                "-m", "1", "-timeout", "30s", "-timeout_error", "-nostdin" },
                              m_dir / "sipp-busy.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int handle = send_pages(1, "9486", 1);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(final_status(static_cast<std::uint16_t>(handle), 40), -static_cast<std::int16_t>(CANT_GET_THROUGH))
        << m_boards[0]->log();
    EXPECT_TRUE(log_shows_within(*m_boards[0], "number 9486 busy (486", 5)) << m_boards[0]->log();
    EXPECT_EQ(far_end.wait(10), 0) << far_end.output();
}

// Every refusal ends the event as the exchange's "cannot get through", with
// what the far end said in the log: each answer from a SIPp far end that
// gives it to the INVITE.
TEST_F(SipCalls, RefusedCallsEndTheEventWithTheFarEndsReason)
{
    struct Refusal {
        const char* answer;  // status line of the far end
        const char* logged;  // what board 1's log says of it
    };
    const Refusal refusals[] = {
        { "600 Busy Everywhere", "number 9600 busy (600" },
        { "404 Not Found", "number 9404 unknown (404" },
        { "484 Address Incomplete", "number 9484 unknown (484" },
        { "604 Does Not Exist Anywhere", "number 9604 unknown (604" },
        { "408 Request Timeout", "no answer from 9408 (408" },
        { "480 Temporarily Unavailable", "no answer from 9480 (480" },
        { "403 Forbidden", "call to 9403 refused (403" },
    };
    std::uint16_t trunk_port = free_udp_port();
    two_boards("", "127.0.0.2:" + std::to_string(trunk_port));
    std::string busy = read_file(sipp_scenario("uas_busy.xml"));
    const std::string busy_line = "SIP/2.0 486 Busy Here";
    ASSERT_NE(busy.find(busy_line), std::string::npos);
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.answer);
        std::string code = std::string(refusal.answer).substr(0, 3);
        std::string scenario = busy;
        scenario.replace(scenario.find(busy_line), busy_line.size(), std::string("SIP/2.0 ") + refusal.answer);
        std::filesystem::path scenario_file = m_dir / ("uas-" + code + ".xml");
        write_file(scenario_file, scenario);
        BackgroundProgram far_end({ "sipp", "-sf", scenario_file.string(), "-i", "127.0.0.2", "-p", std::to_string(trunk_port),
                                    "-m", "1", "-timeout", "30s", "-timeout_error", "-nostdin" },
                                  m_dir / ("sipp-" + code + ".log"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::string number = "9" + code;
        int handle = send_pages(1, number, 1);
        ASSERT_GT(handle, 0);
        EXPECT_EQ(final_status(static_cast<std::uint16_t>(handle), 40), -static_cast<std::int16_t>(CANT_GET_THROUGH))
            << m_boards[0]->log();
        EXPECT_TRUE(log_shows_within(*m_boards[0], refusal.logged, 5)) << m_boards[0]->log();
        EXPECT_EQ(far_end.wait(10), 0) << far_end.output();
    }
}

// A caller who gives up while the board rings leaves the line free: the
// next call rings again (a line left busy would answer it 486).
TEST_F(SipCalls, ACancelWhileRingingLeavesTheLineFree)
{
    start_kamailio({ { "4711", "secret" } });
    CasManager* board = sip_board(1, "4711", "secret", "sip_allowed_hosts = 127.0.0.2\n", {}, 4);
    ASSERT_TRUE(board);
    ASSERT_TRUE(log_shows_within(*board, "SIP registered", 10)) << board->log();
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        RunResult cancelled = sipp("uac_cancel_while_ringing.xml", "127.0.0.2", sip_port(1));
        EXPECT_EQ(cancelled.code, 0) << cancelled.out << cancelled.err << board->log();
    }
    EXPECT_EQ(board->log().find("call from"), std::string::npos) << board->log();
}

} // namespace
} // namespace sip_test
