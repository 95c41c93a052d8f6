/*
 * Runs one board's line on a worker thread. start() registers the number, makes a wake eventfd and
 * a notify eventfd, opens the T.38 port and starts run(). run() polls the exchange socket, the
 * T.38 listener, the SIP line and the modem, and carries each call through to its end on that
 * thread. Other threads call place_call, abort_call, answer_ringing_call and set_polled_document;
 * these set fields under m_mutex and signal m_wake_fd. The worker reports each finished call
 * through publish(), which queues the CallOutcome, resets m_status and signals m_notify_fd for
 * take_outcome(). A call on a LineLink runs setup, ringing and ring frames, answer and info
 * frames, then file frames, lock-step audio or T.38.
 */
#include "fax_line.h"

#include "fd.h"
#include "line_errors.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A call that outlives this much line time is cut (two hours).
constexpr long long MAX_CALL_SAMPLES = 2LL * 3600 * SAMPLE_RATE;
// After our T.30 session ends we keep the line open until the far end's has
// ended too, for at most this long, so its last frames still arrive.
constexpr int LINGER_FRAMES = 10 * SAMPLE_RATE / AUDIO_FRAME_SAMPLES;
// While in a call, waiting callers get the busy signal this often.
constexpr int REFUSE_EVERY_FRAMES = 8;
// Callers turned away in one go, so that a flood of connections cannot keep
// the worker from its call.
constexpr int MAX_REFUSED_AT_ONCE = 16;
// A called board waits this long for the next ring (a ring period in real
// time, with room to spare, whatever mode the caller runs in) and this many
// rings at most: a caller that stops ringing no longer holds the line.
constexpr int RING_GAP_MS = RING_PERIOD_REAL_MS + 2000;
// One above the MAX_RINGS a caller sends. ring_until_answered gives up only when rings exceed even
// this, so a caller's full set of rings never trips it.
constexpr int MAX_RINGS_HEARD = MAX_RINGS + 1;
// How long a file transfer may wait for its next frame.
constexpr int TRANSFER_FRAME_TIMEOUT_MS = 30000;

} // namespace

FaxLine::FaxLine(LineSettings settings)
    : m_settings(std::move(settings))
    , m_ring_count(m_settings.ring_count)
{
}

// stop() joins the worker first, so no thread still polls or signals the eventfds when they are
// closed.
FaxLine::~FaxLine()
{
    stop();
    if (m_wake_fd >= 0)
        ::close(m_wake_fd);
    if (m_notify_fd >= 0)
        ::close(m_notify_fd);
}

// The number is claimed before anything else, so a refused number leaves no worker running. The
// eventfds are non-blocking, so draining them never stalls the worker. The worker starts last,
// once every descriptor it polls exists.
bool FaxLine::start(std::string& error)
{
    if (!m_settings.number.empty() && !m_registration.register_number(m_settings.number, error))
        return false;
    m_wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_notify_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake_fd < 0 || m_notify_fd < 0) {
        error = "eventfd failed";
        return false;
    }
    if (m_settings.t38_port != 0 && !open_t38_port(error))
        return false;
    m_worker = std::thread([this] { run(); });
    return true;
}

// Both stop flags are set before the wake, so the worker sees them when poll or a link wait
// returns. The number and T.38 port are released only after the join, so the worker never accepts
// on a closed socket.
void FaxLine::stop()
{
    if (!m_worker.joinable())
        return;
    m_stopping = true;
    m_session_stop = true;
    signal_fd(m_wake_fd);
    m_worker.join();
    m_registration.release();
    close_t38_port();
}

// A job is refused while a call is in progress or another job waits. Status turns busy at once, so
// status() shows the call before the worker takes it up.
bool FaxLine::place_call(const OutgoingCall& call)
{
    std::lock_guard lock(m_mutex);
    if (m_status.busy || m_job)
        return false;
    m_job = call;
    m_abort = false;
    m_status = LineStatus {};
    m_status.busy = true;
    m_status.action = LineAction::dial;
    signal_fd(m_wake_fd);
    return true;
}

// Only a call in progress is aborted. wait_frame, run_session and send_files all check m_abort and
// end the call as canceled.
void FaxLine::abort_call()
{
    std::lock_guard lock(m_mutex);
    if (m_status.busy) {
        m_abort = true;
        m_session_stop = true;
        signal_fd(m_wake_fd);
    }
}

// Only meaningful while ringing; ring_until_answered and answer_due pick up as soon as they see
// m_manual_answer.
bool FaxLine::answer_ringing_call()
{
    std::lock_guard lock(m_mutex);
    if (!m_status.ringing)
        return false;
    m_manual_answer = true;
    signal_fd(m_wake_fd);
    return true;
}

