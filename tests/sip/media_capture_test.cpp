// A call's media as an independent decoder reads it: a call that starts on
// G.711 and switches to T.38 is captured on loopback with dumpcap, and
// tshark decodes every packet as RTP or as T.38 over UDPTL, none of them
// malformed or flagged with a warning or an error.
#include "media_test_calls.h"

#include "line_errors.h"
#include "prerequisites.h"
#include "process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

RunResult sh(const std::string& command)
{
    return run("/bin/sh", { "-c", command });
}

class CapturedCall : public MediaCalls {
protected:
    void TearDown() override
    {
        if (m_dumpcap > 0)
            ::kill(m_dumpcap, SIGKILL);
    }

    // Captures the UDP datagrams of this process's media ports on loopback.
    void start_capture()
    {
        PortRange ports = test_ports();
        RunResult started = sh("dumpcap -q -i lo -f 'udp portrange " + std::to_string(ports.first) + "-"
                               + std::to_string(ports.last) + "' -w " + m_capture.string()
                               + " >/dev/null 2>&1 & echo $!");
        ASSERT_EQ(started.code, 0);
        m_dumpcap = std::stoi(started.out);
        ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(m_capture) && std::filesystem::file_size(m_capture) > 0; },
                             10s)) << "dumpcap did not start";
        std::this_thread::sleep_for(500ms);
    }

    void stop_capture()
    {
        std::this_thread::sleep_for(300ms);
        ::kill(m_dumpcap, SIGINT);
        ASSERT_TRUE(wait_for([&] { return ::kill(m_dumpcap, 0) != 0; }, 10s)) << "dumpcap did not stop";
        m_dumpcap = -1;
    }

    // tshark on the capture, the call's ports decoded as RTP and T.38.
    RunResult tshark(const std::vector<std::string>& more)
    {
        std::vector<std::string> args = { "tshark", "-n", "-r", m_capture.string() };
        for (CallMedia* media : { m_caller.get(), m_answerer.get() }) {
            args.insert(args.end(), { "-d", "udp.port==" + std::to_string(media->rtp_port()) + ",rtp" });
            args.insert(args.end(), { "-d", "udp.port==" + std::to_string(media->udptl_port()) + ",t38" });
        }
        args.insert(args.end(), more.begin(), more.end());
        return run("/usr/bin/env", args);
    }

    std::filesystem::path m_capture = m_pages / "call.pcapng";
    pid_t m_dumpcap = -1;
};

TEST_F(CapturedCall, EveryRtpAndT38PacketDecodesInTsharkWithoutAFlag)
{
    REQUIRE_PREREQUISITE(is_root(), "capturing on loopback needs root");
    REQUIRE_PREREQUISITE(have_program("dumpcap") && have_program("tshark"), "tshark is not installed (scripts/deps.sh)");
    make_fax_tiff(m_pages / "sent.tif", 1, false);
    open_pair(MediaSettings {}, MediaSettings {});
    start_capture();
    CallResult result = run_switching_call(PAYLOAD_PCMA, m_pages / "sent.tif", T38Parameters {});
    // One truncated UDPTL datagram from elsewhere, the control that shows
    // the filter below catches what tshark flags.
    UniqueFd stray(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const std::uint8_t truncated[] = { 0x00, 0x07, 0x09, 0x01 };  // a 9-octet primary of which 1 came
    PeerAddress to_answerer = answerer_address(m_answerer->udptl_port());
    ::sendto(stray.get(), truncated, sizeof truncated, 0, reinterpret_cast<const sockaddr*>(&to_answerer.storage),
             to_answerer.length);
    stop_capture();
    ASSERT_EQ(result.caller.cas_error, line_error::NONE) << result.caller.reason;
    ASSERT_EQ(result.answerer.cas_error, line_error::NONE) << result.answerer.reason;

    RunResult all = tshark({ "-T", "fields", "-e", "frame.number", "-e", "frame.protocols" });
    ASSERT_EQ(all.code, 0) << all.err;
    std::vector<std::string> frames = non_empty_lines(all.out);
    long rtp = 0, t38 = 0;
    for (const std::string& frame : frames) {
        if (frame.ends_with(":udp:rtp"))
            ++rtp;
        else if (frame.find(":udp:t38") != std::string::npos)  // with T.30 inside, ":udp:t38:t30"
            ++t38;
        else
            ADD_FAILURE() << "decoded as neither RTP nor T.38: " << frame;
    }
    // Both ends sent RTP until the switch (a second or so), then T.38.
    EXPECT_GT(rtp, 2 * 20);
    EXPECT_GT(t38, 50);
    EXPECT_EQ(rtp, m_caller->counts().rtp_sent + m_answerer->counts().rtp_sent);
    EXPECT_EQ(t38, m_caller->counts().udptl_sent + m_answerer->counts().udptl_sent + 1);

    PeerAddress stray_address;
    ASSERT_TRUE(socket_local(stray.get(), stray_address));
    const std::string flags = "_ws.malformed || _ws.expert.severity >= \"Warning\"";
    RunResult flagged = tshark({ "-Y", flags, "-T", "fields", "-e", "udp.srcport" });
    ASSERT_EQ(flagged.code, 0) << flagged.err;
    EXPECT_EQ(flagged.out, std::to_string(stray_address.port()) + "\n") << "only the stray datagram may be flagged";
    if (non_empty_lines(flagged.out).size() > 1) {
        RunResult first = tshark({ "-Y", "(" + flags + ") && udp.srcport != " + std::to_string(stray_address.port()), "-V", "-c", "1" });
        ADD_FAILURE() << first.out.substr(0, 4000);
    }

    // What tshark reads in the headers is what the ends sent.
    RunResult types = tshark({ "-Y", "rtp", "-T", "fields", "-e", "rtp.p_type", "-e", "rtp.version" });
    for (const std::string& line : non_empty_lines(types.out))
        ASSERT_EQ(line, "8\t2");
}

} // namespace
