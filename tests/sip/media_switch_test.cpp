// Calls that start on G.711 and move to T.38 mid-call, as a re-INVITE does,
// with a stranger flooding every media port; far ends that go quiet or hang
// up; and the fax tones that make the signalling send the re-INVITE, heard
// from SpanDSP's own tone generator and never from silence.
#include "media_test_calls.h"

#include "line_errors.h"
#include "rtp.h"

#include <tiffio.h>  // SpanDSP's header needs libtiff's first
#include <spandsp.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A UDP socket of our own on loopback, for far ends and strangers.
struct LoopbackSocket {
    // Made as the object is, before the constructor body binds it, because members are set up
    // before the body runs.
    UniqueFd fd { ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0) };
    PeerAddress address;

    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // cannot be used in a constructor. After the bind, `address` holds the port the kernel chose,
    // so far ends and strangers can be told where to reply.
    LoopbackSocket()
    {
        // Zeroed, so the port is 0 and the kernel picks a free one on 127.0.0.1.
        sockaddr_in loopback {};
        loopback.sin_family = AF_INET;
        loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback), 0);
        EXPECT_TRUE(socket_local(fd.get(), address));
    }
    // The stored length goes with the storage, so the same call sends to IPv4 and IPv6 peers.
    void send_to(const PeerAddress& to, std::span<const std::uint8_t> datagram) const
    {
        ::sendto(fd.get(), datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to.storage),
                 to.length);
    }
};

// Sends RTP and UDPTL-looking noise to every port given, every 5 ms, from
// an address that is not the call's: loud audio in the RTP streams' own
// codec and random octets where UDPTL is due.
class Stranger {
public:
    // The thread starts in the member initialiser list. It works only because m_socket and m_stop
    // are declared before m_thread and so are already built when the loop first reads them;
    // m_thread must stay the last member.
    explicit Stranger(std::vector<PeerAddress> targets)
        : m_thread([this, targets = std::move(targets)] {
            // A 16-bit counter that wraps after 65535, as RTP sequence numbers do.
            std::uint16_t seq = 0;
            std::array<std::uint8_t, BLOCK_SAMPLES> loud;
            for (std::size_t i = 0; i < loud.size(); ++i)
                loud[i] = linear_to_ulaw(static_cast<std::int16_t>(i % 2 ? 20000 : -20000));
            while (!m_stop) {
                RtpHeader header;
                header.sequence = seq++;
                // seq has already been incremented, so the packet with sequence 0 carries
                // timestamp BLOCK_SAMPLES, sequence 1 carries 2 × BLOCK_SAMPLES, and so on.
                header.timestamp = seq * BLOCK_SAMPLES;
                // The SSRC alternates with each round: seq 1 gives 0x5EEE and seq 2 gives 0x5EED.
                // The flood thus looks like two interleaved sources.
                header.ssrc = 0x5EEDu + seq % 2;
                for (const PeerAddress& target : targets) {
                    m_socket.send_to(target, encode_rtp(header, loud));
                    // Only the first two octets change, the high and low octets of seq, so
                    // consecutive datagrams differ; the rest stay fixed.
                    const std::uint8_t udptl[] = { static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq),
                                                   2, 0x00, 0x00, 0x00, 0x00 };
                    m_socket.send_to(target, udptl);
                }
                // One round every 5 ms sends two datagrams to each target. With the four targets
                // below, that is eight datagrams per round, about 1600 a second.
                std::this_thread::sleep_for(5ms);
            }
        })
    {
    }
    // The destructor body runs before the members are destroyed, so the join finishes before
    // m_socket is closed. It waits at most one round and one 5 ms sleep.
    ~Stranger()
    {
        // Atomic, so the loop's next check sees the store.
        m_stop = true;
        m_thread.join();
    }

private:
    LoopbackSocket m_socket;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

TEST_F(MediaCalls, AnAudioCallSwitchesToT38WhenTheCallerHearsTheFaxAndThePagesArrive)
{
    make_fax_tiff(m_pages / "sent.tif", 2, true);
    MediaSettings settings;
    open_pair(settings, settings);
    // Built after open_pair, so the ports exist, and alive until the end of the test, so the flood
    // lasts through both the audio and the T.38 phases.
    Stranger stranger({ caller_address(m_caller->rtp_port()), caller_address(m_caller->udptl_port()),
                        answerer_address(m_answerer->rtp_port()), answerer_address(m_answerer->udptl_port()) });
    T38Parameters t38;
    t38.max_datagram = 300;
    CallResult result = run_switching_call(PAYLOAD_PCMU, m_pages / "sent.tif", t38);

    EXPECT_EQ(result.caller.cas_error, line_error::NONE) << result.caller.reason;
    EXPECT_EQ(result.answerer.cas_error, line_error::NONE) << result.answerer.reason;
    EXPECT_EQ(result.caller.pages, 2);
    EXPECT_EQ(result.answerer.pages, 2);
    // The flood must leave both ends' malformed counts at zero. The received counts also show that
    // each end took in audio before the switch and more than 20 UDPTL datagrams after it.
    for (CallMedia* media : { m_caller.get(), m_answerer.get() }) {
        EXPECT_TRUE(media->counts().switched_to_t38);
        EXPECT_GT(media->counts().rtp_received, 0);
        EXPECT_GT(media->counts().udptl_received, 20);
        EXPECT_EQ(media->counts().udptl_malformed, 0);
        EXPECT_EQ(media->counts().rtp_malformed, 0);
    }
    expect_pages_equal(result.answerer.received_file, m_pages / "sent.tif", 2);
}