void FaxLine::set_polled_document(const std::string& tiff_path)
{
    std::lock_guard lock(m_mutex);
    m_polled_document = tiff_path;
}

LineStatus FaxLine::status() const
{
    std::lock_guard lock(m_mutex);
    LineStatus status = m_status;
    status.modem_down = m_modem_down;
    return status;
}

// Draining resets the eventfd counter, so it is signalled again while outcomes remain. A poller on
// the notify descriptor then wakes once for each queued outcome.
std::optional<CallOutcome> FaxLine::take_outcome()
{
    std::lock_guard lock(m_mutex);
    drain_fd(m_notify_fd);
    if (m_outcomes.empty())
        return std::nullopt;
    CallOutcome outcome = std::move(m_outcomes.front());
    m_outcomes.pop_front();
    if (!m_outcomes.empty())
        signal_fd(m_notify_fd);
    return outcome;
}

void FaxLine::publish(CallOutcome outcome)
{
    std::lock_guard lock(m_mutex);
    m_outcomes.push_back(std::move(outcome));
    // Resetting status returns the line to idle as the call's result is queued.
    m_status = LineStatus {};
    signal_fd(m_notify_fd);
}

void FaxLine::set_action(LineAction action)
{
    std::lock_guard lock(m_mutex);
    m_status.action = action;
}

int FaxLine::ring_period_ms() const
{
    return m_settings.real_time ? RING_PERIOD_REAL_MS : RING_PERIOD_FAST_MS;
}

