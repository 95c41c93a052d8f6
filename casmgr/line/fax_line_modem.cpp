// The board's fax modem as a line: opened (and opened again after a fault)
// by the worker, rings counted while idle, calls dialled and answered with
// T.30 over Class 1. The calls end in the same outcomes, statuses and CAS
// codes as those on the exchange.
#include "fax_line.h"

#include "class1_session.h"
#include "fd.h"
#include "line_errors.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// ATD waits for the far end to pick up and for its fax answer tone.
constexpr seconds DIAL_TIMEOUT { 90 };
// ATA waits for the line to come up before our answer tone goes out.
constexpr seconds ANSWER_TIMEOUT { 30 };
// A modem that is present but does not answer costs seconds of the worker
// at every try; it is tried less often than a device that is missing.
constexpr int MODEM_SILENT_REOPEN_MS = 30000;
// An idle modem is asked AT this often, so that one that stopped answering
// is found before the next call needs it.
constexpr seconds IDLE_PROBE_INTERVAL { 60 };
// During a modem call, callers on the board's other lines hear busy at
// least this often.
constexpr milliseconds REFUSE_INTERVAL { 250 };
// How long the idle worker reads the modem once it has something to say.
constexpr milliseconds IDLE_READ { 100 };
// Between two rings of a call the modem stays quiet for about 4 s.
constexpr int MODEM_RING_GAP_MS = 8000;
constexpr int MAX_MODEM_RINGS = 15;

// Asks the modem to report the caller's number with RING (NMBR = ...). A
// modem without caller ID answers ERROR, which changes nothing.
void ask_for_caller_id(FaxModem& modem)
{
    modem.channel().command("+VCID=1", milliseconds(2000));
}

// What the modem dialogue looks like, on standard error, for debugging.
void trace_modem(FaxModem& modem)
{
    if (std::getenv("KESTRO_MODEM_TRACE"))
        modem.channel().set_trace([](const std::string& line) { std::fprintf(stderr, "modem %s\n", line.c_str()); });
}

// T.30 over the modem, with a look at the progress at every change of
// modulation: the board's status follows the call, and a call that runs
// past its limit is stopped there.
class WatchedSession : public ClassOneSession {
public:
    WatchedSession(FaxModem& modem, const FaxOptions& options, bool answered, const std::atomic<bool>& stop,
                   std::function<void(const FaxEndpoint&)> watch, std::function<void()> now_and_then)
        : ClassOneSession(modem, options, answered, stop)
        , m_watch(std::move(watch))
        , m_now_and_then(std::move(now_and_then))
    {
    }
    void set_receive(int modem, int bit_rate, int short_train, bool hdlc) override
    {
        ClassOneSession::set_receive(modem, bit_rate, short_train, hdlc);
        m_watch(endpoint());
    }
    void set_transmit(int modem, int bit_rate, int short_train, bool hdlc) override
    {
        ClassOneSession::set_transmit(modem, bit_rate, short_train, hdlc);
        m_watch(endpoint());
    }

protected:
    void between_steps() override
    {
        auto now = Clock::now();
        if (now - m_last_look < REFUSE_INTERVAL)
            return;
        m_last_look = now;
        m_now_and_then();
    }

private:
    std::function<void(const FaxEndpoint&)> m_watch;
    std::function<void()> m_now_and_then;
    Clock::time_point m_last_look {};
};

} // namespace

bool FaxLine::can_place(const std::string& number) const
{
    if (m_settings.dial_plan.kind_for(normalise_number(number)) != RouteKind::modem)
        return true;
    // Without a modem the call fails as an unknown number; with one that is
    // out of order it waits until the modem is back.
    return !m_settings.modem || m_modem_ready;
}

void FaxLine::notice(std::string text)
{
    std::lock_guard lock(m_mutex);
    if (m_notices.size() < 64)
        m_notices.push_back(std::move(text));
    signal_fd(m_notify_fd);
}

std::optional<std::string> FaxLine::take_notice()
{
    std::lock_guard lock(m_mutex);
    if (m_notices.empty())
        return std::nullopt;
    std::string text = std::move(m_notices.front());
    m_notices.pop_front();
    return text;
}