TEST_F(MediaCalls, ASwitchAfterAPageOnAudioNeitherLosesNorRepeatsAPage)
{
    make_fax_tiff(m_pages / "sent.tif", 3, false);
    std::atomic<bool> switched { false };
    MediaSettings caller_settings, answerer_settings;
    // Tone detection is off on both ends, so the only switch is the one the progress callback
    // makes below.
    caller_settings.detect_fax_tones = answerer_settings.detect_fax_tones = false;
    // A far end that re-INVITEs late: once the first page is confirmed.
    caller_settings.on_progress = [&](const FaxProgress& progress, long long) {
        // exchange returns the old value, so only the first report of at least one page switches.
        // Later reports see true and do nothing.
        if (progress.pages >= 1 && !switched.exchange(true)) {
            // The caller moves first here, the reverse of run_switching_call's order.
            m_caller->switch_to_t38(answerer_address(m_answerer->udptl_port()), {});
            m_answerer->switch_to_t38(caller_address(m_caller->udptl_port()), {});
        }
    };
    open_pair(caller_settings, answerer_settings);
    // `{}` is an empty std::function, so run_audio_call runs no `during` step.
    CallResult result = run_audio_call(PAYLOAD_PCMU, m_pages / "sent.tif", {});

    EXPECT_EQ(result.caller.cas_error, line_error::NONE) << result.caller.reason;
    EXPECT_EQ(result.answerer.cas_error, line_error::NONE) << result.answerer.reason;
    EXPECT_TRUE(m_caller->counts().switched_to_t38);
    EXPECT_EQ(result.caller.pages, 3);
    EXPECT_EQ(result.answerer.pages, 3);
    expect_pages_equal(result.answerer.received_file, m_pages / "sent.tif", 3);
}

struct DropCase {
    const char* name;
    // When true, the far end drops once both ends are on T.38, so the silence the caller detects
    // is on UDPTL rather than RTP.
    bool after_switch;  // the far end drops after both moved to T.38
    bool bye;           // it hangs up (BYE) rather than going quiet
    // The exact reason string expected from the caller's outcome.
    const char* reason;
};

class FarEndDrops : public MediaCalls, public testing::WithParamInterface<DropCase> {};

TEST_P(FarEndDrops, TheCallEndsAsADisconnectedLine)
{
    const DropCase& c = GetParam();
    make_fax_tiff(m_pages / "sent.tif", 1, false);
    std::atomic<bool> answerer_gone { false };
    MediaSettings caller_settings, answerer_settings;
    // 3000 ms matches the "3 s" in the expected quiet reasons.
    caller_settings.dead_stream_ms = 3000;
    // Setting answerer_gone makes the answerer's cancelled hook return true, which stops it
    // sending. That is why the answerer ends with USER_CANCELED.
    answerer_settings.cancelled = [&] { return answerer_gone.load(); };
    open_pair(caller_settings, answerer_settings);
    CallResult result = run_audio_call(PAYLOAD_PCMA, m_pages / "sent.tif", [&] {
        // The drop comes only once the caller has heard fax tones, so it falls mid-call rather
        // than during set-up.
        ASSERT_TRUE(wait_for([&] { return m_caller->fax_tones_heard(); }, 15s));
        if (c.after_switch) {
            m_answerer->switch_to_t38(caller_address(m_caller->udptl_port()), {});
            m_caller->switch_to_t38(answerer_address(m_answerer->udptl_port()), {});
            // One second of T.38 before the drop, so the caller's dead-stream timer is running on
            // UDPTL traffic.
            std::this_thread::sleep_for(1s);
        }
        answerer_gone = true;
        // With a BYE, the caller learns of the drop at once instead of after 3 s of silence.
        if (c.bye)
            m_caller->hang_up();
    });
    EXPECT_EQ(result.caller.cas_error, line_error::LINE_DISCONNECTED) << result.caller.reason;
    EXPECT_EQ(result.caller.reason, c.reason);
    EXPECT_EQ(result.answerer.cas_error, line_error::USER_CANCELED) << result.answerer.reason;
}

