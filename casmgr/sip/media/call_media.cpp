/*
 * Carries the media of one fax call over UDP: a worker loop runs one step per audio packet. Each
 * step either exchanges G.711 RTP audio with a FaxEndpoint through a jitter buffer, or exchanges
 * T.38 IFP packets over a UdptlChannel. open binds an even RTP port and a separate UDPTL port, and
 * run_audio or run_t38 build a Call on the worker's stack and hand it to run. switch_to_t38, which
 * another thread may call, leaves a request under m_mutex that the next step takes; start_t38 then
 * swaps the audio endpoint for a T.38 one and carries over the pages already done. When the loop
 * ends, run fills the CallOutcome from the endpoint's progress and the end reason, copies the
 * traffic counts, and joins pages received on audio with those received on T.38.
 */
#include "call_media.h"

#include "jitter_buffer.h"
#include "line_errors.h"
#include "rtp.h"

#include <tiffio.h>  // SpanDSP's header needs libtiff's first
#include <spandsp.h>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The worker's pace: each step sends one block and reads what has arrived, so both directions
// advance by one packet per step.
constexpr auto STEP = std::chrono::milliseconds(AUDIO_PACKET_MS);
// After T.30 ends, the call runs on this long so that its last signals
// (DCN, the last T.38 packets) reach the far end.
constexpr int LINGER_STEPS = 1000 / AUDIO_PACKET_MS;
// A worker this far behind its schedule (a loaded machine) picks up from
// now instead of sending the missed packets in a burst.
constexpr auto MAX_BEHIND = std::chrono::milliseconds(200);
// The largest audio packet taken: 60 ms of G.711.
constexpr std::size_t MAX_AUDIO_PAYLOAD = 480;
// Datagrams read in one step: a flood cannot hold the worker.
constexpr int MAX_DATAGRAMS_PER_STEP = 64;
// Octets of UDPTL framing around an IFP packet with no secondaries.
constexpr int UDPTL_OVERHEAD = 8;

// Uses the steady clock, so a change of the wall clock neither ends a call as dead nor stretches
// it.
long long ms_since(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Takes only a literal IPv4 or IPv6 address, with brackets stripped as in "[::1]"; no name is
// looked up, and false leaves the address cleared or partly filled.
bool parse_host(std::string host, PeerAddress& address)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    address = PeerAddress {};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        address.length = sizeof *v4;
        return true;
    }
    // The IPv4 attempt shares the same storage and may have written into it, so it is cleared
    // before the IPv6 attempt.
    address = PeerAddress {};
    if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        address.length = sizeof *v6;
        return true;
    }
    return false;
}