void FaxLine::open_modem()
{
    if (!m_settings.modem || (m_modem && m_modem->is_open()) || Clock::now() < m_modem_retry_at)
        return;
    if (!m_modem)
        m_modem = std::make_unique<FaxModem>();
    trace_modem(*m_modem);
    std::string error;
    if (m_modem->open(*m_settings.modem, error)) {
        ask_for_caller_id(*m_modem);
        m_modem_probe_at = Clock::now() + IDLE_PROBE_INTERVAL;
        m_modem_ready = true;
        m_modem_down = false;
        m_modem_fault.clear();
        notice("modem " + m_modem->device() + " ready: Class 1, up to " + std::to_string(m_modem->max_bit_rate())
               + " bit/s");
        return;
    }
    // A device that is there but silent took seconds to find out.
    bool present = ::access(m_settings.modem->serial.device.c_str(), F_OK) == 0
        && error.find("does not answer") != std::string::npos;
    m_modem_retry_at = Clock::now() + milliseconds(present ? MODEM_SILENT_REOPEN_MS : MODEM_REOPEN_MS);
    m_modem_ready = false;
    m_modem_down = true;
    if (error != m_modem_fault)
        notice("modem " + error + "; tried again every " + std::to_string((present ? MODEM_SILENT_REOPEN_MS : MODEM_REOPEN_MS) / 1000)
               + " s, calls to it wait");
    m_modem_fault = error;
}

void FaxLine::close_modem(const std::string& why)
{
    if (!m_modem)
        return;
    m_modem->close();
    m_modem_ready = false;
    m_modem_down = true;
    m_modem_rings = 0;
    m_modem_fault = m_settings.modem->serial.device + ": " + why;
    m_modem_retry_at = Clock::now() + milliseconds(MODEM_REOPEN_MS);
    notice("modem " + m_modem_fault + "; opened again once it is back");
}

// How long the idle worker may sleep: until the next try to open the modem
// or the next look at a ringing call.
int FaxLine::modem_poll_timeout_ms() const
{
    if (!m_settings.modem)
        return -1;
    if (!m_modem || !m_modem->is_open()) {
        auto left = std::chrono::duration_cast<milliseconds>(m_modem_retry_at - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, MODEM_SILENT_REOPEN_MS));
    }
    if (m_modem_rings > 0)
        return 200;
    auto left = std::chrono::duration_cast<milliseconds>(m_modem_probe_at - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, IDLE_PROBE_INTERVAL.count() * 1000));
}

// An idle modem that stopped answering AT (a USB modem that hung, with its
// device node still there) is handled as one that cannot be opened: logged
// once, shown in the hardware status, opened again later.
void FaxLine::probe_idle_modem()
{
    if (!m_modem || !m_modem->is_open() || m_modem_rings > 0 || Clock::now() < m_modem_probe_at)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_status.busy || m_job)
            return;
    }
    m_modem_probe_at = Clock::now() + IDLE_PROBE_INTERVAL;
    int rings = 0;
    ModemResult result = m_modem->probe(rings);
    if (result == ModemResult::gone) {
        close_modem("went away");
        return;
    }
    if (result != ModemResult::ok) {
        // The same words as a failed open, so that the reopening that
        // follows does not log the fault a second time.
        close_modem(std::string("does not answer AT (") + modem_result_name(result) + ")");
        return;
    }
    for (int ring = 0; ring < rings; ++ring)
        count_modem_ring();
}

// The line's other callers hear busy, and an abort or a stop ends the wait:
// what a dial or an answer on the modem asks between its short reads.
bool FaxLine::keep_waiting_for_modem()
{
    refuse_waiting_callers();
    return !(m_abort || m_stopping);
}

