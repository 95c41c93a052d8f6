// T.38 calls between two fax lines in one process over loopback UDP: pages
// arrive whole through loss and reordering, only dial plan peers get in, and
// a peer that is not there or goes silent ends the call with a CAS error.
#include "fax_line.h"
#include "fax_test_pages.h"
#include "line_errors.h"
#include "manager.h"
#include "udptl_channel.h"
#include "ports.h"
#include "prerequisites.h"

#include <gtest/gtest.h>

#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Parses plan text for test settings. On failure the test is marked failed and the returned plan
// is a fresh one, because a failed parse leaves a plan as it was.
DialPlan plan(const std::string& text)
{
    DialPlan dial_plan;
    std::string error;
    EXPECT_TRUE(dial_plan.parse(text, error)) << error;
    return dial_plan;
}

// Polls every 10 ms for up to 6000 rounds, about a minute. On timeout it records a failure and
// returns a default CallOutcome, so the caller's checks fail instead of the test hanging.
CallOutcome wait_outcome(FaxLine& line)
{
    for (int i = 0; i < 6000; ++i) {
        if (auto outcome = line.take_outcome())
            return *outcome;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no outcome within a minute";
    return {};
}

// Each test gets one spool directory shared by all its lines and a separate directory for the
// TIFFs it sends. settings builds LineSettings from an identity, a T.38 port and dial plan text.
class T38Lines : public testing::Test {
protected:
    LineSettings settings(const std::string& ident, std::uint16_t port, const std::string& dial_plan)
    {
        LineSettings s;
        s.local_ident = ident;
        s.spool_directory = m_spool.path();
        s.t38_port = port;
        s.dial_plan = plan(dial_plan);
        return s;
    }

    RunDirectory m_run;
    TempDir m_spool;
    TempDir m_pages;
};

// loss and reorder are fractions of packets, for example 0.02 for two percent.
struct LossCase {
    const char* name;
    double loss;
    double reorder;
};

class T38LossyNetwork : public T38Lines, public testing::WithParamInterface<LossCase> {};

TEST_P(T38LossyNetwork, EveryPageArrivesPixelForPixel)
{
    const LossCase& c = GetParam();
    make_fax_tiff(m_pages / "sent.tif", 3, true);
    // Two ports from test_port. The assertion guards against a repeat that would give both lines
    // the same port.
    std::uint16_t caller_port = test_port(), called_port = test_port();
    ASSERT_NE(caller_port, called_port);
    // The caller sends numbers starting with 7 to the called line. The called line's * route both
    // lets the caller's host in and points back at the caller.
    LineSettings caller_settings = settings("T38 ONE", caller_port, "7 t38 127.0.0.1:" + std::to_string(called_port));
    LineSettings called_settings = settings("T38 TWO", called_port, "* t38 127.0.0.1:" + std::to_string(caller_port));
    caller_settings.t38_loss = LossModel { c.loss, c.reorder, 11 };
    called_settings.t38_loss = LossModel { c.loss, c.reorder, 29 };
    FaxLine caller(caller_settings);
    FaxLine called(called_settings);
    std::string error;
    ASSERT_TRUE(caller.start(error)) << error;
    ASSERT_TRUE(called.start(error)) << error;

    OutgoingCall call;
    call.number = "7-555";
    call.send_file = m_pages / "sent.tif";
    // The dash in 7-555 does not stop the number from matching the 7 route.
    call.cover_text = "over the network";
    ASSERT_TRUE(caller.place_call(call));
    // Both outcomes are awaited, the caller's first; each line reports its own end of the same
    // call.
    CallOutcome sent = wait_outcome(caller);
    CallOutcome received = wait_outcome(called);

    EXPECT_EQ(sent.cas_error, 0) << sent.reason;
    EXPECT_EQ(sent.pages, 3);
    EXPECT_TRUE(sent.ecm);
    EXPECT_EQ(sent.bit_rate, 14400);
    EXPECT_EQ(sent.remote_ident, "T38 TWO");
    EXPECT_EQ(received.cas_error, 0) << received.reason;
    EXPECT_TRUE(received.incoming);
    EXPECT_EQ(received.remote_ident, "T38 ONE");
    EXPECT_EQ(received.cover_text, "over the network");
    // With loss switched on, some packets must be dropped and some recovered. The counts are
    // summed over both lines because either end may see the drops.
    if (c.loss > 0) {
        EXPECT_GT(sent.t38_dropped + received.t38_dropped, 0);
        EXPECT_GT(sent.t38_recovered + received.t38_recovered, 0);
    }
    // Pages are decoded from both TIFFs and compared pixel for pixel, in order.
    std::vector<PagePixels> pages = read_tiff_pages(received.received_file);
    std::vector<PagePixels> originals = read_tiff_pages(m_pages / "sent.tif");
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i] == originals[i]) << "page " << i + 1;
}

