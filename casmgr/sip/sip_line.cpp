/*
 * Runs one SIP call at a time on the fax line's worker thread: service() takes each incoming
 * INVITE into take_call(), place() dials out, and both hand an answered call to run_media(), which
 * drives CallMedia until the fax ends. m_active is the state they share. It is filled just before
 * run_media and cleared at its end, and the hooks installed by open_media (fax tones, progress)
 * read and change it while the media runs. While a call is open, other calls' INVITEs get 486 and
 * their other events are dropped. T.38 is reached by a re-INVITE from either end, or by an INVITE
 * that already offers it.
 */
#include "sip_line.h"

#include "call_media.h"
#include "line_errors.h"

#include <chrono>
#include <poll.h>

namespace {

// A SIP ring as the board counts them.
constexpr int RING_MS = 6000;
// An outgoing call gives up after the exchange's rings (then CANCEL).
constexpr int MAX_RING_WAIT_MS = MAX_RINGS * RING_MS;
// How long an INVITE may go without a provisional or final answer.
constexpr int NO_RESPONSE_MS = 32000;
// How long the receiving end waits for the sender's BYE once the fax is over.
constexpr int HANG_UP_GRACE_MS = 3000;
// Events of other calls while one runs: at most this many looked at each step.
constexpr int EVENTS_PER_STEP = 16;

using Clock = std::chrono::steady_clock;

int milliseconds_since(Clock::time_point start)
{
    // Whole milliseconds elapsed; fits an int for the waits used here, all well under a minute.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

PeerAddress media_address(const SessionDescription& remote)
{
    PeerAddress address;
    std::string error;
    // Builds "host:port", with brackets for IPv6 (e.g. "[2001:db8::1]:4000"). The parse result is
    // not checked, so a text that fails to parse yields a default PeerAddress.
    std::string text = remote.ipv6 ? "[" + remote.address + "]:" + std::to_string(remote.port)
                                   : remote.address + ":" + std::to_string(remote.port);
    parse_peer_address(text, address, error);
    return address;
}

T38Parameters t38_parameters(const SdpT38& sdp)
{
    T38Parameters parameters;
    parameters.version = sdp.version;
    parameters.max_bit_rate = sdp.max_bit_rate;
    parameters.transferred_tcf = sdp.transferred_tcf;
    parameters.max_buffer = sdp.max_buffer;
    parameters.max_datagram = sdp.max_datagram;
    // Redundancy is only a yes/no in the SDP: when the far end offers it the T38Parameters default
    // is kept, otherwise it is zero.
    parameters.redundancy = sdp.redundancy ? parameters.redundancy : 0;
    return parameters;
}

} // namespace

SipFailure sip_failure(int status, const std::string& phrase, const std::string& digits)
{
    // Every status gives CANT_GET_THROUGH; only the log text differs. For example, 486 with "Busy
    // Here" and digits "123" gives "number 123 busy (486 Busy Here)", and an empty phrase gives
    // just "(486)".
    std::string what = " (" + std::to_string(status) + (phrase.empty() ? "" : " " + phrase) + ")";
    switch (status) {
    case 486:
    case 600:
        return { line_error::CANT_GET_THROUGH, "number " + digits + " busy" + what };
    case 404:
    case 484:
    case 604:
        return { line_error::CANT_GET_THROUGH, "number " + digits + " unknown" + what };
    case 408:
    case 480:
    case 487:
        return { line_error::CANT_GET_THROUGH, "no answer from " + digits + what };
    default:
        break;
    }
    return { line_error::CANT_GET_THROUGH, "call to " + digits + " refused" + what };
}

SipLine::SipLine(FaxLine& line, SipAgent& agent)
    : m_line(line)
    , m_agent(agent)
{
}

std::unique_ptr<CallMedia> SipLine::open_media(std::string& error)
{
    MediaSettings settings;
    // Both hooks capture this and write m_active, so the CallMedia must not outlive the call it
    // was opened for.
    settings.cancelled = [this] { return m_line.call_cancelled(); };
    // Tone detection runs only when the account allows T.38 and asks for it on tones; otherwise
    // on_fax_tones is never triggered.
    settings.detect_fax_tones = m_agent.account().t38 && m_agent.account().t38_on_tones;
    settings.on_fax_tones = [this] { on_fax_tones(); };
    settings.on_progress = [this](const FaxProgress& progress, long long samples) {
        m_line.show_progress(progress, samples);
        // Progress callbacks are the only point where SIP events are taken while CallMedia runs,
        // so a re-INVITE or BYE is seen between progress reports.
        take_call_events();
    };
    const SipAccount& account = m_agent.account();
    return CallMedia::open(m_agent.media_address(), { account.media_first, account.media_last }, settings, error);
}

// The far end is a fax machine: ask it for T.38 (once).
void SipLine::on_fax_tones()
{
    const SipAccount& account = m_agent.account();
    // Asks at most once per call, and never when already on T.38. A 491 in take_call_events clears
    // asked_for_t38 so the retry can pass this check.
    if (!account.t38 || !account.t38_on_tones || m_active.asked_for_t38 || m_active.local.kind == MediaKind::t38)
        return;
    m_active.asked_for_t38 = true;
    SessionDescription offer = m_active.local;
    offer.kind = MediaKind::t38;
    // The offer keeps our address but moves to the UDPTL port that local_media reserved.
    offer.port = m_active.local.t38_port;
    m_agent.reinvite(m_active.id, offer);
}

// Events while the fax runs: the far end's re-INVITE (the agent has answered
// it) or the answer to ours, a BYE; other callers hear busy.
void SipLine::take_call_events()
{
    // Bounded so that one progress callback cannot spend unbounded time on a flood of other
    // callers' INVITEs; the rest wait for the next step.
    for (int i = 0; i < EVENTS_PER_STEP; ++i) {
        auto event = m_agent.take_event();
        if (!event)
            return;
        if (event->kind == SipEventKind::incoming) {
            m_agent.refuse(event->call, 486);
            continue;
        }
        // Events of calls already over, or arriving before media is set up, are dropped.
        if (event->call != m_active.id || !m_active.media)
            continue;
        if (event->kind == SipEventKind::media_changed && event->remote.kind == MediaKind::t38) {
            m_active.local.kind = MediaKind::t38;
            // Marking local as T.38 first stops on_fax_tones from asking again once the switch is
            // made.
            m_active.media->switch_to_t38(media_address(event->remote), t38_parameters(event->remote.t38));
        } else if (event->kind == SipEventKind::ended) {
            m_active.far_end_hung_up = true;
            m_active.media->hang_up();
        }
        else if (event->kind == SipEventKind::t38_refused && event->status == 491) {
            // Both ends asked at once: the caller waits longer (RFC 3261's
            // rule), so one of the two asks again first and gets through.
            m_active.asked_for_t38 = false;
            // m_active.incoming means we answered, so we are not the caller and retry after 0.8 s;
            // as caller we retry after 2.5 s.
            m_active.ask_again = Clock::now() + std::chrono::milliseconds(m_active.incoming ? 800 : 2500);
        }
        // Any other refusal (488, 415, ...): the call stays on audio.
    }
    // The retry fires only on a later pass through this method, so its timing depends on how often
    // progress or the hang-up wait call in.
    if (m_active.ask_again && Clock::now() >= *m_active.ask_again) {
        m_active.ask_again.reset();
        on_fax_tones();
    }
}

SessionDescription SipLine::local_media(const CallMedia& media) const
{
    SessionDescription local;
    local.kind = MediaKind::audio;
    local.address = m_agent.media_address();
    local.ipv6 = m_agent.media_ipv6();
    local.port = media.rtp_port();
    // Offers both G.711 laws with PCMU preferred. t38_port is 0 when the account has T.38 off,
    // which makes on_fax_tones' offer unusable, but that path is then never reached.
    local.pcmu = local.pcma = true;
    local.payload = SDP_PCMU;
    local.t38_port = m_agent.account().t38 ? media.udptl_port() : 0;
    return local;
}

void SipLine::service()
{
    // Drains the queue completely. take_call blocks for the whole call, so events queued behind an
    // INVITE are handled after that call ends.
    while (auto event = m_agent.take_event()) {
        if (event->kind == SipEventKind::incoming)
            take_call(*event);
        // Anything else belongs to a call that is over.
    }
}

void SipLine::refuse_waiting()
{
    // Non-incoming events taken here are discarded.
    for (int i = 0; i < EVENTS_PER_STEP; ++i) {
        auto event = m_agent.take_event();
        if (!event)
            return;
        if (event->kind == SipEventKind::incoming)
            m_agent.refuse(event->call, 486);
    }
}

CallOutcome SipLine::place(const OutgoingCall& call, const std::string& digits)
{
    CallOutcome outcome;
    auto fail = [&](std::uint16_t code, std::string reason) {
        // A cancel turns any failure into USER_CANCELED, except while the manager stops, when the
        // given code stands.
        if (m_line.call_cancelled() && !m_line.stopping()) {
            code = line_error::USER_CANCELED;
            reason = "canceled";
        }
        outcome.cas_error = code;
        outcome.reason = std::move(reason);
        return outcome;
    };
    if (m_agent.registration() != RegistrationState::registered)
        return fail(line_error::CANT_GET_THROUGH, "SIP account not registered; number " + digits + " not dialled");

    std::string error;
    auto media = open_media(error);
    if (!media)
        return fail(line_error::CANT_GET_THROUGH, "no media port for the call: " + error);
    SessionDescription local = local_media(*media);
    unsigned id = m_agent.invite(digits, local);

    // Until the answer: rings for at most the exchange's count, then CANCEL.
    auto start = Clock::now();
    bool ringing = false;
    std::optional<SessionDescription> remote;
    while (!remote) {
        int waited = milliseconds_since(start);
        // The ring limit is MAX_RINGS times 6 s. Before any 180/183 the call also gives up after
        // 32 s without a provisional answer.
        if (m_line.call_cancelled() || waited > MAX_RING_WAIT_MS || (!ringing && waited > NO_RESPONSE_MS)) {
            m_agent.hang_up(id);
            if (m_line.call_cancelled())
                return fail(line_error::USER_CANCELED, m_line.stopping() ? "manager stopping" : "canceled");
            return fail(line_error::CANT_GET_THROUGH, "no answer from " + digits);
        }
        // The 50 ms timeout makes the loop recheck cancellation and the time limits even when no
        // event arrives.
        pollfd fd { m_agent.event_fd(), POLLIN, 0 };
        ::poll(&fd, 1, 50);
        // Unlike the other loops this one drains every queued event before rechecking the limits.
        while (auto event = m_agent.take_event()) {
            if (event->kind == SipEventKind::incoming) {
                m_agent.refuse(event->call, 486);
                continue;
            }
            if (event->call != id)
                continue;
            if (event->kind == SipEventKind::ringing)
                ringing = true;
            else if (event->kind == SipEventKind::answered)
                remote = event->remote;
            else if (event->kind == SipEventKind::failed) {
                SipFailure failure = sip_failure(event->status, event->reason, digits);
                return fail(failure.cas_error, failure.reason);
            } else if (event->kind == SipEventKind::ended) {
                return fail(line_error::CANT_GET_THROUGH, "call to " + digits + " ended before the answer");
            }
        }
    }
    m_line.set_action(LineAction::pre_message);
    // The answer's payload picks the law for the rest of the call, and set_local_media lets the
    // agent answer the far end's re-INVITEs with this law at once.
    local.payload = remote->payload;
    local.pcmu = remote->payload == SDP_PCMU;
    local.pcma = !local.pcmu;
    m_agent.set_local_media(id, local);
    m_active = ActiveCall {};
    m_active.id = id;
    m_active.local = local;
    // Raw pointer to the CallMedia owned by `media`, which lives until place returns; run_media
    // clears m_active before that.
    m_active.media = media.get();
    FaxOptions options = m_line.fax_options(true, &call);
    run_media(*remote, options, outcome);
    // The received file is reported only if at least one page came in.
    if (!call.receive_file.empty() && outcome.pages > 0)
        outcome.received_file = call.receive_file;
    return outcome;
}

void SipLine::take_call(const SipEvent& invite)
{
    unsigned id = invite.call;
    // begin_ringing refusing (line busy or not taking calls) answers the caller 486.
    if (!m_line.begin_ringing()) {
        m_agent.refuse(id, 486);
        return;
    }
    m_agent.ring(id);
    CallOutcome outcome;
    outcome.incoming = true;
    outcome.caller_number = invite.caller;
    // Rings every 6 s, the first at once; answered on the board's count.
    auto start = Clock::now();
    bool answer = false;
    while (!answer) {
        // The first ring counts at once: elapsed 0 s is ring 1, 6 s is ring 2, 12.5 s is ring 3.
        int rings = 1 + milliseconds_since(start) / RING_MS;
        if (m_line.answer_due(rings)) {
            answer = true;
            break;
        }
        // An unanswered caller is dropped one ring after MAX_RINGS, and the call is logged as
        // missed.
        if (m_line.call_cancelled() || rings > MAX_RINGS + 1) {
            m_agent.hang_up(id);
            m_line.call_missed();
            return;
        }
        pollfd fd { m_agent.event_fd(), POLLIN, 0 };
        ::poll(&fd, 1, 50);
        // Bounded like take_call_events so the ring count and cancellation are rechecked often.
        for (int i = 0; i < EVENTS_PER_STEP; ++i) {
            auto event = m_agent.take_event();
            if (!event)
                break;
            if (event->kind == SipEventKind::incoming)
                m_agent.refuse(event->call, 486);
            else if (event->call == id && event->kind == SipEventKind::ended) {
                m_line.call_missed();  // the caller gave up
                return;
            }
        }
    }
    std::string error;
    auto media = open_media(error);
    if (!media) {
        // No free media port: the caller gets 503 rather than an answer without media.
        m_agent.refuse(id, 503);
        m_line.call_missed();
        return;
    }
    SessionDescription local = local_media(*media);
    // An INVITE that already offers T.38 is answered on our UDPTL port, skipping audio altogether.
    if (invite.remote.kind == MediaKind::t38) {
        local.kind = MediaKind::t38;
        local.port = local.t38_port;
    } else {
        local.payload = invite.remote.payload;  // the caller's preferred law
        local.pcmu = local.payload == SDP_PCMU;
        local.pcma = !local.pcmu;
    }
    m_agent.answer(id, local);
    m_line.call_answered();
    m_active = ActiveCall {};
    m_active.id = id;
    m_active.local = local;
    m_active.media = media.get();
    m_active.incoming = true;
    FaxOptions options = m_line.fax_options(false, nullptr);
    run_media(invite.remote, options, outcome);
    // The received file is reported whenever it exists, even with no pages counted.
    if (::access(options.receive_file.c_str(), F_OK) == 0)
        outcome.received_file = options.receive_file;
    m_line.publish_incoming(std::move(outcome));
}

void SipLine::run_media(const SessionDescription& remote, const FaxOptions& options, CallOutcome& outcome)
{
    CallMedia& media = *m_active.media;
    if (remote.kind == MediaKind::t38)
        media.run_t38(media_address(remote), t38_parameters(remote.t38), options, outcome);
    else
        media.run_audio(media_address(remote), remote.payload, options, outcome);
    // The end that received the pages lets the sender hang up first, so the
    // sender's last frames (after our confirmation) still get through.
    auto wait_until = Clock::now() + std::chrono::milliseconds(HANG_UP_GRACE_MS);
    // Only the receiving end waits: a sender, an error, the far end's BYE, a cancel or the 3 s
    // limit ends the wait.
    while (!outcome.sent_pages && outcome.cas_error == 0 && !m_active.far_end_hung_up && Clock::now() < wait_until
           && !m_line.call_cancelled()) {
        pollfd fd { m_agent.event_fd(), POLLIN, 0 };
        ::poll(&fd, 1, 50);
        take_call_events();
    }
    // BYE is sent only when the far end has not already ended the dialog.
    if (!m_active.far_end_hung_up)
        m_agent.hang_up(m_active.id);
    m_active = ActiveCall {};
    // m_active is cleared so later events for this call id fall through take_call_events' id
    // check.
    m_line.set_action(LineAction::idle);
}
