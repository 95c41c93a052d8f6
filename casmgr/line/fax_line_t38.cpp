// The line's calls with T.38 peers: the port they call in on, and the T.38
// session of a call, IFP packets over UDPTL in place of line audio.
#include "fax_line.h"

#include "line_errors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Time the T.38 endpoints move on per step of the call: 80 ms in the fast
// mode, so that each round trip between the ends carries several packets,
// and 20 ms in real time, which keeps the answers prompt.
constexpr int FAST_STEP_BLOCKS = 4;
constexpr int REAL_TIME_STEP_BLOCKS = 1;
// Unpaced, SpanDSP hands over a whole ECM block at once; this many datagrams
// a step keep well inside the peer's socket buffer.
constexpr std::size_t FAST_DATAGRAMS_PER_STEP = 32;
// After our session ends we wait this much call time for the far end's.
constexpr long long LINGER_SAMPLES = 10LL * SAMPLE_RATE;
constexpr long long MAX_T38_CALL_SAMPLES = 2LL * 3600 * SAMPLE_RATE;
constexpr std::uint8_t SESSION_ENDED = 0x01;

long long elapsed_ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

bool FaxLine::open_t38_port(std::string& error)
{
    m_t38_listen_fd = listen_tcp_socket(m_settings.t38_port, error);
    if (m_t38_listen_fd < 0)
        return false;
    PeerAddress local;
    if (socket_local(m_t38_listen_fd, local))
        m_t38_media_fd = bind_udp_socket(local.family(), m_settings.t38_port);
    if (m_t38_media_fd < 0) {
        error = "cannot bind UDP port " + std::to_string(m_settings.t38_port) + ": " + std::strerror(errno);
        close_t38_port();
        return false;
    }
    return true;
}

void FaxLine::close_t38_port()
{
    if (m_t38_listen_fd >= 0)
        ::close(m_t38_listen_fd);
    if (m_t38_media_fd >= 0)
        ::close(m_t38_media_fd);
    m_t38_listen_fd = m_t38_media_fd = -1;
}