// `local` is a copy, so setting its port leaves the caller's address alone. The socket is
// non-blocking, so the steps' reads never wait; on a failed bind it is closed and -1 returned.
int bind_udp(PeerAddress local, std::uint16_t port)
{
    int fd = ::socket(local.family(), SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    local.set_port(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local.storage), local.length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Any payload type other than PCMA is coded as μ-law; run_audio narrows the call's type to these
// two.
std::uint8_t encode_sample(int payload_type, std::int16_t sample)
{
    return payload_type == PAYLOAD_PCMA ? linear_to_alaw(sample) : linear_to_ulaw(sample);
}

std::int16_t decode_sample(int payload_type, std::uint8_t code)
{
    return payload_type == PAYLOAD_PCMA ? alaw_to_linear(code) : ulaw_to_linear(code);
}

// Rounds a negotiated rate down to one the fax modems run at: 12000 gives 9600, and anything under
// 7200, even 2400, gives 4800.
int modems_up_to(int bit_rate)
{
    return bit_rate >= 14400 ? 14400 : bit_rate >= 9600 ? 9600 : bit_rate >= 7200 ? 7200 : 4800;
}

// Appends every page of `from` to `to` as it stands (tags and compressed
// strips); false when either cannot be read or written.
bool append_tiff_pages(const std::string& to, const std::string& from)
{
    TIFF* in = TIFFOpen(from.c_str(), "r");
    if (!in)
        return false;
    TIFF* out = TIFFOpen(to.c_str(), "a");
    if (!out) {
        TIFFClose(in);
        return false;
    }
    bool ok = true;
    // Each directory of `in` becomes a new directory of `out`. Absent tags take libtiff's
    // defaults, and strips are copied raw, so the image is never decoded or recompressed.
    do {
        std::uint32_t width = 0, length = 0, rows = 0, options = 0;
        std::uint16_t bits = 1, samples = 1, compression = 1, photometric = 0, fill = 1, unit = 2;
        float x_resolution = 0, y_resolution = 0;
        TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(in, TIFFTAG_IMAGELENGTH, &length);
        TIFFGetFieldDefaulted(in, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(in, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(in, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(in, TIFFTAG_FILLORDER, &fill);
        TIFFGetFieldDefaulted(in, TIFFTAG_RESOLUTIONUNIT, &unit);
        TIFFGetFieldDefaulted(in, TIFFTAG_ROWSPERSTRIP, &rows);
        TIFFGetField(in, TIFFTAG_XRESOLUTION, &x_resolution);
        TIFFGetField(in, TIFFTAG_YRESOLUTION, &y_resolution);
        TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(out, TIFFTAG_IMAGELENGTH, length);
        TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(out, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(out, TIFFTAG_FILLORDER, fill);
        TIFFSetField(out, TIFFTAG_RESOLUTIONUNIT, unit);
        TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, rows);
        TIFFSetField(out, TIFFTAG_XRESOLUTION, x_resolution);
        TIFFSetField(out, TIFFTAG_YRESOLUTION, y_resolution);
        if (compression == COMPRESSION_CCITTFAX3 && TIFFGetField(in, TIFFTAG_GROUP3OPTIONS, &options))
            TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, options);
        if (compression == COMPRESSION_CCITTFAX4 && TIFFGetField(in, TIFFTAG_GROUP4OPTIONS, &options))
            TIFFSetField(out, TIFFTAG_GROUP4OPTIONS, options);
        std::vector<std::uint8_t> strip;
        // An empty strip or a short read or write ends the copy and makes the result false; pages
        // already written stay in `to`.
        for (tstrip_t i = 0; ok && i < TIFFNumberOfStrips(in); ++i) {
            tmsize_t size = TIFFRawStripSize(in, i);
            strip.resize(static_cast<std::size_t>(std::max<tmsize_t>(size, 0)));
            ok = size > 0 && TIFFReadRawStrip(in, i, strip.data(), size) == size
                && TIFFWriteRawStrip(out, i, strip.data(), size) == size;
        }
        // Writing the directory closes the page in `out` before `in` moves to its next page.
        ok = ok && TIFFWriteDirectory(out);
    } while (ok && TIFFReadDirectory(in));
    TIFFClose(in);
    TIFFClose(out);
    return ok;
}

} // namespace

// The state of the call in progress, on the worker's stack.
struct CallMedia::Call {
    FaxOptions options;
    PeerAddress remote_rtp;
    int payload_type = PAYLOAD_PCMU;
    bool on_t38 = false;

    std::unique_ptr<FaxEndpoint> fax;
    std::unique_ptr<JitterBuffer> jitter;
    std::unique_ptr<UdptlChannel> channel;
    // Owned by the Call and freed by its destructor; null when tone detection is off.
    modem_connect_tones_rx_state_t* tones = nullptr;

    RtpHeader next_rtp;  // of the next packet we send
    bool rtp_connected = false;
    // Pages sent or received on audio before the switch.
    int pages_before = 0;
    // Whether the audio leg was sending, which decides whether pages_before counts pages sent or
    // received.
    bool sent_before = false;
    // Pages received on audio before the switch, set aside while T.38
    // writes the receive file afresh; empty: none.
    std::string pages_received_on_audio;

    // Counts one block per step on audio and on T.38 alike; it is reported as line_samples.
    long long samples = 0;
    // Refreshed whenever the far end is heard, and on T.38 while our page goes out; run ends the
    // call as dead when it grows older than dead_stream_ms.
    Clock::time_point last_heard;

    ~Call()
    {
        if (tones)
            modem_connect_tones_rx_free(tones);
    }
};

// Errors come back as text in `error` with a null result. RTP takes the first even port that
// binds, walking the range from a random start and wrapping; UDPTL then takes the first port that
// binds and is neither the RTP port nor the one after it. Example: range 20000-20009 with start 7:
// RTP skips 20007 (odd) and binds 20008, then UDPTL tries 20007 first.
std::unique_ptr<CallMedia> CallMedia::open(const std::string& local_host, PortRange ports,
                                           const MediaSettings& settings, std::string& error)
{
    PeerAddress local;
    if (!parse_host(local_host, local)) {
        error = "not an IP address: " + local_host;
        return nullptr;
    }
    // A zero first port or an inverted range is refused before any socket is made.
    if (ports.first == 0 || ports.last < ports.first) {
        error = "no media ports in " + std::to_string(ports.first) + "-" + std::to_string(ports.last);
        return nullptr;
    }
    const int count = ports.last - ports.first + 1;
    std::random_device random;
    const int start = static_cast<int>(random() % static_cast<unsigned>(count));
    auto port_at = [&](int i) { return static_cast<std::uint16_t>(ports.first + (start + i) % count); };

    int rtp_fd = -1;
    std::uint16_t rtp_port = 0;
    for (int i = 0; i < count && rtp_fd < 0; ++i) {
        rtp_port = port_at(i);
        if (rtp_port % 2 == 0)
            rtp_fd = bind_udp(local, rtp_port);
    }
    int udptl_fd = -1;
    std::uint16_t udptl_port = 0;
    for (int i = 0; i < count && rtp_fd >= 0 && udptl_fd < 0; ++i) {
        udptl_port = port_at(i);
        // The port after RTP's is RTCP's by convention: left to it.
        if (udptl_port != rtp_port && udptl_port != rtp_port + 1)
            udptl_fd = bind_udp(local, udptl_port);
    }
    // The UDPTL loop runs only once RTP is bound, so only the RTP socket can be open here.
    if (rtp_fd < 0 || udptl_fd < 0) {
        if (rtp_fd >= 0)
            ::close(rtp_fd);
        error = "no free media ports in " + std::to_string(ports.first) + "-" + std::to_string(ports.last) + " on "
            + local_host;
        return nullptr;
    }
    return std::unique_ptr<CallMedia>(new CallMedia(rtp_fd, rtp_port, udptl_fd, udptl_port, settings));
}

CallMedia::CallMedia(int rtp_fd, std::uint16_t rtp_port, int udptl_fd, std::uint16_t udptl_port,
                     const MediaSettings& settings)
    : m_rtp_fd(rtp_fd)
    , m_udptl_fd(udptl_fd)
    , m_rtp_port(rtp_port)
    , m_udptl_port(udptl_port)
    , m_settings(settings)
{
}

CallMedia::~CallMedia() = default;

// The latest request replaces one the worker has not yet taken; the worker applies it at the start
// of its next step.
void CallMedia::switch_to_t38(const PeerAddress& remote_udptl, const T38Parameters& parameters)
{
    std::lock_guard lock(m_mutex);
    m_switch = T38Switch { remote_udptl, parameters };
}

// Read at the top of each step, so the loop stops within one step.
void CallMedia::hang_up()
{
    m_hung_up = true;
}

// Exchanging with nullopt clears the request, so each request is applied once.
std::optional<CallMedia::T38Switch> CallMedia::take_switch_request()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_switch, std::nullopt);
}

// SpanDSP's callback, with `this` as `user`. A no-tone report is ignored, and the exchange lets
// only the first real tone call on_fax_tones; audio_step also stops feeding the detector once it
// is set.
void CallMedia::on_tone(void* user, int tone, int, int)
{
    auto* self = static_cast<CallMedia*>(user);
    if (tone == MODEM_CONNECT_TONES_NONE || self->m_tones_heard.exchange(true))
        return;
    if (self->m_settings.on_fax_tones)
        self->m_settings.on_fax_tones();
}

void CallMedia::run_audio(const PeerAddress& remote_rtp, int payload_type, const FaxOptions& fax,
                          CallOutcome& outcome)
{
    Call call;
    call.options = fax;
    call.remote_rtp = remote_rtp;
    call.payload_type = payload_type == PAYLOAD_PCMA ? PAYLOAD_PCMA : PAYLOAD_PCMU;
    call.fax = std::make_unique<FaxEndpoint>(fax);
    // Sized in samples: with jitter_ms 60 and a SAMPLE_RATE of 8000 it holds 480.
    call.jitter = std::make_unique<JitterBuffer>(m_settings.jitter_ms * SAMPLE_RATE / 1000);
    // The kernel drops what comes from elsewhere; receive checks again.
    call.rtp_connected = ::connect(m_rtp_fd.get(), reinterpret_cast<const sockaddr*>(&remote_rtp.storage),
                                   remote_rtp.length) == 0;
    // Sequence, timestamp and SSRC start at random values; the marker is set on the first packet
    // only, since audio_step clears it after each send.
    std::random_device random;
    call.next_rtp.payload_type = call.payload_type;
    call.next_rtp.marker = true;
    call.next_rtp.sequence = static_cast<std::uint16_t>(random());
    call.next_rtp.timestamp = random();
    call.next_rtp.ssrc = random();
    // A calling station listens for the answerer's CED or preamble, an answering one for CNG.
    if (m_settings.detect_fax_tones)
        call.tones = modem_connect_tones_rx_init(nullptr,
                                                 fax.calling ? MODEM_CONNECT_TONES_FAX_CED_OR_PREAMBLE
                                                             : MODEM_CONNECT_TONES_FAX_CNG,
                                                 &CallMedia::on_tone, this);
    run(call, outcome);
}

// The call is on T.38 from its start: with no audio endpoint, start_t38 neither counts a switch
// nor carries pages over.
void CallMedia::run_t38(const PeerAddress& remote_udptl, const T38Parameters& parameters, const FaxOptions& fax,
                        CallOutcome& outcome)
{
    Call call;
    call.options = fax;
    start_t38(call, T38Switch { remote_udptl, parameters });
    run(call, outcome);
}

void CallMedia::start_t38(Call& call, const T38Switch& request)
{
    if (!call.on_t38 && call.fax)
        m_counts.switched_to_t38 = true;
    if (call.on_t38) {
        // A later re-INVITE refreshes the session or moves the far end: the
        // same T.38 session goes on, its UDPTL sequence numbers running on
        // (the first negotiated datagram size and redundancy stay).
        if (!call.channel->peer().same_endpoint(request.remote)) {
            call.channel->move_to(request.remote);
            call.last_heard = Clock::now();
        }
        return;
    }
    // The audio leg's page count and direction are read before its endpoint is destroyed. When
    // pages were received, the receive file is renamed to ".audio" so that T.38 can write it
    // afresh; if the rename fails, nothing is set aside.
    if (call.fax) {
        call.pages_before = call.fax->progress().pages;
        call.sent_before = call.fax->sent_pages();
        call.fax.reset();  // closes the page files
        call.jitter.reset();
        const std::string& received = call.options.receive_file;
        if (!call.sent_before && call.pages_before > 0 && !received.empty()
            && std::rename(received.c_str(), (received + ".audio").c_str()) == 0)
            call.pages_received_on_audio = received + ".audio";
    }
    const T38Parameters& p = request.parameters;
    // A remote size of 0 or less means MAX_UDPTL_DATAGRAM; any other is clamped to at least 64 and
    // at most that, so 40 becomes 64. Redundancy is clamped to 0-8.
    std::size_t max_datagram = static_cast<std::size_t>(
        std::clamp(p.max_datagram > 0 ? p.max_datagram : static_cast<int>(MAX_UDPTL_DATAGRAM), 64,
                   static_cast<int>(MAX_UDPTL_DATAGRAM)));
    call.channel = std::make_unique<UdptlChannel>(m_udptl_fd.get(), request.remote, std::clamp(p.redundancy, 0, 8),
                                                  max_datagram);
    if (m_settings.t38_loss)
        call.channel->set_loss_model(*m_settings.t38_loss);
    call.last_heard = Clock::now();
    call.on_t38 = true;

    FaxOptions options = call.options;
    // Ours or the remote's rate, whichever is lower after rounding: 14400 against a remote 12000
    // gives 9600.
    options.max_bit_rate = std::min(options.max_bit_rate, modems_up_to(p.max_bit_rate));
    if (call.sent_before && call.pages_before > 0)
        options.send_file.clear();  // set below from the first page not yet confirmed
    call.fax = std::make_unique<FaxEndpoint>(
        options, [&call](std::span<const std::uint8_t> ifp, int repeats) { call.channel->send(ifp, repeats); }, true);
    // pages_before is passed as the start page and -1 as the stop page, so the T.38 leg sends from
    // there to the end of the file.
    if (call.sent_before && call.pages_before > 0 && !call.options.send_file.empty())
        t30_set_tx_file(call.fax->t30(), call.options.send_file.c_str(), call.pages_before, -1);
    t38_core_state_t* core = call.fax->t38_core();
    t38_set_t38_version(core, std::clamp(p.version, 0, 3));
    t38_set_fastest_image_data_rate(core, options.max_bit_rate);
    t38_set_data_rate_management_method(core, p.transferred_tcf ? 1 : 2);
    if (p.max_buffer > 0)
        t38_set_max_buffer_size(core, p.max_buffer);
    // The IFP limit leaves room for the UDPTL framing: a 400-octet datagram allows 392.
    t38_set_max_datagram_size(core, static_cast<int>(max_datagram) - UDPTL_OVERHEAD);
}

// One block out, then at most MAX_DATAGRAMS_PER_STEP datagrams read, then one block in. A send
// counts only when the whole datagram went, and the timestamp advances by one unit per sample,
// which is one G.711 octet.
void CallMedia::audio_step(Call& call)
{
    std::array<std::int16_t, BLOCK_SAMPLES> block {};
    call.fax->transmit(block);
    std::array<std::uint8_t, BLOCK_SAMPLES> payload;
    for (std::size_t i = 0; i < block.size(); ++i)
        payload[i] = encode_sample(call.payload_type, block[i]);
    std::vector<std::uint8_t> datagram = encode_rtp(call.next_rtp, payload);
    ssize_t sent = ::sendto(m_rtp_fd.get(), datagram.data(), datagram.size(), MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&call.remote_rtp.storage), call.remote_rtp.length);
    if (sent == static_cast<ssize_t>(datagram.size()))
        ++m_counts.rtp_sent;
    call.next_rtp.marker = false;
    ++call.next_rtp.sequence;
    call.next_rtp.timestamp += BLOCK_SAMPLES;

    std::array<std::uint8_t, MAX_RTP_DATAGRAM + 1> buffer;
    std::array<std::int16_t, MAX_AUDIO_PAYLOAD> samples;
    for (int i = 0; i < MAX_DATAGRAMS_PER_STEP; ++i) {
        PeerAddress from;
        from.length = sizeof from.storage;
        ssize_t n = ::recvfrom(m_rtp_fd.get(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from.storage), &from.length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;  // nothing more waiting, or an ICMP error: the far end is not there yet
        // Checked even when connect succeeded, since connect can fail; datagrams from another
        // address or port are counted as foreign and dropped.
        if (!from.same_endpoint(call.remote_rtp)) {
            ++m_counts.rtp_foreign;
            continue;
        }
        std::optional<RtpPacket> packet = decode_rtp(std::span(buffer.data(), static_cast<std::size_t>(n)));
        // Only PCMU or PCMA with 1 to MAX_AUDIO_PAYLOAD octets is taken; a longer payload would
        // overrun `samples`.
        if (!packet || (packet->header.payload_type != PAYLOAD_PCMU && packet->header.payload_type != PAYLOAD_PCMA)
            || packet->payload.empty() || packet->payload.size() > MAX_AUDIO_PAYLOAD) {
            ++m_counts.rtp_malformed;
            continue;
        }
        for (std::size_t s = 0; s < packet->payload.size(); ++s)
            samples[s] = decode_sample(packet->header.payload_type, packet->payload[s]);
        call.jitter->put(packet->header.ssrc, packet->header.timestamp,
                         std::span(samples.data(), packet->payload.size()));
        ++m_counts.rtp_received;
        call.last_heard = Clock::now();
    }

    // Taken every step, packets or not, so the endpoint and the tone detector see a steady stream
    // of blocks.
    call.jitter->take(block);
    if (call.tones && !m_tones_heard)
        modem_connect_tones_rx(call.tones, block.data(), BLOCK_SAMPLES);
    call.fax->receive(block);
}

void CallMedia::t38_step(Call& call)
{
    // The RTP stream may run on a moment after the switch: read and dropped.
    std::array<std::uint8_t, 64> discard;
    // Bounded like the audio reads. A UDP datagram longer than the 64-octet buffer is truncated
    // and its remainder discarded, which is all that is wanted here.
    for (int i = 0; i < MAX_DATAGRAMS_PER_STEP && ::recv(m_rtp_fd.get(), discard.data(), discard.size(), MSG_DONTWAIT) >= 0; ++i) {
    }
    // The endpoint's clock advances by one block as on audio, then queued IFP packets go out
    // before incoming ones are read.
    call.fax->advance(BLOCK_SAMPLES);
    call.channel->flush();
    long before = call.channel->counts().received;
    call.channel->receive([&call](std::uint16_t seq, std::span<const std::uint8_t> ifp) {
        call.fax->receive_ifp(seq, ifp);
    });
    // Only a rise in the channel's received count counts as hearing the far end.
    if (call.channel->counts().received != before)
        call.last_heard = Clock::now();
}

// The pages received on audio first, then those received on T.38, in the
// receive file; should the two not join, the audio pages stay as they were.
void CallMedia::keep_pages_received_on_audio(Call& call, CallOutcome& outcome)
{
    // When T.38 added pages, they are appended to the ".audio" file. On failure the count falls
    // back to the audio pages, and DISK_FULL is set unless an error is already there. Example: 2
    // pages on audio and 3 on T.38 give 5, or 2 if the join fails. Either way the ".audio" file is
    // then renamed over the receive file.
    const std::string& received = call.options.receive_file;
    const std::string& audio = call.pages_received_on_audio;
    if (outcome.pages > call.pages_before && !append_tiff_pages(audio, received)) {
        outcome.pages = call.pages_before;
        if (outcome.cas_error == line_error::NONE) {
            outcome.cas_error = line_error::DISK_FULL;
            outcome.reason = "cannot join the pages received before and after the switch to T.38";
        }
    }
    std::rename(audio.c_str(), received.c_str());
    outcome.received_file = received;
}

// Each step checks, in order: cancel, hang-up, a pending switch, the step itself, the dead stream,
// progress, finish, then the overall time limit.
void CallMedia::run(Call& call, CallOutcome& outcome)
{
    enum class End { fax_over, hung_up, dead_stream, canceled, too_long };
    End end = End::fax_over;
    int linger = 0;
    call.last_heard = Clock::now();
    const auto started = call.last_heard;
    auto next_step = started;

    for (;;) {
        if (m_settings.cancelled && m_settings.cancelled()) {
            end = End::canceled;
            break;
        }
        if (m_hung_up) {
            end = End::hung_up;
            break;
        }
        if (std::optional<T38Switch> request = take_switch_request())
            start_t38(call, *request);

        if (call.on_t38)
            t38_step(call);
        else
            audio_step(call);
        call.samples += BLOCK_SAMPLES;

        // A T.38 terminal that takes our page may be quiet all along it.
        bool sending_page = call.on_t38 && call.fax->sent_pages()
            && call.fax->progress().action == LineAction::transmit;
        if (sending_page)
            call.last_heard = Clock::now();
        if (!call.fax->finished() && ms_since(call.last_heard) > m_settings.dead_stream_ms) {
            end = End::dead_stream;
            break;
        }
        if (m_settings.on_progress)
            m_settings.on_progress(call.fax->progress(), call.samples);
        // After the fax finishes, the loop runs LINGER_STEPS more steps, and on T.38 until the
        // channel's queue is empty; MAX_CALL_SECONDS still bounds that wait.
        if (call.fax->finished() && ++linger > LINGER_STEPS
            && (!call.on_t38 || call.channel->queued() == 0))
            break;
        if (ms_since(started) > MAX_CALL_SECONDS * 1000LL) {
            end = End::too_long;
            break;
        }
        // The schedule is absolute, so steps do not drift. A worker more than MAX_BEHIND late
        // restarts from now: with 20 ms steps, a 500 ms stall resumes at once instead of sending
        // 25 steps in a burst.
        next_step += STEP;
        if (Clock::now() - next_step > MAX_BEHIND)
            next_step = Clock::now();
        std::this_thread::sleep_until(next_step);
    }

    FaxEndpoint& fax = *call.fax;
    bool finished = fax.finished();
    // An endpoint that has not finished is told the line dropped before its progress and
    // completion are read.
    if (!finished)
        fax.line_dropped();
    const FaxProgress& progress = fax.progress();
    bool sent = fax.sent_pages() || (call.sent_before && call.pages_before > 0);
    // pages_before is added only when the T.38 leg ran in the same direction as the audio leg.
    // Example: 2 pages sent on audio and 1 more on T.38 give 3.
    outcome.pages = progress.pages + (call.sent_before == fax.sent_pages() ? call.pages_before : 0);
    outcome.sent_pages = sent;
    outcome.bit_rate = progress.bit_rate;
    outcome.ecm = progress.ecm;
    outcome.errors = progress.errors;
    outcome.remote_ident = progress.remote_ident;
    outcome.line_samples = call.samples;
    // Named only for a receive that got pages; keep_pages_received_on_audio may set it again.
    if (!call.options.receive_file.empty() && !sent && outcome.pages > 0)
        outcome.received_file = call.options.receive_file;
    const char* medium = call.on_t38 ? "T.38" : "RTP";
    // A normal end, or a hang-up after T.30 finished, reports the T.30 completion; every other end
    // gets a fixed CAS code.
    switch (end) {
    case End::fax_over:
        outcome.cas_error = cas_error_from_t30(fax.completion());
        outcome.reason = t30_completion_text(fax.completion());
        break;
    case End::hung_up:
        if (finished) {
            outcome.cas_error = cas_error_from_t30(fax.completion());
            outcome.reason = t30_completion_text(fax.completion());
        } else {
            outcome.cas_error = line_error::LINE_DISCONNECTED;
            outcome.reason = "the far end hung up";
        }
        break;
    case End::dead_stream:
        outcome.cas_error = line_error::LINE_DISCONNECTED;
        outcome.reason = std::string("no ") + medium + " from the far end for "
            + std::to_string(m_settings.dead_stream_ms / 1000) + " s";
        break;
    case End::canceled:
        outcome.cas_error = line_error::USER_CANCELED;
        outcome.reason = "canceled";
        break;
    case End::too_long:
        outcome.cas_error = line_error::BOARD_TIMEOUT;
        outcome.reason = "call too long";
        break;
    }

    // The jitter buffer is destroyed at a switch, so these RTP counts are copied only for calls
    // that end on audio.
    if (call.jitter) {
        const JitterCounts& jitter = call.jitter->counts();
        m_counts.rtp_late = jitter.late + jitter.too_early;
        m_counts.rtp_concealed = jitter.concealed;
    }
    if (call.channel) {
        const ChannelCounts& udptl = call.channel->counts();
        m_counts.udptl_sent = udptl.sent;
        m_counts.udptl_received = udptl.received;
        m_counts.udptl_foreign = udptl.foreign;
        m_counts.udptl_malformed = udptl.malformed;
        m_counts.udptl_recovered = udptl.recovered;
        outcome.t38_recovered = udptl.recovered;
        outcome.t38_dropped = udptl.dropped;
    }
    // Both go before the pages are joined: the endpoint's receive file must be closed before
    // append_tiff_pages reads it.
    call.channel.reset();
    call.fax.reset();  // closes the page files
    if (!call.pages_received_on_audio.empty())
        keep_pages_received_on_audio(call, outcome);
    // Connecting to AF_UNSPEC dissolves the association, so the socket again accepts datagrams
    // from any address.
    if (call.rtp_connected) {
        sockaddr unspecified {};
        unspecified.sa_family = AF_UNSPEC;
        ::connect(m_rtp_fd.get(), &unspecified, sizeof unspecified);
    }
}