// The modem is opened again on every pass, so a device that went away is retried. A job taken from
// m_job runs at once and skips the poll. Status stays busy while it runs, so place_call accepts no
// second job.
void FaxLine::run()
{
    while (!m_stopping) {
        open_modem();
        check_modem_ringing();
        std::optional<OutgoingCall> job;
        {
            std::lock_guard lock(m_mutex);
            job.swap(m_job);
        }
        if (job) {
            publish(place(*job));
            continue;
        }
        // Absent sockets are -1, which poll passes over.
        int modem_fd = m_modem && m_modem->is_open() ? m_modem->channel().port().descriptor() : -1;
        std::array<pollfd, 5> fds { { { m_wake_fd, POLLIN, 0 },
                                      { m_registration.listen_fd(), POLLIN, 0 },
                                      { m_t38_listen_fd, POLLIN, 0 },
                                      { m_sip_line ? m_sip_line->descriptor() : -1, POLLIN, 0 },
                                      { modem_fd, POLLIN, 0 } } };
        // Any poll error other than an interrupt ends the worker loop.
        int ready = ::poll(fds.data(), fds.size(), modem_poll_timeout_ms());
        if (ready < 0 && errno != EINTR)
            break;
        // Draining the wake eventfd keeps poll from returning at once on the next pass.
        if (fds[0].revents & POLLIN)
            drain_fd(m_wake_fd);
        if (modem_fd >= 0 && fds[4].revents) {
            take_modem_input();
            // A device that hangs up and yet reads as quiet is gone too.
            if ((fds[4].revents & (POLLHUP | POLLERR | POLLNVAL)) && m_modem->is_open())
                close_modem("went away");
        }
        if (fds[1].revents & POLLIN) {
            // An incoming call is handled on this thread until it ends, and the poll waits
            // meanwhile. Other callers are turned away by refuse_waiting_callers from inside the
            // call.
            int fd = ::accept4(m_registration.listen_fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                take_incoming(fd);
        }
        if (fds[2].revents & POLLIN)
            take_network_caller();
        if (fds[3].revents & POLLIN)
            m_sip_line->service();
    }
}

// Same gate as place_call. A manual answer left from an earlier call is cleared so it cannot pick
// up this one.
bool FaxLine::begin_ringing()
{
    std::lock_guard lock(m_mutex);
    if (m_status.busy || m_job)
        return false;
    m_abort = false;
    m_manual_answer = false;
    m_status = LineStatus {};
    m_status.busy = true;
    m_status.ringing = true;
    m_status.incoming = true;
    m_status.action = LineAction::answer;
    return true;
}

// A ring count of 0 turns off automatic answering, so only a manual answer picks up. With a count
// of 2, the second ring answers.
bool FaxLine::answer_due(int rings) const
{
    int wanted = m_ring_count;
    return m_manual_answer || (wanted > 0 && rings >= wanted);
}

void FaxLine::call_answered()
{
    std::lock_guard lock(m_mutex);
    m_status.ringing = false;
    m_status.action = LineAction::pre_message;
}

void FaxLine::call_missed()
{
    std::lock_guard lock(m_mutex);
    m_status = LineStatus {};
}

void FaxLine::show_progress(const FaxProgress& progress, long long line_samples)
{
    std::lock_guard lock(m_mutex);
    m_status.action = progress.action;
    m_status.bit_rate = progress.bit_rate;
    m_status.errors = progress.errors;
    m_status.pages = progress.pages;
    m_status.remote_ident = progress.remote_ident;
    // Line time, not wall time, so fast-mode calls report seconds of fax audio.
    m_status.connect_seconds = static_cast<int>(line_samples / SAMPLE_RATE);
}

// A call's own ident overrides the board's. Without a call this end is answering and offers the
// polled document to a polling caller. An answering end always receives into a fresh spool file.
FaxOptions FaxLine::fax_options(bool calling, const OutgoingCall* call)
{
    FaxOptions options;
    options.calling = calling;
    options.local_ident = call && !call->local_ident.empty() ? call->local_ident : m_settings.local_ident;
    options.ecm = m_settings.ecm;
    options.max_bit_rate = m_settings.max_bit_rate;
    if (call) {
        options.page_header = call->page_header;
        options.send_file = call->send_file;
        options.receive_file = call->receive_file;
    } else {
        std::lock_guard lock(m_mutex);
        options.send_file = m_polled_document;
    }
    if (!calling)
        options.receive_file = spool_path("rx", "tif");
    return options;
}

// Callers that reach us while the line is taken hear the busy signal.
void FaxLine::refuse_waiting_callers()
{
    refuse_network_callers();
    if (m_sip_line)
        m_sip_line->refuse_waiting();
    if (m_registration.listen_fd() < 0)
        return;
    for (int refused = 0; refused < MAX_REFUSED_AT_ONCE; ++refused) {
        int fd = ::accept4(m_registration.listen_fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        LineLink link(fd);
        link.send(FrameType::busy, {}, 0);
    }
}

// Every wait on the link ends when the manager stops and, once the call is
// ours, when the user aborts it.
void FaxLine::watch_for_stop(LineLink& link, bool abort_too)
{
    // Before the line is claimed, m_abort may still hold an earlier call's value, so only a
    // stopping manager ends the wait.
    if (abort_too)
        link.set_cancel_check([this] { return m_abort || m_stopping; });
    else
        link.set_cancel_check([this] { return m_stopping.load(); });
}

// Waits for the next frame while keeping other callers out; an abort or a
// stop of the manager ends the wait as if the line had closed.
ReadStatus FaxLine::wait_frame(LineLink& link, Frame& frame, int timeout_ms)
{
    // Reads in slices of at most 50 ms, so stop, abort and busy refusals are checked between them.
    // Example: 120 ms gives reads of 50, 50 and 20 ms, then a zero-length read, then timeout.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (m_abort || m_stopping)
            return ReadStatus::closed;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        int slice = static_cast<int>(std::min<long long>(std::max<long long>(left.count(), 0), 50));
        ReadStatus status = link.read(frame, slice);
        if (status != ReadStatus::timeout)
            return status;
        refuse_waiting_callers();
        if (left.count() <= 0)
            return ReadStatus::timeout;
    }
}

CallOutcome FaxLine::place(const OutgoingCall& call)
{
    CallOutcome outcome;
    // A failure during an abort is always reported as the user's cancel, whatever went wrong.
    auto fail = [&](std::uint16_t code, std::string reason) {
        if (m_abort) {
            code = line_error::USER_CANCELED;
            reason = "canceled";
        }
        outcome.cas_error = code;
        outcome.reason = std::move(reason);
        return outcome;
    };

    // Every file must be readable before dialling, so a missing one never rings the far end.
    for (const TransferFile& file : call.files)
        if (::access(file.path.c_str(), R_OK) != 0)
            return fail(line_error::FILE_NOT_FOUND, "cannot read " + file.path);
    std::string digits = normalise_number(call.number);
    if (digits.empty())
        return fail(line_error::BAD_PHONE_NUMBER, "no digits to dial in \"" + call.number + "\"");
    int fd = -1;
    // The dial plan sends a number to the modem, SIP or a TCP peer. A number with no route goes to
    // the local exchange.
    const DialRoute* route = m_settings.dial_plan.route_for(digits);
    if (route && route->kind == RouteKind::modem)
        return place_modem_call(call, digits);
    if (route && route->kind == RouteKind::sip) {
        if (!m_sip_line)
            return fail(line_error::CANT_GET_THROUGH, "number " + digits + " unknown: this board has no SIP line");
        // A SIP far end is a fax machine: it takes pages, not files.
        if (!call.files.empty())
            return fail(line_error::NO_FILE_TRANSFER, "files cannot go to " + digits + " through SIP");
        return m_sip_line->place(call, digits);
    }
    if (route) {
        fd = connect_tcp(route->peer, PEER_CONNECT_TIMEOUT_MS, [this] { return m_abort || m_stopping; });
        if (fd < 0)
            return fail(line_error::CANT_GET_THROUGH, "no answer from peer " + route->peer.text());
    } else {
        ExchangeDial dialled = dial_number(digits, fd);
        if (dialled == ExchangeDial::unknown_number)
            return fail(line_error::CANT_GET_THROUGH, "number " + digits + " unknown");
        if (dialled == ExchangeDial::no_service)
            return fail(line_error::CANT_GET_THROUGH, "number " + digits + " out of service");
    }
    LineLink link(fd);
    watch_for_stop(link, true);
    // The setup frame carries this board's own number, which is empty when it has none registered.
    if (!link.send_text(FrameType::setup, m_registration.digits()))
        return fail(line_error::CANT_GET_THROUGH, "number " + digits + " out of service");

    Frame frame;
    ReadStatus status = wait_frame(link, frame, SETUP_TIMEOUT_MS);
    if (status != ReadStatus::frame)
        return fail(line_error::CANT_GET_THROUGH, "number " + digits + " does not respond");
    if (frame.type == FrameType::busy)
        return fail(line_error::CANT_GET_THROUGH, "number " + digits + " busy");
    if (frame.type != FrameType::ringing)
        return fail(line_error::CANT_GET_THROUGH, "number " + digits + " out of service");

    bool answered = false;
    // Frames other than answer are ignored while ringing. Example: with a 500 ms ring period,
    // rings 1 to MAX_RINGS-1 wait 500 ms each and the last waits 2000 ms.
    for (int ring = 1; ring <= MAX_RINGS && !answered; ++ring) {
        if (!link.send(FrameType::ring))
            return fail(line_error::CANT_GET_THROUGH, "number " + digits + " hung up");
        // The last ring leaves the called board time to pick up, however
        // busy the machine is.
        int wait = ring == MAX_RINGS ? std::max(ring_period_ms(), 2000) : ring_period_ms();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
        while (!answered) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            status = wait_frame(link, frame, static_cast<int>(left.count()));
            if (status == ReadStatus::closed)
                return fail(line_error::CANT_GET_THROUGH, "number " + digits + " hung up");
            answered = status == ReadStatus::frame && frame.type == FrameType::answer;
        }
    }
    if (!answered) {
        link.send(FrameType::hang_up);
        return fail(line_error::CANT_GET_THROUGH, "no answer from " + digits);
    }

    auto send_info = [&](InfoKind kind, const std::string& text) {
        // The first byte of an info frame names the kind of information, and the rest is its text.
        link.send_text(FrameType::info, std::string(1, static_cast<char>(kind)) + text);
    };
    if (!call.cover_text.empty())
        send_info(InfoKind::cover_text, call.cover_text);
    if (!call.sender_name.empty())
        send_info(InfoKind::sender_name, call.sender_name);
    if (!call.files.empty()) {
        // The call kind is sent last because the called board treats it as the end of the
        // information.
        send_info(InfoKind::call_kind, "files");
        send_files(link, call.files, outcome);
        return outcome;
    }
    FaxOptions options;
    options.calling = true;
    options.local_ident = call.local_ident.empty() ? m_settings.local_ident : call.local_ident;
    options.ecm = m_settings.ecm;
    options.max_bit_rate = m_settings.max_bit_rate;
    options.page_header = call.page_header;
    options.send_file = call.send_file;
    options.receive_file = call.receive_file;
    // A dial-plan peer gets T.38 instead of audio. Port 0 takes any free local port, which is
    // announced so the peer knows where to send.
    if (route) {
        // T.38: our packets go from a port of our own to the peer's port.
        Fd media(bind_udp_socket(route->peer.family(), 0));
        PeerAddress local;
        if (media.get() < 0 || !socket_local(media.get(), local)) {
            link.send(FrameType::hang_up);
            return fail(line_error::LINE_DISCONNECTED, "no UDP port for T.38");
        }
        send_info(InfoKind::media_port, std::to_string(local.port()));
        // Both ends of a T.38 call keep the caller's clock.
        send_info(InfoKind::call_kind, m_settings.real_time ? T38_REAL_TIME_CALL : T38_FAST_CALL);
        UdptlChannel channel(media.get(), route->peer, m_settings.t38_redundancy);
        run_t38_session(link, channel, options, m_settings.real_time, outcome);
    } else {
        send_info(InfoKind::call_kind, "fax");
        run_session(link, options, outcome);
    }
    // A receive file is reported only when pages came in, as on a polling call.
    if (!call.receive_file.empty() && outcome.pages > 0)
        outcome.received_file = call.receive_file;
    return outcome;
}

