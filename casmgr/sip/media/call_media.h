// The media of one SIP call: the fax (one SpanDSP T.30 endpoint) first on
// G.711 audio over RTP, and on T.38 over UDPTL once either end re-INVITEs to
// it. The signalling negotiates the addresses and parameters in SDP; this
// side carries the fax.
//
// Threading: open() and run_audio()/run_t38() belong to the line's worker
// thread; run_*() blocks until the call's fax is over. switch_to_t38(),
// hang_up() and fax_tones_heard() may be called from any thread while it
// runs (the signalling's). The hooks run on the worker thread.
//
// The switch to T.38 starts a fresh T.38 terminal on the same call, as PBXs
// and fax ATAs do: the far end's T.30 starts over on T.38 too. Far ends
// switch before the first page; pages already confirmed on audio are not
// sent again.
//
// Hostile peers: datagrams from any address but the negotiated one are
// dropped (the sockets are connected to it, and the source is checked too),
// every datagram and count has a bound, and a far end that goes quiet for
// dead_stream_ms ends the call as a dropped line.
#pragma once

#include "fax_endpoint.h"
#include "fax_line.h"  // CallOutcome
#include "peer_address.h"
#include "udptl_channel.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Local UDP ports a call's media may use, both ends included.
struct PortRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
};

// The audio codecs a call takes, by their static RTP payload types (SDP
// `a=rtpmap:0 PCMU/8000`, `a=rtpmap:8 PCMA/8000`).
inline constexpr int PAYLOAD_PCMU = 0;
inline constexpr int PAYLOAD_PCMA = 8;
inline constexpr int AUDIO_PACKET_MS = 20;  // SDP a=ptime:20

// The T.38 session parameters of SDP (m=image PORT udptl t38). The defaults
// are what we offer and take: version 0, 14400 bit/s, transferredTCF, UDPTL
// redundancy with three earlier packets in each datagram.
struct T38Parameters {
    int version = 0;               // T38FaxVersion, 0 to 3
    int max_bit_rate = 14400;      // T38MaxBitRate: 2400 to 14400
    bool transferred_tcf = true;   // T38FaxRateManagement: transferredTCF (true) or localTCF
    int max_buffer = 2000;         // T38FaxMaxBuffer: the far end's receive buffer, octets
    int max_datagram = 400;        // T38FaxMaxDatagram: the far end's largest UDPTL datagram
    int redundancy = 3;            // T38FaxUdpEC:t38UDPRedundancy: earlier packets per datagram; 0: no EC
};

struct MediaSettings {
    // Nothing from the far end for this long ends the call as a dropped line
    // (CAS code for a disconnected line); T.38 pages we send do not count,
    // since a receiving terminal may stay quiet while it takes a page.
    int dead_stream_ms = 10000;
    // How far behind the far end's first packet play starts (jitter room).
    int jitter_ms = 60;
    // Listen for the far end's fax tones on audio: CED (2100 Hz) or the V.21
    // preamble when we call, CNG (1100 Hz) when we answer.
    bool detect_fax_tones = true;
    // Checked every 20 ms: true ends the call as canceled (abort, stopping).
    std::function<bool()> cancelled;
    // Once, when the far end's fax tones are first heard (send the re-INVITE).
    std::function<void()> on_fax_tones;
    // Every 20 ms: how the fax goes and the line time so far (status).
    std::function<void(const FaxProgress&, long long line_samples)> on_progress;
    // Tests: a lossy network on our T.38 sending side.
    std::optional<LossModel> t38_loss;
};

// What a call's media did besides the fax, for the log and the tests.
struct MediaCounts {
    long rtp_sent = 0;
    long rtp_received = 0;      // packets taken into the jitter buffer
    long rtp_foreign = 0;       // datagrams from another address
    long rtp_malformed = 0;     // not RTP, or of a payload type we did not negotiate
    long rtp_late = 0;          // too late or too early for the jitter buffer
    long rtp_concealed = 0;     // 20 ms blocks made up for lost packets
    long udptl_sent = 0;
    long udptl_received = 0;
    long udptl_foreign = 0;
    long udptl_malformed = 0;
    long udptl_recovered = 0;   // IFP packets rebuilt from redundancy
    bool switched_to_t38 = false;
};

class CallMedia {
public:
    // Binds the call's RTP port (even, RFC 3550) and UDPTL port from `ports`
    // on `local_host`, an IPv4 or IPv6 address literal ("192.0.2.1", "::1"
    // or "[::1]"); the port to try first is chosen at random. Null with
    // `error` set when the host is no address here or no ports are free.
    static std::unique_ptr<CallMedia> open(const std::string& local_host, PortRange ports,
                                           const MediaSettings& settings, std::string& error);
    ~CallMedia();
    CallMedia(const CallMedia&) = delete;
    CallMedia& operator=(const CallMedia&) = delete;

    std::uint16_t rtp_port() const { return m_rtp_port; }
    std::uint16_t udptl_port() const { return m_udptl_port; }

    // Runs the call's fax on G.711 (PAYLOAD_PCMU or PAYLOAD_PCMA) with the
    // far end at `remote_rtp`, in real time, 20 ms a packet, until T.30 ends,
    // the far end hangs up or goes quiet, or the call is cancelled; moves to
    // T.38 when switch_to_t38() is called. Fills the fax fields of `outcome`
    // (pages, rate, remote ident, received_file, cas_error and reason); the
    // signalling's fields (incoming, caller_number) are left as they are.
    void run_audio(const PeerAddress& remote_rtp, int payload_type, const FaxOptions& fax, CallOutcome& outcome);
    // The same for a call that is on T.38 from its start.
    void run_t38(const PeerAddress& remote_udptl, const T38Parameters& parameters, const FaxOptions& fax,
                 CallOutcome& outcome);

    // Thread-safe. The call continues on T.38 with the far end at
    // `remote_udptl` (after a re-INVITE either way was accepted); a second
    // request while on T.38 only updates the far end's address.
    void switch_to_t38(const PeerAddress& remote_udptl, const T38Parameters& parameters);
    // Thread-safe. The far end hung up (BYE): the call ends now, as a
    // dropped line unless the fax was already over.
    void hang_up();
    // Thread-safe. The far end's fax tones were heard on audio.
    bool fax_tones_heard() const { return m_tones_heard; }

    // After run_*(): the media counts of the call.
    const MediaCounts& counts() const { return m_counts; }

private:
    CallMedia(int rtp_fd, std::uint16_t rtp_port, int udptl_fd, std::uint16_t udptl_port,
              const MediaSettings& settings);
    struct Call;
    struct T38Switch {
        PeerAddress remote;
        T38Parameters parameters;
    };
    void run(Call& call, CallOutcome& outcome);
    void audio_step(Call& call);
    void t38_step(Call& call);
    void start_t38(Call& call, const T38Switch& request);
    std::optional<T38Switch> take_switch_request();
    static void on_tone(void* user, int tone, int level, int delay);

    UniqueFd m_rtp_fd;
    UniqueFd m_udptl_fd;
    std::uint16_t m_rtp_port;
    std::uint16_t m_udptl_port;
    MediaSettings m_settings;
    MediaCounts m_counts;
    std::atomic<bool> m_tones_heard { false };
    std::atomic<bool> m_hung_up { false };
    std::mutex m_mutex;
    std::optional<T38Switch> m_switch;
};