// The name generator gives each instance a readable suffix such as none, two_percent or
// five_percent.
INSTANTIATE_TEST_SUITE_P(Loss, T38LossyNetwork,
                         testing::Values(LossCase { "none", 0.0, 0.0 }, LossCase { "two_percent", 0.02, 0.02 },
                                         LossCase { "five_percent", 0.05, 0.03 }),
                         [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

TEST_F(T38Lines, CallsRoutedToALineTheBoardLacksFailAsUnknownNumbers)
{
    // Without a modem or a SIP account, numbers routed there fail at once
    // with the exchange's code for a number it cannot reach.
    FaxLine line(settings("NO LINES", 0, "8 sip\n9 modem\n"));
    std::string error;
    ASSERT_TRUE(line.start(error)) << error;
    // A separator such as the dash in 8-555 or the spaces in 9 555 1212 still leaves the numbers
    // on the sip and modem routes, and the reason must mention "unknown".
    for (const char* number : { "8-555", "9 555 1212" }) {
        OutgoingCall call;
        call.number = number;
        ASSERT_TRUE(line.place_call(call));
        CallOutcome outcome = wait_outcome(line);
        EXPECT_EQ(outcome.cas_error, line_error::CANT_GET_THROUGH) << number << ": " << outcome.reason;
        EXPECT_NE(outcome.reason.find("unknown"), std::string::npos) << outcome.reason;
    }
}

TEST_F(T38Lines, PeersCanBeIpv6Hosts)
{
    // Probes for IPv6 loopback by opening an AF_INET6 datagram socket and binding it to an address
    // parsed from [::1]. If that fails, the test skips, or fails in CI.
    Fd probe(::socket(AF_INET6, SOCK_DGRAM, 0));
    PeerAddress loopback;
    std::string error;
    bool ipv6 = probe.get() >= 0 && parse_peer_address("[::1]:9", loopback, error)
        && ::bind(probe.get(), reinterpret_cast<const sockaddr*>(&loopback.storage), loopback.length) == 0;
    REQUIRE_PREREQUISITE(ipv6, "no IPv6 loopback here");
    make_fax_tiff(m_pages / "sent.tif", 1, false);
    std::uint16_t caller_port = test_port(), called_port = test_port();
    // Each line routes every number to the other over [::1], so the number called is arbitrary.
    FaxLine caller(settings("SIX ONE", caller_port, "* t38 [::1]:" + std::to_string(called_port)));
    FaxLine called(settings("SIX TWO", called_port, "* t38 [::1]:" + std::to_string(caller_port)));
    ASSERT_TRUE(caller.start(error)) << error;
    ASSERT_TRUE(called.start(error)) << error;
    OutgoingCall call;
    call.number = "6";
    call.send_file = m_pages / "sent.tif";
    ASSERT_TRUE(caller.place_call(call));
    CallOutcome sent = wait_outcome(caller);
    CallOutcome received = wait_outcome(called);
    EXPECT_EQ(sent.cas_error, 0) << sent.reason;
    EXPECT_EQ(received.remote_ident, "SIX ONE");
    EXPECT_TRUE(read_tiff_pages(received.received_file) == read_tiff_pages(m_pages / "sent.tif"));
}

TEST_F(T38Lines, AHostOutsideTheDialPlanIsNotAnswered)
{
    make_fax_tiff(m_pages / "sent.tif", 1, false);
    std::uint16_t caller_port = test_port(), called_port = test_port();
    FaxLine caller(settings("ONE", caller_port, "* t38 127.0.0.1:" + std::to_string(called_port)));
    FaxLine called(settings("TWO", called_port, "* t38 127.0.0.2:" + std::to_string(caller_port)));
    std::string error;
    ASSERT_TRUE(caller.start(error)) << error;
    ASSERT_TRUE(called.start(error)) << error;

    OutgoingCall call;
    call.number = "1";
    call.send_file = m_pages / "sent.tif";
    ASSERT_TRUE(caller.place_call(call));
    CallOutcome sent = wait_outcome(caller);
    EXPECT_EQ(sent.cas_error, line_error::CANT_GET_THROUGH) << sent.reason;
    // A short wait lets any late outcome at the called line appear before the check that it has
    // none.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(called.take_outcome()) << "the called line never saw a call";
    EXPECT_FALSE(called.status().busy);
}

TEST_F(T38Lines, APeerThatIsNotThereCannotBeReached)
{
    // A port from test_port that no line in this test binds, so nothing answers there.
    std::uint16_t nobody = test_port();
    FaxLine caller(settings("ONE", 0, "5 t38 127.0.0.1:" + std::to_string(nobody)));
    std::string error;
    ASSERT_TRUE(caller.start(error)) << error;
    OutgoingCall call;
    call.number = "555";
    // The send file does not exist. The outcome is still CANT_GET_THROUGH, and the reason must
    // name the unreachable host and port.
    call.send_file = "/nonexistent.tif";
    ASSERT_TRUE(caller.place_call(call));
    CallOutcome sent = wait_outcome(caller);
    EXPECT_EQ(sent.cas_error, line_error::CANT_GET_THROUGH);
    EXPECT_NE(sent.reason.find("127.0.0.1:" + std::to_string(nobody)), std::string::npos) << sent.reason;
}

// Beyond what redundancy covers the call fails with a CAS error, not a hang.
TEST_F(T38Lines, ANetworkThatLosesMostPacketsFailsTheCall)
{
    make_fax_tiff(m_pages / "sent.tif", 2, false);
    std::uint16_t caller_port = test_port(), called_port = test_port();
    LineSettings caller_settings = settings("ONE", caller_port, "* t38 127.0.0.1:" + std::to_string(called_port));
    LineSettings called_settings = settings("TWO", called_port, "* t38 127.0.0.1:" + std::to_string(caller_port));
    // Ninety percent loss in both directions, far beyond what redundancy repairs. Fewer than two
    // pages may get through, and both ends must report a nonzero CAS error.
    caller_settings.t38_loss = LossModel { 0.9, 0.0, 5 };
    called_settings.t38_loss = LossModel { 0.9, 0.0, 6 };
    FaxLine caller(caller_settings);
    FaxLine called(called_settings);
    std::string error;
    ASSERT_TRUE(caller.start(error)) << error;
    ASSERT_TRUE(called.start(error)) << error;
    OutgoingCall call;
    call.number = "1";
    call.send_file = m_pages / "sent.tif";
    ASSERT_TRUE(caller.place_call(call));
    CallOutcome sent = wait_outcome(caller);
    CallOutcome received = wait_outcome(called);
    EXPECT_NE(sent.cas_error, 0) << sent.reason;
    EXPECT_LT(sent.pages, 2);
    EXPECT_NE(received.cas_error, 0) << received.reason;
}

// The caller in real time, so that the call is still on when it is cut: an
// abort at the caller, or the called line going away.
TEST_F(T38Lines, ACallCutMidwayEndsWithACasErrorAtBothEnds)
{
    make_fax_tiff(m_pages / "sent.tif", 2, true);
    for (bool abort_at_caller : { true, false }) {
        SCOPED_TRACE(abort_at_caller ? "abort at the caller" : "the called line stops");
        std::uint16_t caller_port = test_port(), called_port = test_port();
        LineSettings caller_settings = settings("ONE", caller_port, "* t38 127.0.0.1:" + std::to_string(called_port));
        LineSettings called_settings = settings("TWO", called_port, "* t38 127.0.0.1:" + std::to_string(caller_port));
        caller_settings.real_time = true;  // the called line keeps the caller's clock
        FaxLine caller(caller_settings);
        FaxLine called(called_settings);
        std::string error;
        ASSERT_TRUE(caller.start(error)) << error;
        ASSERT_TRUE(called.start(error)) << error;
        OutgoingCall call;
        call.number = "1";
        call.send_file = m_pages / "sent.tif";
        ASSERT_TRUE(caller.place_call(call));
        // Waits up to 1000 rounds of 10 ms, about ten seconds, for one second of connection time,
        // so the cut falls mid-call.
        for (int i = 0; i < 1000 && caller.status().connect_seconds < 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(caller.status().connect_seconds, 1) << "the call is on";
        if (abort_at_caller) {
            // An abort at the caller gives USER_CANCELED there. The called end only has to see
            // some nonzero error and have kept no page.
            caller.abort_call();
            EXPECT_EQ(wait_outcome(caller).cas_error, line_error::USER_CANCELED);
            CallOutcome received = wait_outcome(called);
            EXPECT_NE(received.cas_error, 0) << received.reason;
            EXPECT_EQ(received.pages, 0);
        } else {
            // Stopping the called line leaves the caller to notice the loss on its own, with no
            // page counted.
            called.stop();
            CallOutcome sent = wait_outcome(caller);
            EXPECT_NE(sent.cas_error, 0) << sent.reason;
            EXPECT_EQ(sent.pages, 0);
        }
    }
}

// A peer that answers and then falls silent, TCP connection and all, as
// when the network between the hosts goes down mid-call.
TEST_F(T38Lines, APeerThatFallsSilentMidCallEndsTheCallWithACasError)
{
    std::string error;
    // Listens on a TCP port chosen by the system. socket_local reads the port back so the caller's
    // dial plan can point at it.
    int listener = listen_tcp_socket(0, error);
    ASSERT_GE(listener, 0) << error;
    Fd listening(listener);
    PeerAddress bound;
    ASSERT_TRUE(socket_local(listener, bound));
    make_fax_tiff(m_pages / "sent.tif", 1, false);
    LineSettings caller_settings = settings("ONE", 0, "* t38 127.0.0.1:" + std::to_string(bound.port()));
    // Three hundred milliseconds of silence ends the call, which keeps the test short.
    caller_settings.t38_silence_ms = 300;
    FaxLine caller(caller_settings);
    ASSERT_TRUE(caller.start(error)) << error;
    OutgoingCall call;
    call.number = "1";
    call.send_file = m_pages / "sent.tif";
    ASSERT_TRUE(caller.place_call(call));

    // The far end: rings, answers, takes the call kind, then says nothing.
    pollfd incoming { listener, POLLIN, 0 };
    // The test plays the far end by hand over LineLink: it reads setup, sends ringing, reads ring
    // and sends answer.
    ASSERT_EQ(::poll(&incoming, 1, 5000), 1);
    LineLink far(::accept(listener, nullptr, nullptr));
    Frame frame;
    ASSERT_EQ(far.read(frame, 5000), ReadStatus::frame);
    EXPECT_EQ(frame.type, FrameType::setup);
    far.send(FrameType::ringing);
    ASSERT_EQ(far.read(frame, 5000), ReadStatus::frame);
    EXPECT_EQ(frame.type, FrameType::ring);
    far.send(FrameType::answer);
    std::string kind;
    // Info frames are read until one whose first payload byte is the call-kind InfoKind. The rest
    // of that payload goes to peer_text, and every other frame is skipped.
    while (kind.empty() && far.read(frame, 5000) == ReadStatus::frame)
        if (frame.type == FrameType::info && !frame.payload.empty()
            && frame.payload[0] == static_cast<std::uint8_t>(InfoKind::call_kind))
            kind = peer_text(std::span(frame.payload).subspan(1), 16);
    EXPECT_EQ(kind, T38_FAST_CALL);

    // After this point the far end sends nothing but keeps its TCP connection open, so only T.38
    // silence can end the call.
    CallOutcome sent = wait_outcome(caller);
    EXPECT_NE(sent.cas_error, 0) << sent.reason;
    EXPECT_NE(sent.reason.find("T.38 peer silent"), std::string::npos) << sent.reason;
}

// The packets of a call come from its peer's host and port; others are
// dropped before they reach T.38 (by the kernel: the socket is connected).
TEST(UdptlChannelTest, DatagramsFromOtherAddressesAreIgnored)
{
    Fd ours(bind_udp_socket(AF_INET, 0));
    Fd peer(bind_udp_socket(AF_INET, 0));
    Fd stranger(bind_udp_socket(AF_INET, 0));
    std::string error;
    PeerAddress ours_address, peer_address;
    ASSERT_TRUE(parse_peer_address("127.0.0.1:1", ours_address, error));
    peer_address = ours_address;
    PeerAddress bound;
    ASSERT_TRUE(socket_local(ours.get(), bound));
    ours_address.set_port(bound.port());
    ASSERT_TRUE(socket_local(peer.get(), bound));
    peer_address.set_port(bound.port());

    // The receiving channel is tied to peer_address. The stranger sends to the same destination,
    // but from a third port.
    UdptlChannel receiving(ours.get(), peer_address, 3);
    UdptlChannel from_peer(peer.get(), ours_address, 3);
    UdptlChannel from_stranger(stranger.get(), ours_address, 3);
    const std::uint8_t cng[] = { 0x00, 0x02 };
    from_stranger.send(cng, 1);
    from_stranger.flush();
    from_peer.send(cng, 2);
    from_peer.flush();
    ::sendto(peer.get(), "\x00\x01\x05", 3, 0, reinterpret_cast<const sockaddr*>(&ours_address.storage),
             ours_address.length);
    // A short sleep lets the loopback datagrams arrive before a single receive call drains them.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::vector<std::uint16_t> delivered;
    receiving.receive([&](std::uint16_t seq, std::span<const std::uint8_t>) { delivered.push_back(seq); });
    // Worked through: the peer's channel sends count as two received datagrams and deliver
    // sequence 0 once; the hand-written three-byte datagram counts as malformed; the stranger's
    // datagram never shows up in any count.
    EXPECT_EQ(delivered, std::vector<std::uint16_t> { 0 }) << "one packet, its repeat dropped";
    EXPECT_EQ(receiving.counts().foreign, 0) << "the stranger's datagram reached the channel";
    EXPECT_EQ(receiving.counts().malformed, 1);
    EXPECT_EQ(receiving.counts().received, 2);
}

} // namespace