// Only boards of our own user (or root) may ring us.
static bool caller_allowed(int fd)
{
    // SO_PEERCRED gives the uid of the process that connected to the exchange socket; a failed
    // lookup refuses the caller.
    ucred peer {};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.uid == ::getuid() || peer.uid == 0;
}

// The called board's side of ringing: rings from the caller until the ring
// count (or a manual answer) picks up. False when the caller hangs up, stops
// ringing or rings on past what any caller does.
bool FaxLine::ring_until_answered(LineLink& link)
{
    // The answer check comes before the give-up checks, so a manual answer or the wanted ring
    // still picks up even after a long quiet. Each wait is 100 ms, so these checks run often.
    Frame frame;
    int rings = 0;
    auto last_ring = std::chrono::steady_clock::now();
    for (;;) {
        int wanted = m_ring_count;
        if (m_manual_answer || (wanted > 0 && rings >= wanted))
            return true;
        if (rings > MAX_RINGS_HEARD)
            return false;
        auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - last_ring);
        if (quiet.count() >= RING_GAP_MS)
            return false;
        ReadStatus status = wait_frame(link, frame, 100);
        if (status == ReadStatus::closed || (status == ReadStatus::frame && frame.type == FrameType::hang_up))
            return false;
        if (status == ReadStatus::frame && frame.type == FrameType::ring) {
            ++rings;
            last_ring = std::chrono::steady_clock::now();
        }
    }
}