// The name function turns each case into a test-name suffix, such as
// Drops/FarEndDrops.TheCallEndsAsADisconnectedLine/bye_on_t38.
INSTANTIATE_TEST_SUITE_P(Drops, FarEndDrops,
                         testing::Values(DropCase { "rtp_quiet", false, false, "no RTP from the far end for 3 s" },
                                         DropCase { "udptl_quiet", true, false, "no T.38 from the far end for 3 s" },
                                         DropCase { "bye_on_audio", false, true, "the far end hung up" },
                                         DropCase { "bye_on_t38", true, true, "the far end hung up" }),
                         [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

enum class Sound { ced, cng, silence };

struct ToneCase {
    const char* name;
    // When false, the CallMedia answers. caller_ignores_cng shows that CNG is reported only to an
    // answering end and CED only to a calling one.
    bool calling;  // the CallMedia under test places the call
    Sound far_end;
    bool heard;
};

// A plain parameterised test: it opens one CallMedia itself, and the far end is a bare socket, not
// a second CallMedia.
class FaxTones : public testing::TestWithParam<ToneCase> {};

// The far end: 20 ms RTP packets of SpanDSP's connect tone, or of silence,
// for six seconds, while the CallMedia listens.
TEST_P(FaxTones, AreHeardFromTheToneGeneratorAndNeverFromSilence)
{
    const ToneCase& c = GetParam();
    std::string error;
    std::atomic<bool> done { false };
    // Counts on_fax_tones calls. The test expects exactly one when the tone is heard, so repeated
    // tone bursts must not fire the hook again.
    std::atomic<int> hooks { 0 };
    MediaSettings settings;
    // Once done is set, the cancelled hook ends run_audio on the line thread.
    settings.cancelled = [&] { return done.load(); };
    settings.on_fax_tones = [&] { ++hooks; };
    std::unique_ptr<CallMedia> media = CallMedia::open("127.0.0.1", test_ports(), settings, error);
    ASSERT_TRUE(media) << error;
    LoopbackSocket far_end;
    PeerAddress to_media;
    ASSERT_TRUE(parse_peer_address("127.0.0.1:" + std::to_string(media->rtp_port()), to_media, error));

    FaxOptions fax;
    fax.calling = c.calling;
    CallOutcome outcome;
    // outcome is written on this thread and read only after the join below.
    std::thread line([&] { media->run_audio(far_end.address, PAYLOAD_PCMU, fax, outcome); });

    modem_connect_tones_tx_state_t* tone = nullptr;
    // For silence, tone stays null, and the zeroed sample blocks are sent as they are.
    if (c.far_end != Sound::silence)
        tone = modem_connect_tones_tx_init(nullptr, c.far_end == Sound::ced ? MODEM_CONNECT_TONES_FAX_CED
                                                                            : MODEM_CONNECT_TONES_FAX_CNG);
    RtpHeader header;
    header.ssrc = 99;
    auto next = std::chrono::steady_clock::now();
    // 300 packets paced 20 ms apart make the six seconds.
    for (int packet = 0; packet < 300; ++packet) {
        std::array<std::int16_t, BLOCK_SAMPLES> samples {};
        if (tone)
            modem_connect_tones_tx(tone, samples.data(), BLOCK_SAMPLES);
        std::array<std::uint8_t, BLOCK_SAMPLES> payload;
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = linear_to_ulaw(samples[i]);
        far_end.send_to(to_media, encode_rtp(header, payload));
        ++header.sequence;
        header.timestamp += BLOCK_SAMPLES;
        // Sleeping until an absolute time that advances by 20 ms keeps the pacing from drifting by
        // the time spent encoding and sending.
        std::this_thread::sleep_until(next += 20ms);
    }
    // done is set before the join, so run_audio is told to stop; the counts are read only after
    // the thread has ended.
    done = true;
    line.join();
    if (tone)
        modem_connect_tones_tx_free(tone);

    EXPECT_EQ(media->fax_tones_heard(), c.heard);
    EXPECT_EQ(hooks.load(), c.heard ? 1 : 0);
    // More than 250 of the 300 packets arriving shows that a "not heard" result does not come from
    // audio that never arrived.
    EXPECT_GT(media->counts().rtp_received, 250);
}

INSTANTIATE_TEST_SUITE_P(Tones, FaxTones,
                         testing::Values(ToneCase { "caller_hears_ced", true, Sound::ced, true },
                                         ToneCase { "answerer_hears_cng", false, Sound::cng, true },
                                         ToneCase { "caller_ignores_cng", true, Sound::cng, false },
                                         ToneCase { "caller_silence", true, Sound::silence, false },
                                         ToneCase { "answerer_silence", false, Sound::silence, false }),
                         [](const testing::TestParamInfo<ToneCase>& info) { return std::string(info.param.name); });

} // namespace