// The modem spoke while the line was idle: a RING (with caller ID lines
// before it), the loss of the device, or something we did not ask for,
// which is read and dropped.
void FaxLine::take_modem_input()
{
    if (!m_modem || !m_modem->is_open())
        return;
    std::string caller;
    ModemResult result = m_modem->wait_idle(IDLE_READ, caller);
    if (!caller.empty())
        m_modem_caller = caller.substr(0, MAX_CALLER_NUMBER);
    if (result == ModemResult::gone) {
        bool was_ringing = m_modem_rings > 0;
        close_modem("went away");
        if (was_ringing) {
            std::lock_guard lock(m_mutex);
            m_status = LineStatus {};
        }
        return;
    }
    if (result == ModemResult::ring)
        count_modem_ring();
}

void FaxLine::count_modem_ring()
{
    m_modem_last_ring = Clock::now();
    if (++m_modem_rings == 1) {
        std::lock_guard lock(m_mutex);
        if (m_status.busy || m_job) {
            m_modem_rings = 0;  // a call of ours is about to take the modem
            return;
        }
        m_manual_answer = false;
        m_status = LineStatus {};
        m_status.busy = true;
        m_status.ringing = true;
        m_status.incoming = true;
        m_status.action = LineAction::answer;
    }
}

// Answers a ringing call on the ring count or at a manual answer; a call
// that stops ringing was missed.
void FaxLine::check_modem_ringing()
{
    if (m_modem_rings == 0)
        return;
    auto quiet = std::chrono::duration_cast<milliseconds>(Clock::now() - m_modem_last_ring).count();
    int wanted = m_ring_count;
    if (m_manual_answer || (wanted > 0 && m_modem_rings >= wanted)) {
        answer_modem_call();
        return;
    }
    if (quiet >= MODEM_RING_GAP_MS || m_modem_rings > MAX_MODEM_RINGS) {
        m_modem_rings = 0;
        m_modem_caller.clear();
        std::lock_guard lock(m_mutex);
        m_status = LineStatus {};
    }
}

void FaxLine::answer_modem_call()
{
    CallOutcome outcome;
    outcome.incoming = true;
    outcome.caller_number = m_modem_caller;
    m_modem_rings = 0;
    m_modem_caller.clear();
    {
        std::lock_guard lock(m_mutex);
        m_status.ringing = false;
        m_status.action = LineAction::pre_message;
        m_abort = false;
    }
    m_session_stop = m_stopping.load();
    DialResult answered = m_modem->answer(ANSWER_TIMEOUT, [this] { return keep_waiting_for_modem(); });
    if (answered == DialResult::device_gone) {
        close_modem("went away while answering");
        std::lock_guard lock(m_mutex);
        m_status = LineStatus {};
        return;
    }
    if (answered != DialResult::connected) {
        // The caller gave up, the line never came up or the answer was
        // cancelled: a missed call.
        m_modem->hang_up();
        ask_for_caller_id(*m_modem);
        std::lock_guard lock(m_mutex);
        m_status = LineStatus {};
        return;
    }
    FaxOptions options;
    options.calling = false;
    options.local_ident = m_settings.local_ident;
    options.ecm = m_settings.ecm;
    options.max_bit_rate = std::min(m_settings.max_bit_rate, m_modem->max_bit_rate());
    {
        std::lock_guard lock(m_mutex);
        options.send_file = m_polled_document;
    }
    options.receive_file = spool_path("rx", "tif");
    run_modem_session(true, options, outcome);
    if (::access(options.receive_file.c_str(), F_OK) == 0)
        outcome.received_file = options.receive_file;
    publish(std::move(outcome));
}