void FaxLine::take_incoming(int fd, const PeerAddress* network_peer)
{
    LineLink link(fd);
    watch_for_stop(link, false);
    // Callers from the network were let in by the dial plan.
    if (!network_peer && !caller_allowed(fd))
        return;
    // The whole setup frame within its time, however slowly it trickles.
    Frame frame;
    if (link.read(frame, SETUP_TIMEOUT_MS) != ReadStatus::frame || frame.type != FrameType::setup)
        return;
    CallOutcome outcome;
    outcome.incoming = true;
    outcome.caller_number = peer_text(frame.payload, MAX_CALLER_NUMBER);
    {
        // Busy is checked and the line claimed under one lock, so a job placed meanwhile and this
        // caller cannot both take the line.
        std::lock_guard lock(m_mutex);
        if (m_status.busy || m_job) {
            link.send(FrameType::busy, {}, 0);
            return;
        }
        m_abort = false;
        m_manual_answer = false;
        m_status = LineStatus {};
        m_status.busy = true;
        m_status.ringing = true;
        m_status.incoming = true;
        m_status.action = LineAction::answer;
    }
    // The line is now this call's, and m_abort was reset above, so an abort may end it from here
    // on.
    watch_for_stop(link, true);
    auto idle_again = [&] {
        std::lock_guard lock(m_mutex);
        m_status = LineStatus {};
    };
    if (!link.send(FrameType::ringing) || !ring_until_answered(link))
        return idle_again();  // the caller gave up or stopped ringing: a missed call
    {
        std::lock_guard lock(m_mutex);
        m_status.ringing = false;
        m_status.action = LineAction::pre_message;
    }
    if (!link.send(FrameType::answer))
        return idle_again();

    // What the caller tells before the call proper, all within its time;
    // the kind comes last.
    CallInfo info;
    // One deadline covers all the info frames, so a caller cannot stretch setup by sending them
    // slowly.
    auto info_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SETUP_TIMEOUT_MS);
    for (InfoStep step = InfoStep::more; step != InfoStep::complete;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(info_deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || wait_frame(link, frame, static_cast<int>(left.count())) != ReadStatus::frame)
            return idle_again();
        step = take_call_info(frame, info);
        // A refused step ends the call as missed, and nothing is published.
        if (step == InfoStep::refused) {
            link.send(FrameType::hang_up, {}, 0);
            return idle_again();
        }
    }
    outcome.cover_text = info.cover_text;
    outcome.sender_name = info.sender_name;
    const std::string& kind = info.kind;
    const std::string& media_port = info.media_port;
    if (kind == "files") {
        // Exchange boards may always send files; a network peer needs the dial plan's leave.
        if (network_peer && !m_settings.dial_plan.files_allowed(*network_peer)) {
            link.send(FrameType::hang_up, {}, 0);
            outcome.cas_error = line_error::NO_FILE_TRANSFER;
            outcome.reason = "files refused: the dial plan does not let " + network_peer->host_text() + " send files";
        } else {
            receive_files(link, network_peer ? network_peer->host_text() : std::string(), outcome);
        }
        publish(std::move(outcome));
        return;
    }

    FaxOptions options;
    options.calling = false;
    options.local_ident = m_settings.local_ident;
    options.ecm = m_settings.ecm;
    options.max_bit_rate = m_settings.max_bit_rate;
    {
        std::lock_guard lock(m_mutex);
        options.send_file = m_polled_document;
    }
    std::optional<PeerAddress> media_peer;
    if (kind == T38_FAST_CALL || kind == T38_REAL_TIME_CALL) {
        // Only from a peer of the dial plan, whose packets come from its
        // host and the port it named.
        std::optional<std::uint16_t> port = parse_port(media_port);
        // T.38 is accepted only from a dial-plan peer, with a media socket open here and a valid
        // announced port; otherwise the call ends unpublished.
        if (!network_peer || m_t38_media_fd < 0 || !port) {
            link.send(FrameType::hang_up);
            return idle_again();
        }
        media_peer = *network_peer;
        media_peer->set_port(*port);
    }
    options.receive_file = spool_path("rx", "tif");
    if (media_peer) {
        UdptlChannel channel(m_t38_media_fd, *media_peer, m_settings.t38_redundancy);
        run_t38_session(link, channel, options, kind == T38_REAL_TIME_CALL, outcome);
    } else {
        run_session(link, options, outcome);
    }
    // The file is reported whenever it exists, since a call cut short still leaves its pages.
    if (::access(options.receive_file.c_str(), F_OK) == 0)
        outcome.received_file = options.receive_file;
    publish(std::move(outcome));
}

