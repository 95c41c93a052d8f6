/*
 * Turns pending queue events into calls on a FaxLine, and the line's results into finished events.
 * start() parses the control file and sorts the event into a kind. Fax sends and polled sends
 * first count a preparation on disk and render their pages, on the worker or inline; prepared()
 * then passes the event to go_on_line(), which answers, offers the pages for polling, or dials.
 * service() drains the line's notices and outcomes: incoming calls go to Reception, and outgoing
 * ones end the running event, which is retried or finished. finish() queues the result for
 * take_finished(), and at most one event is held in m_running at a time.
 */
#include "board_line.h"
#include "board_settings.h"
#include "sip_agent.h"
#include "sip_line.h"

#include "board_status.h"
#include "board_text.h"
#include "cas_protocol.h"
#include "config_files.h"
#include "event_log.h"
#include "group_split.h"
#include "line_errors.h"
#include "log.h"
#include "page_preparation.h"
#include "pages.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// CAS codes turned into the 16-bit values that finish() and the start checks pass on.
constexpr std::uint16_t UNKNOWN_TASK_TYPE = cas_value(CasCode::unknown_task_type);
constexpr std::uint16_t NO_FILES = cas_value(CasCode::no_files);
constexpr std::uint16_t MANUAL_CONNECT_STALE = cas_value(CasCode::manual_connect_stale);

// Preparations that never came back (the manager died in them) before the
// event is failed rather than tried again.
constexpr std::uint8_t MAX_UNFINISHED_PREPARATIONS = 2;

// While a call runs the loop comes back this often to refresh the status.
constexpr int SERVICE_DURING_CALL_MS = 100;

} // namespace

// The store and config are held by reference, so both must outlive this object.
BoardLine::BoardLine(QueueStore& store, const ManagerConfig& config, BoardLineOptions options)
    : m_store(store)
    , m_config(config)
    , m_options(std::move(options))
{
}

BoardLine::~BoardLine()
{
    // m_line is null when open() failed before the line was made.
    if (m_line)
        m_line->stop();
    // A stop is not a crash: an interrupted preparation does not count.
    if (m_running && m_running->preparing)
        uncount_preparation(*m_running);
}