// A connection on the T.38 port: a call when it comes from a peer of the
// dial plan, closed unanswered otherwise.
void FaxLine::take_network_caller()
{
    PeerAddress from;
    from.length = sizeof from.storage;
    int fd = ::accept4(m_t38_listen_fd, reinterpret_cast<sockaddr*>(&from.storage), &from.length, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    if (!m_settings.dial_plan.peer_allowed(from)) {
        ::close(fd);
        return;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    take_incoming(fd, &from);
}

void FaxLine::refuse_network_callers()
{
    if (m_t38_listen_fd < 0)
        return;
    // A bounded number at a time: a flood of connections cannot keep the
    // worker from its call.
    for (int refused = 0; refused < 16; ++refused) {
        PeerAddress from;
        from.length = sizeof from.storage;
        int fd = ::accept4(m_t38_listen_fd, reinterpret_cast<sockaddr*>(&from.storage), &from.length,
                           SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        LineLink link(fd);
        if (m_settings.dial_plan.peer_allowed(from))
            link.send(FrameType::busy, {}, 0);
    }
}

void FaxLine::run_t38_session(LineLink& link, UdptlChannel& channel, const FaxOptions& options, bool real_time,
                              CallOutcome& outcome)
{
    FaxEndpoint fax(options, [&](std::span<const std::uint8_t> ifp, int repeats) { channel.send(ifp, repeats); },
                    real_time);
    if (m_settings.t38_loss)
        channel.set_loss_model(*m_settings.t38_loss);
    auto deliver = [&](std::uint16_t seq, std::span<const std::uint8_t> ifp) { fax.receive_ifp(seq, ifp); };
    const int step_blocks = real_time ? REAL_TIME_STEP_BLOCKS : FAST_STEP_BLOCKS;

    long long samples = 0;
    long long linger = 0;
    bool peer_ended = false;
    bool line_dropped = false;
    bool peer_silent = false;
    bool canceled = false;
    auto last_heard = std::chrono::steady_clock::now();
    auto next_step = last_heard;
    const auto started = last_heard;
    bool too_long = false;

    // A frame from the peer: its step, or the end of the call.
    auto take_frame = [&](const Frame& frame, bool& ticked) {
        if (frame.type == FrameType::hang_up) {
            line_dropped = true;
        } else if (frame.type == FrameType::tick) {
            peer_ended = !frame.payload.empty() && (frame.payload[0] & SESSION_ENDED);
            ticked = true;
        }
    };

    for (int step = 0;; ++step) {
        if (m_abort || m_stopping) {
            canceled = true;
            break;
        }
        for (int block = 0; block < step_blocks; ++block)
            fax.advance(BLOCK_SAMPLES);
        channel.flush(real_time ? 0 : FAST_DATAGRAMS_PER_STEP);
        // Ended once its last packets are on their way too.
        std::uint8_t flags = fax.finished() && channel.queued() == 0 ? SESSION_ENDED : 0;
        if (!link.send(FrameType::tick, std::span(&flags, 1))) {
            line_dropped = true;
            break;
        }

        // Fast: wait for the peer's step, so that neither end's timers run
        // ahead of the other. Real time: take whatever has come.
        bool ticked = false;
        bool wait = !real_time;
        while (!line_dropped && !(m_abort || m_stopping)) {
            channel.receive(deliver);
            // Frames that are not steps (or steps that never come) do not
            // keep the call alive.
            long long left = m_settings.t38_silence_ms - elapsed_ms(last_heard);
            if (left <= 0 && wait) {
                line_dropped = peer_silent = true;
                break;
            }
            Frame frame;
            ReadStatus status = link.read(frame, 0);
            if (status == ReadStatus::frame) {
                take_frame(frame, ticked);
                if (ticked && wait)
                    break;
                continue;
            }
            if (status == ReadStatus::closed)
                line_dropped = true;
            if (!wait || line_dropped)
                break;
            std::array<pollfd, 2> fds { { { link.fd(), POLLIN, 0 }, { channel.fd(), POLLIN, 0 } } };
            ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(left, 50)));
        }
        channel.receive(deliver);
        if (ticked)
            last_heard = std::chrono::steady_clock::now();
        else if (elapsed_ms(last_heard) > m_settings.t38_silence_ms)
            line_dropped = peer_silent = true;
        if (line_dropped)
            break;
        samples += static_cast<long long>(step_blocks) * BLOCK_SAMPLES;

        {
            std::lock_guard lock(m_mutex);
            const FaxProgress& progress = fax.progress();
            m_status.action = progress.action;
            m_status.bit_rate = progress.bit_rate;
            m_status.errors = progress.errors;
            m_status.pages = progress.pages;
            m_status.remote_ident = progress.remote_ident;
            m_status.connect_seconds = static_cast<int>(samples / SAMPLE_RATE);
        }
        if (fax.finished() && (peer_ended || (linger += step_blocks * BLOCK_SAMPLES) > LINGER_SAMPLES))
            break;
        if (samples > MAX_T38_CALL_SAMPLES || elapsed_ms(started) > MAX_CALL_SECONDS * 1000LL) {
            too_long = canceled = true;
            break;
        }
        if (step % 25 == 0)
            refuse_waiting_callers();
        if (real_time) {
            next_step += std::chrono::microseconds(1000000LL * step_blocks * BLOCK_SAMPLES / SAMPLE_RATE);
            std::this_thread::sleep_until(next_step);
        }
    }
    if (!line_dropped)
        link.send(FrameType::hang_up);
    if (!fax.finished())
        fax.line_dropped();

    record_result(fax, samples, canceled, too_long, outcome);
    outcome.t38_recovered = channel.counts().recovered;
    outcome.t38_dropped = channel.counts().dropped;
    if (!canceled && line_dropped && outcome.cas_error != line_error::NONE)
        outcome.reason += peer_silent ? " (T.38 peer silent)" : " (T.38 peer hung up)";
    set_action(LineAction::idle);
}
