// A whole call as an independent decoder reads it: board 1 on this host faxes
// board 2 on another (a network namespace) through Kamailio, and everything
// that crosses board 2's veth is captured with dumpcap - its REGISTER, the
// INVITE and the T.38 re-INVITE with their SDP, the BYE, the G.711 RTP and
// the UDPTL. tshark decodes every packet as SIP, RTP or T.38 (the media
// ports read from the SDP of the capture itself), none of them malformed or
// flagged with a warning or an error.
#include "network_namespaces.h"
#include "process.h"
#include "sip_boards.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <regex>
#include <set>
#include <sstream>

namespace sip_test {
namespace {

constexpr const char* THIS_HOST = "198.18.20.1";
constexpr const char* OTHER_HOST = "198.18.20.2";

class SipCapture : public SipBoards {
protected:
    void TearDown() override
    {
        m_dumpcap.reset();
        for (auto& manager : m_boards)
            manager->stop();
    }

    RunResult tshark(const std::vector<std::string>& more)
    {
        std::vector<std::string> args = { "tshark", "-n", "-r", m_capture.string() };
        args.insert(args.end(), m_decode_as.begin(), m_decode_as.end());
        args.insert(args.end(), more.begin(), more.end());
        return run("/usr/bin/env", args);
    }

    NetworkNamespaces m_network { "kcap" };
    std::unique_ptr<BackgroundProgram> m_dumpcap;
    std::filesystem::path m_capture;
    std::vector<std::string> m_decode_as;
};

TEST_F(SipCapture, EveryPacketOfACallThroughKamailioDecodesInTsharkWithoutAFlag)
{
    REQUIRE_PREREQUISITE(is_root(), "network namespaces and capturing need root");
    REQUIRE_PREREQUISITE(have_program("dumpcap") && have_program("tshark"), "tshark is not installed (scripts/deps.sh)");
    std::string other_host = m_network.add_host();
    auto [this_end, other_end] = m_network.link({}, THIS_HOST, other_host, OTHER_HOST);
    REQUIRE_PREREQUISITE(m_network.ok(), "network namespaces cannot be made here (" << m_network.error() << ")");

    m_kamailio = std::make_unique<Kamailio>(m_dir / "kamailio", free_udp_port(),
                                            std::vector<KamailioAccount> { { "4711", "first-secret" },
                                                                           { "4712", "second-secret" } },
                                            "", THIS_HOST);
    ASSERT_TRUE(m_kamailio->start()) << m_kamailio->log();
    m_capture = m_dir / "call.pcapng";
    std::vector<std::string> dumpcap = NetworkNamespaces::prefix_for(other_host);
    dumpcap.insert(dumpcap.end(), { "dumpcap", "-q", "-i", other_end, "-f", "udp", "-w", m_capture.string() });
    m_dumpcap = std::make_unique<BackgroundProgram>(dumpcap, m_dir / "dumpcap.log");
    for (int i = 0; i < 100 && !(std::filesystem::exists(m_capture) && std::filesystem::file_size(m_capture) > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(std::filesystem::exists(m_capture)) << m_dumpcap->output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    ASSERT_TRUE(sip_board(1, "4711", "first-secret", {}, "4 sip\n"));
    ASSERT_TRUE(sip_board(2, "4712", "second-secret", {}, {}, 1, NetworkNamespaces::prefix_for(other_host)));
    for (int board = 0; board < 2; ++board)
        ASSERT_TRUE(log_shows_within(*m_boards[board], "SIP registered", 15)) << m_boards[board]->log();
    int handle = send_pages(1, "4712", 1);
    ASSERT_GT(handle, 0);
    std::vector<QueuedEvent> received = wait_for_events(2, RECEIVED, 1, 240);
    ASSERT_EQ(received.size(), 1u) << m_boards[0]->log() << m_boards[1]->log() << m_kamailio->log();
    expect_received_pages(2, received[0].handle, 1);
    std::vector<QueuedEvent> sent = wait_for_events(1, LOG, 1, 60);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].header.event_status, 0) << m_boards[0]->log();
    ASSERT_TRUE(log_shows_within(*m_boards[0], "switched to T.38", 1) || log_shows_within(*m_boards[1], "switched to T.38", 1));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the BYE and its answer

    // The media ports of the call, as its SDP offered them.
    m_decode_as = { "-d", "udp.port==" + std::to_string(m_kamailio->port()) + ",sip" };
    RunResult media = tshark({ "-Y", "sdp", "-T", "fields", "-e", "sdp.media" });
    ASSERT_EQ(media.code, 0) << media.err;
    std::set<std::string> rtp_ports, udptl_ports;
    int audio_offers = 0, image_offers = 0;
    const std::regex media_line(R"((audio|image) (\d+) )");
    for (const std::string& line : non_empty_lines(media.out)) {
        for (std::sregex_iterator at(line.begin(), line.end(), media_line), end; at != end; ++at) {
            bool audio = (*at)[1] == "audio";
            (audio ? rtp_ports : udptl_ports).insert((*at)[2]);
            ++(audio ? audio_offers : image_offers);
        }
    }
    // An offer and an answer for the audio, and again for T.38.
    EXPECT_GE(audio_offers, 2) << media.out;
    EXPECT_GE(image_offers, 2) << media.out;
    for (const std::string& port : rtp_ports)
        m_decode_as.insert(m_decode_as.end(), { "-d", "udp.port==" + port + ",rtp" });
    for (const std::string& port : udptl_ports)
        m_decode_as.insert(m_decode_as.end(), { "-d", "udp.port==" + port + ",t38" });

    // One truncated UDPTL datagram from this host to board 2's T.38 port:
    // the control that shows the check below catches what tshark flags.
    ASSERT_FALSE(udptl_ports.empty());
    sockaddr_in to {};
    to.sin_family = AF_INET;
    ::inet_pton(AF_INET, OTHER_HOST, &to.sin_addr);
    to.sin_port = htons(static_cast<std::uint16_t>(std::stoi(*udptl_ports.begin())));
    const std::uint8_t truncated[] = { 0x00, 0x07, 0x09, 0x01 };  // a 9-octet primary of which 1 came
    int stray = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ssize_t stray_sent = ::sendto(stray, truncated, sizeof truncated, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    sockaddr_in from {};
    socklen_t from_length = sizeof from;
    int named = ::getsockname(stray, reinterpret_cast<sockaddr*>(&from), &from_length);
    ::close(stray);
    ASSERT_EQ(stray_sent, static_cast<ssize_t>(sizeof truncated));
    ASSERT_EQ(named, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    m_dumpcap.reset();  // SIGTERM: dumpcap closes the capture

    RunResult all = tshark({ "-T", "fields", "-e", "frame.protocols", "-e", "sip.Method", "-e", "sip.CSeq.method" });
    ASSERT_EQ(all.code, 0) << all.err;
    long rtp = 0, t38 = 0, sdp = 0;
    std::map<std::string, int> requests;
    for (const std::string& frame : non_empty_lines(all.out)) {
        std::string protocols = frame.substr(0, frame.find('\t'));
        if (protocols.ends_with(":udp:rtp"))
            ++rtp;
        else if (protocols.find(":udp:t38") != std::string::npos)  // with T.30 inside, ":udp:t38:t30"
            ++t38;
        else if (protocols.ends_with(":udp:sip") || protocols.ends_with(":udp:sip:sdp")) {
            sdp += protocols.ends_with(":sdp");
            std::string method = frame.substr(frame.find('\t') + 1);
            if (!method.starts_with('\t'))  // a request
                ++requests[method.substr(0, method.find('\t'))];
        } else
            ADD_FAILURE() << "decoded as neither SIP, RTP nor T.38: " << frame;
    }
    std::printf("[ NOTE     ] captured: %d REGISTER, %d INVITE, %d ACK, %d BYE, %ld with SDP, %ld RTP, %ld T.38\n",
                requests["REGISTER"], requests["INVITE"], requests["ACK"], requests["BYE"], sdp, rtp, t38);
    EXPECT_GE(requests["REGISTER"], 1) << all.out.substr(0, 4000);
    EXPECT_GE(requests["INVITE"], 2) << "the call and its T.38 re-INVITE";
    EXPECT_GE(requests["BYE"], 1);
    EXPECT_GE(requests["ACK"], 2);
    EXPECT_GE(sdp, 4);
    EXPECT_GT(rtp, 20);  // both ends' audio until the switch, a second or so
    EXPECT_GT(t38, 50);

    const std::string flags = "_ws.malformed || _ws.expert.severity >= \"Warning\"";
    RunResult flagged = tshark({ "-Y", flags, "-T", "fields", "-e", "udp.srcport" });
    ASSERT_EQ(flagged.code, 0) << flagged.err;
    EXPECT_EQ(flagged.out, std::to_string(ntohs(from.sin_port)) + "\n") << "only the stray datagram may be flagged";
    if (non_empty_lines(flagged.out).size() > 1) {
        RunResult first = tshark({ "-Y", "(" + flags + ") && udp.srcport != " + std::to_string(ntohs(from.sin_port)),
                                   "-V", "-c", "1" });
        ADD_FAILURE() << first.out.substr(0, 6000);
    }
}

} // namespace
} // namespace sip_test