// The pid and a running count keep names apart across restarts and calls, as in rx-1234-3.tif in
// the spool directory.
std::string FaxLine::spool_path(const char* kind, const char* extension)
{
    return m_settings.spool_directory + "/" + kind + "-" + std::to_string(::getpid()) + "-"
        + std::to_string(++m_received_count) + "." + extension;
}

// Each file goes as a begin frame with its name, data frames of up to 32 KiB, then an end frame.
// The first byte of each frame is the FilePart. An empty file sends only begin and end. Success
// needs the receiver's files_done answer.
void FaxLine::send_files(LineLink& link, const std::vector<TransferFile>& files, CallOutcome& outcome)
{
    set_action(LineAction::transmit);
    auto part = [](FilePart p, const std::string& bytes) { return std::string(1, static_cast<char>(p)) + bytes; };
    for (const TransferFile& file : files) {
        std::ifstream in(file.path, std::ios::binary);
        bool sent = in && link.send_text(FrameType::file, part(FilePart::begin, file.name));
        std::string chunk(32768, '\0');
        while (sent && in) {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            std::streamsize got = in.gcount();
            if (got > 0)
                sent = link.send_text(FrameType::file, part(FilePart::data, chunk.substr(0, static_cast<std::size_t>(got))));
            // Abort and stop are checked after each chunk, so a large file stops within one chunk.
            if (m_abort || m_stopping)
                sent = false;
        }
        if (!sent || in.bad() || !link.send_text(FrameType::file, part(FilePart::end, ""))) {
            link.send(FrameType::hang_up);
            outcome.cas_error = m_abort ? line_error::USER_CANCELED : line_error::LINE_DISCONNECTED;
            outcome.reason = m_abort ? "canceled" : "line dropped while sending " + file.name;
            return;
        }
    }
    set_action(LineAction::post_message);
    link.send(FrameType::files_done);
    Frame frame;
    ReadStatus status = wait_frame(link, frame, TRANSFER_FRAME_TIMEOUT_MS);
    link.send(FrameType::hang_up);
    if (status == ReadStatus::frame && frame.type == FrameType::files_done) {
        outcome.reason = std::to_string(files.size()) + " file(s) sent";
        return;
    }
    outcome.cas_error = m_abort ? line_error::USER_CANCELED : line_error::LINE_DISCONNECTED;
    outcome.reason = m_abort ? "canceled" : "no confirmation of the files";
}

// What a file transfer may still bring today from `peer` (a network host;
// empty for a board of our own on the exchange, which has no daily limit).
FaxLine::TransferAllowance FaxLine::transfer_allowance(const std::string& peer)
{
    // Per-call limits are lowered by what the peer already sent today. Example: a day key of
    // tm_year 5 and tm_yday 40 is 5040. A new key resets the peer's counts. Once a daily limit is
    // used up the allowance can go negative, and the first begin frame then fails.
    TransferAllowance allowance { MAX_TRANSFER_FILES_PER_CALL, MAX_TRANSFER_BYTES_PER_CALL };
    if (peer.empty())
        return allowance;
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    int today = local.tm_year * 1000 + local.tm_yday;
    TransferDay& day = m_transfer_days[peer];
    if (day.day != today)
        day = TransferDay { today, 0, 0 };
    allowance.files = std::min(allowance.files, MAX_TRANSFER_FILES_PER_DAY - day.files);
    allowance.bytes = std::min(allowance.bytes, MAX_TRANSFER_BYTES_PER_DAY - day.bytes);
    return allowance;
}