bool BoardLine::open(std::string& error)
{
    m_spool = m_store.cas_directory() + "SPOOL";
    // EEXIST is accepted, so a spool directory left by an earlier run is reused and then emptied
    // by clean_spool().
    if (::mkdir(m_spool.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + m_spool + ": " + std::strerror(errno);
        return false;
    }
    // Emptied before Reception and the line exist, so nothing from this run can be deleted.
    clean_spool();
    m_reception = std::make_unique<Reception>(m_store, m_spool, m_worker);
    m_reception->set_command(&m_reception_command);
    LineSettings settings;
    settings.number = m_options.number;
    settings.spool_directory = m_spool;
    settings.local_ident = m_config.ccitt_id;
    settings.ecm = m_options.ecm;
    settings.max_bit_rate = m_options.max_bit_rate;
    settings.real_time = m_options.real_time;
    settings.ring_count = m_config.ring_count;
    settings.t38_port = m_options.t38_port;
    settings.t38_loss = m_options.t38_loss;
    std::string untrusted;
    // The dial plan is read with a 1 MiB limit. When read_configuration_file gives a reason in
    // `untrusted`, the log line says the plan is not used. With no plan, settings.dial_plan stays
    // as constructed.
    auto dial_plan = read_configuration_file(m_store.cas_directory_fd(), "DIALPLAN", 1u << 20, untrusted);
    if (!untrusted.empty())
        log_line("DIALPLAN %s: not used; every number goes to the local exchange", untrusted.c_str());
    if (dial_plan && !settings.dial_plan.parse(*dial_plan, error))
        return false;
    BoardSettings board_settings;
    if (!load_board_settings(m_store.cas_directory_fd(), board_settings, error))
        return false;
    std::string sip_password;
    // The password file is read only for a configured SIP account; a read failure fails the whole
    // open.
    if (board_settings.sip.configured() && !read_sip_password(board_settings.sip.password_file, sip_password, error))
        return false;
    m_reception_command.configure(board_settings.reception_command, board_settings.reception_command_seconds,
                                  m_options.board);
    // A modem is set up only when SETTINGS names a device. Otherwise, routes that point at the
    // modem only earn a warning.
    if (!board_settings.modem_device.empty()) {
        ModemSettings modem;
        modem.serial.device = board_settings.modem_device;
        modem.serial.speed = board_settings.modem_speed;
        modem.serial.flow = board_settings.modem_flow;
        modem.init = board_settings.modem_init;
        modem.dial_prefix = board_settings.modem_dial_prefix;
        settings.modem = modem;
    } else if (settings.dial_plan.has_routes(RouteKind::modem)) {
        log_line("board %d: DIALPLAN routes numbers to the modem, but SETTINGS names no modem_device; "
                 "those numbers fail as unknown", m_options.board);
    }
    if (board_settings.sip.configured()) {
        int board = m_options.board;
        // The log callback captures the board number by value and not `this`.
        m_sip_agent = std::make_unique<SipAgent>(board_settings.sip, std::move(sip_password),
                                                 [board](const std::string& line) { log_line("board %d: %s", board, line.c_str()); });
        if (!m_sip_agent->start(error))
            return false;
        log_line("board %d: SIP account %s@%s over %s, port %u, media ports %u-%u, T.38 %s", board,
                 board_settings.sip.user.c_str(), board_settings.sip.registrar.c_str(),
                 sip_transport_name(board_settings.sip.transport), board_settings.sip.port,
                 board_settings.sip.media_first, board_settings.sip.media_last, board_settings.sip.t38 ? "on" : "off");
    }
    // The SipLine is attached to the FaxLine before m_line->start(), so the line starts with its
    // SIP route in place.
    m_line = std::make_unique<FaxLine>(settings);
    if (m_sip_agent) {
        m_sip_line = std::make_unique<SipLine>(*m_line, *m_sip_agent);
        m_line->set_sip_line(m_sip_line.get());
    }
    if (!m_line->start(error))
        return false;
    // Routes of kind local are not logged; every other route names its peer, the modem or SIP.
    for (const DialRoute& route : settings.dial_plan.routes()) {
        if (route.kind == RouteKind::t38)
            log_line("board %d dials %s* to the T.38 peer %s", m_options.board,
                     route.prefix.c_str(), route.peer.text().c_str());
        else if (route.kind != RouteKind::local)
            log_line("board %d dials %s* through %s", m_options.board, route.prefix.c_str(),
                     route.kind == RouteKind::modem ? "its modem" : "SIP");
    }
    if (m_options.t38_port != 0)
        log_line("board %d takes calls from T.38 peers on port %u", m_options.board, m_options.t38_port);
    if (settings.modem)
        log_line("board %d has the fax modem %s (%d bit/s)", m_options.board,
                 printable(settings.modem->serial.device).c_str(), settings.modem->serial.speed);
    if (!m_options.number.empty())
        log_line("board %d on the exchange as %s", m_options.board, normalise_number(m_options.number).c_str());
    if (m_reception_command.enabled())
        log_line("board %d runs %s after every reception (time limit %d s)", m_options.board,
                 printable(board_settings.reception_command).c_str(), board_settings.reception_command_seconds);
    return true;
}

// Pages left from a run that ended in the middle of a call are not a fax.
void BoardLine::clean_spool()
{
    // A spool directory that cannot be opened is left as it is, without an error.
    DIR* directory = ::opendir(m_spool.c_str());
    if (!directory)
        return;
    while (dirent* entry = ::readdir(directory)) {
        std::string name = entry->d_name;
        // unlink() fails on a subdirectory, so one of those is left in place.
        if (name != "." && name != "..")
            ::unlink((m_spool + "/" + name).c_str());
    }
    ::closedir(directory);
}

std::string BoardLine::spool_file(const char* kind, const char* extension)
{
    // The counter rises before use and is shared by every kind. With m_spool "/x/SPOOL", the third
    // call, spool_file("poll", "tif"), gives "/x/SPOOL/poll-3.tif".
    return m_spool + "/" + kind + "-" + std::to_string(++m_spool_counter) + "." + extension;
}

// False leaves the event pending for a later try. True means the line took it, and that includes
// events that were finished at once with an error code.
bool BoardLine::start(std::uint16_t handle, const Bytes& control_file)
{
    if (m_running)
        return false;
    // An unreadable control file still yields a finished event; it carries only the handle and the
    // raw bytes.
    auto parsed = parse_running_event(handle, control_file);
    if (!parsed) {
        RunningEvent unreadable;
        unreadable.handle = handle;
        unreadable.control_file = control_file;
        finish(unreadable, cas_value(CasCode::bad_control_file), nullptr);
        return true;
    }
    auto event = std::make_unique<RunningEvent>(std::move(*parsed));

    switch (event->header.event_type) {
    case EVENT_SEND:
        event->kind = event->header.transfer_type == TRANSFER_FILE ? EventKind::send_files : EventKind::send_fax;
        break;
    case EVENT_POLLED_RECEIVE:
        // A phone number of "M" (trimmed, any case) marks a manual answer of a ringing call
        // instead of a poll.
        event->kind = trimmed_upper(event->header.phone_number) == "M" ? EventKind::manual_receive : EventKind::poll_receive;
        break;
    case EVENT_POLLED_SEND:
        event->kind = EventKind::polled_send;
        break;
    case EVENT_GROUP_SEND:
    case EVENT_GROUP_POLLED_RECEIVE:
        // split_group may rewrite the event; a nonzero code fails it here.
        if (std::uint16_t code = split_group(m_store, *event); code != 0) {
            finish(*event, code, nullptr);
            return true;
        }
        // The kind follows the event type that split_group left. EVENT_SEND gives send_fax, or
        // send_files for a file transfer; any other type gives poll_receive.
        event->kind = event->header.event_type == EVENT_SEND ? EventKind::send_fax : EventKind::poll_receive;
        if (event->header.event_type == EVENT_SEND && event->header.transfer_type == TRANSFER_FILE)
            event->kind = EventKind::send_files;
        break;
    default:
        finish(*event, UNKNOWN_TASK_TYPE, nullptr);
        return true;
    }

    // Only a manual answer takes a line that is ringing; every other event
    // waits until the line is free.
    if (event->kind != EventKind::manual_receive
        && (m_line->status().busy || !m_line->can_place(event->header.phone_number)))
        return false;
    // Only these two kinds render pages. The event is held in m_running during preparation, so
    // start() refuses other events until prepared() has run.
    if (event->kind == EventKind::send_fax || event->kind == EventKind::polled_send) {
        if (std::uint16_t code = count_preparation(*event); code != 0) {
            finish(*event, code, nullptr);
            return true;
        }
        m_running = std::move(event);
        // Without a worker, prepare() calls prepared() before it returns, and that may already
        // move m_running into go_on_line().
        prepare(*m_running);
        refresh_activity();
        return true;
    }
    return go_on_line(std::move(event));
}

// The rest of starting an event once its pages (if any) are ready: answer,
// offer the pages for polling, or dial. False when the call cannot be placed
// now; the event then stays pending.
bool BoardLine::go_on_line(std::unique_ptr<RunningEvent> event)
{
    // A file transfer with no file records is failed instead of dialled.
    if (event->kind == EventKind::send_files && event->records.empty()) {
        finish(*event, NO_FILES, nullptr);
        return true;
    }
    if (event->kind == EventKind::manual_receive) {
        // The call may have stopped ringing since the scheduler chose this event.
        if (!m_line->answer_ringing_call()) {
            finish(*event, MANUAL_CONNECT_STALE, nullptr);
            return true;
        }
    } else if (event->kind == EventKind::polled_send) {
        // No call is made: the event stays running until a caller polls, and service() ends it
        // then.
        m_line->set_polled_document(event->tiff);
    } else if (!place(*event)) {
        // The pages prepared for this attempt are deleted when the call cannot be placed.
        if (!event->tiff.empty())
            std::remove(event->tiff.c_str());
        return false;
    }
    m_running = std::move(event);
    refresh_activity();
    return true;
}

// Preparing pages is the one step a hostile document could crash, so each
// attempt is counted on disk before it begins: an event whose preparation
// never came back twice is failed instead of being tried again at every
// start. 0, or the code the event fails with.
std::uint16_t BoardLine::count_preparation(RunningEvent& event)
{
    // The count is read from the stored control file bytes and not from the parsed header.
    ControlFileHeader on_disk = control_file_header(event.control_file);
    std::uint8_t unfinished = on_disk.unfinished_preparations;
    // With MAX_UNFINISHED_PREPARATIONS at 2, counts 0 and 1 allow an attempt. After two crashes
    // the count is 2, and the third start fails the event.
    if (unfinished >= MAX_UNFINISHED_PREPARATIONS) {
        log_line("event %04X: the manager stopped %d times while preparing its pages; not tried again", event.handle,
                 unfinished);
        return PAGE_NO_MEMORY;
    }
    Bytes counted = event.control_file;
    on_disk.unfinished_preparations = static_cast<std::uint8_t>(unfinished + 1);
    set_control_file_header(counted, on_disk);
    // The raised count is in the pending queue before rendering begins. A negative store result is
    // negated into the CAS code the event fails with.
    if (int result = m_store.rewrite(cas::QUEUE_PENDING, event.handle, counted); result < 0)
        return static_cast<std::uint16_t>(-result);
    // The event's copy changes only after the rewrite succeeds, so it matches what is on disk.
    event.control_file = std::move(counted);
    return 0;
}

// Takes back the count of an attempt that ended, well or not, without a crash.
void BoardLine::uncount_preparation(RunningEvent& event)
{
    Bytes bytes = event.control_file;
    ControlFileHeader on_disk = control_file_header(bytes);
    // Nothing was counted, so nothing is written.
    if (on_disk.unfinished_preparations == 0)
        return;
    --on_disk.unfinished_preparations;
    set_control_file_header(bytes, on_disk);
    // On failure the event keeps its old bytes, which still match the disk.
    if (int result = m_store.rewrite(cas::QUEUE_PENDING, event.handle, bytes); result < 0)
        log_line("event %04X: cannot record that its pages are prepared (CAS code %04X)", event.handle, -result);
    else
        event.control_file = std::move(bytes);
}

// The pages are rendered on the worker; the manager's thread goes on
// answering clients and takes the result up in prepared().
void BoardLine::prepare(RunningEvent& event)
{
    // The job holds copies of the event's fields, so the worker never reads the RunningEvent,
    // which the manager's thread may drop meanwhile.
    PagePreparationJob job;
    job.handle = event.handle;
    job.header = event.header;
    job.cover_text = event.cover_text;
    job.records = event.records;
    job.default_station_id = m_config.ccitt_id;
    const std::string& logo = job.header.logo_path;
    // The default logo is checked only when the header names exactly that file. A fault sends the
    // cover page without the logo instead of failing the event.
    if (!m_config.default_logo.empty() && logo == m_store.cas_directory() + m_config.default_logo) {
        if (std::string fault = configuration_file_fault(m_store.cas_directory_fd(), m_config.default_logo);
            !fault.empty()) {
            log_line("event %04X: default logo %s %s; cover page sent without it", event.handle,
                     m_config.default_logo.c_str(), fault.c_str());
            job.header.logo_path.clear();
        }
    }
    // The path is recorded on the event before rendering, so finish() and retry_later() can remove
    // the file.
    job.tiff_path = spool_file("tx", "tif");
    event.tiff = job.tiff_path;
    // While this flag is set, abort() only records the request, and the activity shows the board
    // as preparing.
    event.preparing = true;
    if (!m_worker) {
        prepared(event.handle, prepare_pages(job));
        return;
    }
    // `stopping` lets the render give up when the manager stops. The result captures the handle
    // instead of the event, so prepared() can tell when the event it rendered for is gone.
    m_worker->submit([this, job = std::move(job)](const std::atomic<bool>& stopping) {
        PreparedPages pages = prepare_pages(job, &stopping);
        return std::function<void()>([this, handle = job.handle, pages = std::move(pages)] { prepared(handle, pages); });
    });
}

void BoardLine::prepared(std::uint16_t handle, const PreparedPages& pages)
{
    // A stale result is dropped: no event is running, another event is, or this one is no longer
    // preparing.
    if (!m_running || m_running->handle != handle || !m_running->preparing)
        return;
    RunningEvent& event = *m_running;
    event.preparing = false;
    // The render came back, so its preparation no longer counts as one that crashed.
    uncount_preparation(event);
    // An abort during preparation wins over the render's own error and ends the event as
    // cancelled.
    std::uint16_t code = event.abort_requested ? line_error::USER_CANCELED : pages.cas_error;
    if (code != 0) {
        finish(event, code, nullptr);
        m_running.reset();
        refresh_activity();
        return;
    }
    event.pages_per_record = pages.pages_per_record;
    // The page count is narrowed to the header's 16-bit field.
    event.header.page_count = static_cast<std::uint16_t>(pages.page_count);
    go_on_line(std::move(m_running));
    refresh_activity();
}

bool BoardLine::place(RunningEvent& event)
{
    OutgoingCall call;
    call.number = event.header.phone_number;
    // The event's station ID is used when set; otherwise the configured ccitt_id.
    call.local_ident = event.header.station_id.empty() ? m_config.ccitt_id : event.header.station_id;
    call.sender_name = event.header.sender;
    // Cover text is offered only when the header asks for a cover page.
    if (event.header.cover_page)
        call.cover_text = event.cover_text;
    if (event.kind == EventKind::send_fax) {
        call.send_file = event.tiff;
    } else if (event.kind == EventKind::poll_receive) {
        // A poll collects into a fresh spool file, which Reception files later.
        call.receive_file = spool_file("poll", "tif");
    } else {
        // Each file is offered under its base name, read from the path it is sent from.
        for (const FileTransferRecord& record : event.records)
            call.files.push_back({ base_name(record.file_path), record.file_path, 0 });
    }
    // When the line refuses, placed_at is not set and the caller keeps the event pending.
    if (!m_line->place_call(call))
        return false;
    event.placed_at = std::chrono::steady_clock::now();
    log_line("event %04X: dialling %s", event.handle, event.header.phone_number.c_str());
    return true;
}

int BoardLine::abort()
{
    // With nothing running and the line idle, the abort fails with event_not_found.
    if (!m_running && !m_line->status().busy)
        return cas_failure(CasCode::event_not_found);
    // Preparation cannot be interrupted here. prepared() sees the flag and finishes the event with
    // USER_CANCELED.
    if (m_running && m_running->preparing) {
        m_running->abort_requested = true;
        return 0;
    }
    // A polled send that no caller has reached yet is withdrawn and finished at once.
    if (m_running && m_running->kind == EventKind::polled_send && !m_line->status().busy) {
        m_line->set_polled_document("");
        finish(*m_running, line_error::USER_CANCELED, nullptr);
        m_running.reset();
        refresh_activity();
        return 0;
    }
    // Any other abort ends the call on the line; its outcome then ends the running event in
    // service().
    m_line->abort_call();
    return 0;
}

const BoardActivity& BoardLine::activity() const
{
    // The activity is rebuilt on every read, so callers see the line as it is now; m_activity is
    // mutable for this.
    refresh_activity();
    return m_activity;
}

std::optional<FinishedEvent> BoardLine::take_finished()
{
    if (m_finished.empty())
        return std::nullopt;
    // Finished events leave in the order finish() queued them.
    FinishedEvent finished = std::move(m_finished.front());
    m_finished.erase(m_finished.begin());
    return finished;
}

int BoardLine::descriptor() const
{
    // -1 before open, when no line exists.
    return m_line ? m_line->notify_fd() : -1;
}

int BoardLine::milliseconds_until_service() const
{
    // Finished events are waiting, so the loop should collect them without delay.
    if (!m_finished.empty())
        return 0;
    bool in_call = m_line && m_line->status().busy;
    // A polled send waits for its caller without a call on the line; the
    // line's descriptor wakes the loop when one has polled.
    bool waiting_for_poll = m_running && m_running->kind == EventKind::polled_send && !in_call;
    // 100 ms during a call, and while any event runs other than a polled send waiting for its
    // caller; otherwise -1, meaning the line sets no timeout.
    int line_wants = in_call || (m_running && !waiting_for_poll) ? SERVICE_DURING_CALL_MS : -1;
    int command_wants = m_reception_command.milliseconds_until_service();
    // The smaller non-negative wait wins. A line at 100 and a command at 30 give 30. A line at -1
    // and a command at 500 give 500. Both at -1 give -1.
    return line_wants < 0 || (command_wants >= 0 && command_wants < line_wants) ? command_wants : line_wants;
}

void BoardLine::service()
{
    m_reception_command.service();
    // Applied again on every pass, so a changed ring count takes effect without a restart.
    m_line->set_ring_count(m_config.ring_count);
    // Sampled before outcomes are taken. A manual answer that is still running with an idle line
    // at this point had its caller hang up.
    bool line_was_idle = !m_line->status().busy;
    while (auto notice = m_line->take_notice())
        log_line("board %d: %s", m_options.board, printable(*notice).c_str());
    while (auto outcome = m_line->take_outcome()) {
        if (outcome->incoming) {
            // An incoming call counts toward the polled send only when it sent pages; a poller
            // that took nothing leaves the event waiting.
            bool polled = m_running && m_running->kind == EventKind::polled_send && outcome->sent_pages;
            // `ending` stops a second incoming outcome from being claimed by the same manual
            // answer.
            bool manual = m_running && m_running->kind == EventKind::manual_receive && !m_running->ending;
            if (polled) {
                m_line->set_polled_document("");
                end_running_event(*outcome, false);
            } else if (manual) {
                m_running->ending = true;
                // The event ends only after Reception has filed the fax. The callback checks the
                // handle because by then another event may be running.
                m_reception->file(*outcome, [this, handle = m_running->handle, ended = *outcome] {
                    if (m_running && m_running->handle == handle)
                        end_running_event(ended, false);
                });
            } else {
                // An incoming call with no matching event is filed as a plain reception.
                m_reception->file(*outcome);
            }
            continue;
        }
        if (!m_running || m_running->ending)
            continue;  // an outgoing call always belongs to the running event
        if (m_running->kind == EventKind::poll_receive) {
            // The event is logged once what it collected is in the receive queue.
            m_running->ending = true;
            // A poll ends only after what it collected is filed, and it may still be retried.
            m_reception->file(*outcome, [this, handle = m_running->handle, ended = *outcome] {
                if (m_running && m_running->handle == handle)
                    end_running_event(ended, true);
            });
            continue;
        }
        end_running_event(*outcome, true);
    }
    // A manual answer whose caller hung up before the line picked up.
    if (m_running && m_running->kind == EventKind::manual_receive && !m_running->ending && line_was_idle) {
        // The existing check sits above; the status refresh below covers this case too.
        finish(*m_running, line_error::LINE_DISCONNECTED, nullptr);
        m_running.reset();
    }
    refresh_activity();
}

void BoardLine::end_running_event(const CallOutcome& outcome, bool may_retry)
{
    // A retry needs may_retry, a nonzero error, and a successful rewrite in retry_later(). In
    // every other case the event finishes. Either way the running slot is freed.
    if (!(may_retry && outcome.cas_error != 0 && retry_later(*m_running, outcome)))
        finish(*m_running, outcome.cas_error, &outcome);
    m_running.reset();
    refresh_activity();
}

// A failed dial is tried again after the configured interval, as often as
// CASMGR.CFG allows; the event waits in the pending queue meanwhile, with its
// new time, so other events can go first.
bool BoardLine::retry_later(RunningEvent& event, const CallOutcome& outcome)
{
    // Only a failed dial is retried; any other error finishes the event.
    bool dial_failure = outcome.cas_error == line_error::CANT_GET_THROUGH;
    if (!dial_failure)
        return false;
    int attempts = control_file_header(event.control_file).dial_attempts;
    // The count comes from the stored header. With dial_retries 3, attempts 0, 1 and 2 are
    // retried; at 3 the event finishes, and finish() reports DIAL_RETRIES_EXCEEDED.
    if (attempts >= m_config.dial_retries)
        return false;
    // With retry_minutes 5, the next time is now plus 300 s, written as the local DOS date and
    // time.
    std::time_t next = std::time(nullptr) + static_cast<std::time_t>(m_config.retry_minutes) * 60;
    std::tm local = local_time(next);
    ControlFileHeader header = event.header;
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time(dos_time_from(local));
    header.event_status = STATUS_WAITING;
    Bytes bytes = event.control_file;
    patch_call_fields(bytes, header);
    ControlFileHeader on_disk = control_file_header(bytes);
    on_disk.dial_attempts = static_cast<std::uint8_t>(attempts + 1);
    set_control_file_header(bytes, on_disk);
    // If the store cannot take the new time, the event finishes with its dial error instead.
    if (m_store.rewrite(cas::QUEUE_PENDING, event.handle, bytes) < 0)
        return false;
    log_line("event %04X: %s; retry %d of %d at %02d:%02d", event.handle, outcome.reason.c_str(), attempts + 1,
             m_config.dial_retries, local.tm_hour, local.tm_min);
    // The pages are deleted; the next start() of a fax send prepares them again.
    if (!event.tiff.empty())
        std::remove(event.tiff.c_str());
    return true;
}

void BoardLine::finish(RunningEvent& event, std::uint16_t cas_error, const CallOutcome* outcome)
{
    // Every dial attempt failed: that is what the log should say.
    if (cas_error == line_error::CANT_GET_THROUGH && m_config.dial_retries > 0)
        cas_error = line_error::DIAL_RETRIES_EXCEEDED;
    // The logged control file is built with the final code, after the conversion above.
    m_finished.push_back({ event.handle, logged_control_file(event, cas_error, outcome) });
    log_event_end(event, cas_error, outcome);
    // Success means code 0; the delete-files flag decides what that means for the files.
    delete_sent_files(event, cas_error == 0);
    if (!event.tiff.empty())
        std::remove(event.tiff.c_str());
}

// The delete-files flag: 1 after success, 2 after success or failure. Only
// regular files are removed, and only by the last destination of a group
// send: the others still have them to send. (Documents kssend converted are
// removed by the store whatever the flag says, when their event leaves.)
void BoardLine::delete_sent_files(const RunningEvent& event, bool success)
{
    std::uint8_t flag = event.header.delete_files;
    // Flag 1 with a failure, or flag 0, keeps every file; flag 2 deletes after either result.
    if (flag == 0 || (flag == 1 && !success))
        return;
    for (const FileTransferRecord& record : event.records) {
        // A file named by another pending event is kept, whatever the flag says.
        if (m_store.pending_event_names(record.file_path, event.handle)) {
            log_line("event %04X: %s kept for another pending event", event.handle, record.file_path.c_str());
            continue;
        }
        struct stat st;
        // lstat() does not follow a link, so only a regular file itself is unlinked. A failed
        // unlink is not logged.
        if (::lstat(record.file_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(record.file_path.c_str()) == 0)
            log_line("event %04X: deleted %s", event.handle, record.file_path.c_str());
    }
}


// The board's activity for the hardware status and the event status, from
// the line's snapshot and the running event.
void BoardLine::refresh_activity() const
{
    // Before open, a default LineStatus stands for an idle line.
    LineStatus status = m_line ? m_line->status() : LineStatus {};
    // sip_down comes from the SIP agent's registration state.
    if (m_sip_agent)
        status.sip_down = m_sip_agent->registration_down();
    m_activity = board_activity(status, m_running.get());
}