CallOutcome FaxLine::place_modem_call(const OutgoingCall& call, const std::string& digits)
{
    CallOutcome outcome;
    auto fail = [&](std::uint16_t code, std::string reason) {
        outcome.cas_error = m_abort ? line_error::USER_CANCELED : code;
        outcome.reason = m_abort ? "canceled" : std::move(reason);
        return outcome;
    };
    if (!m_settings.modem)
        return fail(line_error::CANT_GET_THROUGH, "number " + digits + " unknown: this board has no modem");
    if (!call.files.empty())
        return fail(line_error::NO_FILE_TRANSFER, "a fax modem carries no file transfers");
    if (!m_modem || !m_modem->is_open())
        return fail(line_error::CANT_GET_THROUGH, "modem " + m_settings.modem->serial.device + " out of order");
    m_modem_rings = 0;
    m_session_stop = m_abort || m_stopping;
    const std::string& device = m_modem->device();
    DialResult dialled = m_modem->dial(digits, DIAL_TIMEOUT, [this] { return keep_waiting_for_modem(); });
    if (dialled == DialResult::device_gone) {
        close_modem("went away while dialling");
        return fail(line_error::CANT_GET_THROUGH, "modem " + device + " went away while dialling " + digits);
    }
    if (dialled != DialResult::connected) {
        m_modem->hang_up();
        ask_for_caller_id(*m_modem);
        switch (dialled) {
        case DialResult::canceled:
            outcome.cas_error = line_error::USER_CANCELED;
            outcome.reason = m_abort ? "canceled" : "manager stopping";
            return outcome;
        case DialResult::busy:
            return fail(line_error::CANT_GET_THROUGH, "number " + digits + " busy");
        case DialResult::no_answer:
            return fail(line_error::CANT_GET_THROUGH, "no answer from " + digits);
        case DialResult::no_carrier:
            return fail(line_error::CANT_GET_THROUGH, "no fax answers at " + digits);
        case DialResult::no_dialtone:
            return fail(line_error::NO_DIAL_TONE, "no dial tone on modem " + device);
        case DialResult::bad_number:
            return fail(line_error::BAD_PHONE_NUMBER, "the modem cannot dial \"" + digits + "\"");
        default:
            return fail(line_error::LINE_DEAD, "modem " + device + " refused to dial " + digits);
        }
    }
    FaxOptions options;
    options.calling = true;
    options.local_ident = call.local_ident.empty() ? m_settings.local_ident : call.local_ident;
    options.ecm = m_settings.ecm;
    options.max_bit_rate = std::min(m_settings.max_bit_rate, m_modem->max_bit_rate());
    options.page_header = call.page_header;
    options.send_file = call.send_file;
    options.receive_file = call.receive_file;
    run_modem_session(false, options, outcome);
    if (!call.receive_file.empty() && outcome.pages > 0)
        outcome.received_file = call.receive_file;
    return outcome;
}

// T.30 on the connected modem until the call ends; the modem is hung up
// after it, or closed when it went away.
void FaxLine::run_modem_session(bool answered, const FaxOptions& options, CallOutcome& outcome)
{
    auto started = Clock::now();
    auto too_late = started + seconds(MAX_CALL_SECONDS);
    m_modem_too_long = false;
    auto watch = [&](const FaxEndpoint& fax) {
        auto now = Clock::now();
        if (now > too_late) {
            m_modem_too_long = true;
            m_session_stop = true;
        }
        std::lock_guard lock(m_mutex);
        const FaxProgress& progress = fax.progress();
        m_status.action = progress.action;
        m_status.bit_rate = progress.bit_rate;
        m_status.errors = progress.errors;
        m_status.pages = progress.pages;
        m_status.remote_ident = progress.remote_ident;
        m_status.connect_seconds = static_cast<int>(std::chrono::duration_cast<seconds>(now - started).count());
    };
    WatchedSession session(*m_modem, options, answered, m_session_stop, watch, [this] { refuse_waiting_callers(); });
    ModemSessionEnd end = session.run();
    long long samples = std::chrono::duration_cast<milliseconds>(Clock::now() - started).count() * SAMPLE_RATE / 1000;
    if (end == ModemSessionEnd::device_gone)
        close_modem("went away during a call");
    else {
        m_modem->hang_up();
        ask_for_caller_id(*m_modem);
    }
    m_modem_probe_at = Clock::now() + IDLE_PROBE_INTERVAL;
    bool canceled = end == ModemSessionEnd::stopped;
    record_result(session.endpoint(), samples, canceled, m_modem_too_long, outcome);
    if (end == ModemSessionEnd::device_gone) {
        outcome.cas_error = line_error::LINE_DEAD;
        outcome.reason = "modem " + m_settings.modem->serial.device + " went away during the call";
    } else if (outcome.cas_error != 0 && !session.trouble().empty() && !canceled) {
        outcome.reason += " (" + session.trouble() + ")";
    }
    set_action(LineAction::idle);
}