// Receives the files of a transfer into the spool. The caller hears
// files_done only when every file is stored whole and within the limits;
// else the call fails at both ends and none of its files is kept, so a
// sender never counts as sent what the receiver lost.
void FaxLine::receive_files(LineLink& link, const std::string& peer, CallOutcome& outcome)
{
    set_action(LineAction::receive);
    TransferAllowance allowance = transfer_allowance(peer);
    std::ofstream out;
    TransferFile current;
    std::uint16_t failure = line_error::NONE;
    std::string failure_reason;
    long long total_bytes = 0;
    // The first failure's code and reason are kept, and any file being written is removed.
    auto fail = [&](std::uint16_t code, std::string reason) {
        if (failure == line_error::NONE) {
            failure = code;
            failure_reason = std::move(reason);
        }
        if (out.is_open()) {
            out.close();
            std::remove(current.path.c_str());
        }
    };
    auto call_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(MAX_CALL_SECONDS);
    Frame frame;
    for (;;) {
        ReadStatus status = wait_frame(link, frame, TRANSFER_FRAME_TIMEOUT_MS);
        if (status != ReadStatus::frame || frame.type == FrameType::hang_up
            || std::chrono::steady_clock::now() > call_deadline) {
            fail(m_abort ? line_error::USER_CANCELED : line_error::LINE_DISCONNECTED,
                 m_abort ? "canceled" : "line dropped during the file transfer");
            break;
        }
        if (frame.type == FrameType::files_done) {
            if (failure == line_error::NONE) {
                set_action(LineAction::post_message);
                link.send(FrameType::files_done);
                outcome.reason = std::to_string(outcome.received_files.size()) + " file(s) received";
            }
            break;
        }
        // After a failure, frames are skipped until files_done or hang-up. files_done then goes
        // unanswered, so the sender counts nothing as sent.
        if (frame.type != FrameType::file || frame.payload.empty() || failure != line_error::NONE)
            continue;
        // The first byte is the FilePart and the rest is its name or data.
        std::span<const std::uint8_t> bytes = std::span(frame.payload).subspan(1);
        switch (static_cast<FilePart>(frame.payload[0])) {
        case FilePart::begin:
            if (out.is_open())
                fail(line_error::INVALID_COMMAND, "a file began before the last one ended");
            else if (static_cast<int>(outcome.received_files.size()) >= allowance.files)
                fail(line_error::NO_FILE_TRANSFER, "more files than a transfer may bring");
            if (failure != line_error::NONE)
                break;
            current = TransferFile {};
            // An unusable name is replaced by a fixed one, because the stored path never depends
            // on it.
            current.name = safe_received_name(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            if (current.name.empty())
                current.name = "RECEIVED.DAT";
            current.path = spool_path("file", "dat");
            out.open(current.path, std::ios::binary | std::ios::trunc);
            if (!out)
                fail(line_error::DISK_FULL, "cannot store the files");
            break;
        case FilePart::data:
            if (!out.is_open())
                break;
            total_bytes += static_cast<long long>(bytes.size());
            // The byte limit counts every file of the transfer together.
            if (total_bytes > allowance.bytes) {
                fail(line_error::NO_FILE_TRANSFER, "more bytes than a transfer may bring");
                break;
            }
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            current.size += static_cast<long long>(bytes.size());
            break;
        case FilePart::end:
            if (!out.is_open())
                break;
            out.flush();
            // A flush that fails, such as on a full disk, fails the whole transfer.
            if (!out.good()) {
                fail(line_error::DISK_FULL, "cannot store the files");
                break;
            }
            out.close();
            outcome.received_files.push_back(current);
            break;
        }
    }
    // A transfer that ended inside a file leaves that file open here.
    if (out.is_open()) {
        out.close();
        std::remove(current.path.c_str());  // half a file is no file
    }
    // Any failure discards every file of the transfer, including those completed.
    if (failure != line_error::NONE) {
        for (const TransferFile& file : outcome.received_files)
            std::remove(file.path.c_str());
        outcome.received_files.clear();
        outcome.cas_error = failure;
        outcome.reason = failure_reason;
    }
    // Bytes count toward the day even when the transfer failed; files count only when kept.
    if (!peer.empty()) {
        TransferDay& day = m_transfer_days[peer];
        day.files += static_cast<int>(outcome.received_files.size());
        day.bytes += total_bytes;
    }
    link.send(FrameType::hang_up, {}, 0);
    set_action(LineAction::idle);
}

// Runs in lock-step: each pass sends one audio frame from the endpoint, then waits for the far
// end's frame and feeds it back. Both ends' sessions therefore advance together, and only
// real-time mode sleeps to keep the line clock.
void FaxLine::run_session(LineLink& link, const FaxOptions& options, CallOutcome& outcome)
{
    FaxEndpoint fax(options);
    AudioFrame out {};
    AudioFrame in {};
    long long samples = 0;
    bool peer_ended = false;
    bool line_dropped = false;
    bool canceled = false;
    int linger = 0;
    auto next_frame = std::chrono::steady_clock::now();
    auto too_late = next_frame + std::chrono::seconds(MAX_CALL_SECONDS);
    bool too_long = false;

    for (int frame_number = 0;; ++frame_number) {
        if (m_abort || m_stopping) {
            canceled = true;
            break;
        }
        for (int block = 0; block < AUDIO_FRAME_BLOCKS; ++block)
            fax.transmit(std::span<std::int16_t, BLOCK_SAMPLES>(out.data() + block * BLOCK_SAMPLES, BLOCK_SAMPLES));
        // The second argument tells the far end that this session has ended, which becomes its
        // peer_ended.
        if (!link.send_audio(out, fax.finished())) {
            line_dropped = true;
            break;
        }
        Frame frame;
        bool heard = false;
        while (!heard && !line_dropped) {
            ReadStatus status = wait_frame(link, frame, TRANSFER_FRAME_TIMEOUT_MS);
            if (status == ReadStatus::closed && (m_abort || m_stopping)) {
                canceled = true;
                break;
            }
            if (status != ReadStatus::frame || frame.type == FrameType::hang_up) {
                line_dropped = true;
            } else if (frame.type == FrameType::audio) {
                decode_audio(frame.payload, in, peer_ended);
                heard = true;
            }
        }
        if (line_dropped || canceled)
            break;
        for (int block = 0; block < AUDIO_FRAME_BLOCKS; ++block)
            fax.receive(std::span<const std::int16_t, BLOCK_SAMPLES>(in.data() + block * BLOCK_SAMPLES, BLOCK_SAMPLES));
        samples += AUDIO_FRAME_SAMPLES;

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
        // After our session ends, the line stays open until the far end's ends too, for at most
        // LINGER_FRAMES frames of line time.
        if (fax.finished() && (peer_ended || ++linger > LINGER_FRAMES))
            break;
        // The limit is checked both in line samples and in wall time, so neither a fast nor a
        // stalled call runs on.
        if (samples > MAX_CALL_SAMPLES || std::chrono::steady_clock::now() > too_late) {
            too_long = canceled = true;
            break;
        }
        // Busy callers are turned away on frames 0, 8, 16 and so on.
        if (frame_number % REFUSE_EVERY_FRAMES == 0)
            refuse_waiting_callers();
        if (m_settings.real_time) {
            // The deadline advances by exactly one frame each time, so time spent working does not
            // make the pacing drift.
            next_frame += std::chrono::microseconds(1000000LL * AUDIO_FRAME_SAMPLES / SAMPLE_RATE);
            std::this_thread::sleep_until(next_frame);
        }
    }
    if (!line_dropped)
        link.send(FrameType::hang_up);
    // A session cut off by a drop, cancel or time limit is terminated so its completion code is
    // final.
    if (!fax.finished())
        fax.line_dropped();

    record_result(fax, samples, canceled, too_long, outcome);
    set_action(LineAction::idle);
}

// What the call came to, once the line is down: pages, rate and remote
// station from the endpoint; a cancel is a board timeout when the call ran
// past its limit, else the user's (or the stopping manager's).
void FaxLine::record_result(const FaxEndpoint& fax, long long samples, bool canceled, bool too_long,
                            CallOutcome& outcome)
{
    const FaxProgress& progress = fax.progress();
    outcome.pages = progress.pages;
    outcome.sent_pages = fax.sent_pages();
    outcome.bit_rate = progress.bit_rate;
    outcome.ecm = progress.ecm;
    outcome.errors = progress.errors;
    outcome.remote_ident = progress.remote_ident;
    outcome.line_samples = samples;
    if (canceled) {
        // A call that ran too long counts as a board timeout; any other cancel counts as the
        // user's.
        outcome.cas_error = too_long ? line_error::BOARD_TIMEOUT : line_error::USER_CANCELED;
        outcome.reason = m_stopping ? "manager stopping" : too_long ? "call too long" : "canceled";
    } else {
        outcome.cas_error = cas_error_from_t30(fax.completion());
        outcome.reason = t30_completion_text(fax.completion());
    }
}
