/*
 * Runs the manager's events on a fax line. start() takes a pending control file, decides the kind
 * of call, splits group events into single ones, renders fax pages into a spool TIFF and dials,
 * offers the pages to pollers, or answers a ringing call. service() drains the line's call
 * outcomes: a failed dial may go back to the pending queue with a later time, and anything else is
 * finished. Finishing patches the final status into the control file and queues it for
 * take_finished(). Incoming faxes and files are stored in RECEIVED/ as new receive events. At most
 * one event runs at a time (m_running), and open() must succeed before any other call, because it
 * creates the line.
 */
#include "board_line.h"

#include "board_status.h"
#include "config_files.h"
#include "cas.h"
#include "cas_protocol.h"
#include "control_check.h"
#include "line_errors.h"
#include "log.h"
#include "pages.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Header byte the tools leave unused: dial attempts of a pending event so far.
constexpr std::size_t HEADER_ATTEMPTS_OFFSET = 123;
// Two more (16-bit): destinations of a group event already queued on their own.
constexpr std::size_t HEADER_GROUP_SPLIT_OFFSET = 141;

// Positive CAS codes handed to finish(), which negates them into the event status.
constexpr std::uint16_t UNKNOWN_TASK_TYPE = 0x0280;
constexpr std::uint16_t NO_FILES = 0x0286;
constexpr std::uint16_t MANUAL_CONNECT_STALE = 0x0289;
constexpr std::uint16_t NO_PAGE_COMMANDS = 0x07DE;  // a PCL or FX document: not rendered

// While a call runs the loop comes back this often to refresh the status.
constexpr int SERVICE_DURING_CALL_MS = 100;

// A control file split into its decoded header, the cover text between the header and the records,
// and the decoded file records.
struct ParsedControlFile {
    ControlFileHeader header;
    std::string cover_text;
    std::vector<FileTransferRecord> records;
};

// The store has checked the file before queueing it; this only splits it.
std::optional<ParsedControlFile> parse_control_file(const Bytes& bytes)
{
    if (bytes.size() < CONTROL_HEADER_SIZE)
        return std::nullopt;
    ParsedControlFile parsed;
    HeaderBytes header;
    std::copy_n(bytes.begin(), CONTROL_HEADER_SIZE, header.begin());
    parsed.header = decode_header(header);
    std::size_t offset = parsed.header.record_offset;
    // The records must fit inside the bytes; anything after them is ignored here.
    if (offset < CONTROL_HEADER_SIZE || offset + parsed.header.file_count * FILE_RECORD_SIZE > bytes.size())
        return std::nullopt;
    parsed.cover_text.assign(bytes.begin() + CONTROL_HEADER_SIZE, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    // The cover text ends at its first NUL; build_control_file writes none, so the record offset
    // alone marks its end there.
    if (auto nul = parsed.cover_text.find('\0'); nul != std::string::npos)
        parsed.cover_text.resize(nul);
    for (std::size_t i = 0; i < parsed.header.file_count; ++i) {
        RecordBytes record;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset + i * FILE_RECORD_SIZE), FILE_RECORD_SIZE,
                    record.begin());
        parsed.records.push_back(decode_record(record));
    }
    return parsed;
}

// Writes the fields a call changes into a control file, every other byte
// (the store's sequence number, the attempt count) kept as it is.
void patch_header(Bytes& bytes, const ControlFileHeader& header)
{
    HeaderBytes encoded = encode_header(header);
    // Only the listed byte ranges are copied from the freshly encoded header; the header's other
    // bytes stay as they were in `bytes`.
    auto copy = [&](std::size_t offset, std::size_t width) {
        std::copy_n(encoded.begin() + static_cast<std::ptrdiff_t>(offset), width,
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    copy(2, 6);     // status, time, date
    copy(124, 2);   // connect time
    copy(127, 2);   // page count
    copy(138, 2);   // error count
    copy(HEADER_STATION_ID_OFFSET, HEADER_STATION_ID_WIDTH);
}

Bytes build_control_file(const ControlFileHeader& header, const std::string& cover_text,
                         const std::vector<FileTransferRecord>& records)
{
    // file_count and record_offset are recomputed from what is written, so the header always
    // matches the layout: 100 characters of cover text put the records at CONTROL_HEADER_SIZE +
    // 100. The callers that store received events cut the cover text to 60000 characters first.
    ControlFileHeader final_header = header;
    final_header.file_count = static_cast<std::uint16_t>(records.size());
    final_header.record_offset = static_cast<std::uint16_t>(CONTROL_HEADER_SIZE + cover_text.size());
    HeaderBytes encoded = encode_header(final_header);
    Bytes bytes(CONTROL_HEADER_SIZE + cover_text.size() + records.size() * FILE_RECORD_SIZE);
    auto at = std::copy(encoded.begin(), encoded.end(), bytes.begin());
    at = std::transform(cover_text.begin(), cover_text.end(), at, [](char c) { return static_cast<std::uint8_t>(c); });
    for (const FileTransferRecord& record : records) {
        RecordBytes encoded_record = encode_record(record);
        at = std::copy(encoded_record.begin(), encoded_record.end(), at);
    }
    return bytes;
}

std::uint16_t cas_code_from_errno_positive(int error)
{
    // cas_code_from_errno gives a negated code; flipping the sign gives the positive 16-bit form
    // that finish() and split_group return.
    return static_cast<std::uint16_t>(-cas_code_from_errno(error));
}

std::tm local_time(std::time_t when)
{
    std::tm local {};
    ::localtime_r(&when, &local);
    return local;
}

std::string trimmed_upper(std::string text)
{
    // Leading and trailing blanks and tabs go, then the text is upper-cased: " m " becomes "M"; an
    // all-blank text becomes empty.
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::uint8_t file_type_of(const std::string& name)
{
    auto dot = name.rfind('.');
    // Only the text after the last dot counts, case-insensitively: "scan.dcx" is DCX, "report"
    // with no dot is FILE_TYPE_OTHER.
    std::string extension = dot == std::string::npos ? "" : trimmed_upper(name.substr(dot + 1));
    if (extension == "PCX")
        return FILE_TYPE_PCX;
    if (extension == "DCX")
        return FILE_TYPE_DCX;
    if (extension == "PCL")
        return FILE_TYPE_PCL;
    if (extension == "FX")
        return FILE_TYPE_FX;
    return FILE_TYPE_OTHER;
}

std::string base_name(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool exists_in(int directory, const std::string& name)
{
    struct stat st;
    // AT_SYMLINK_NOFOLLOW makes even a dangling symbolic link count as taken.
    return ::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Splits on '\n' and drops one trailing '\r' per line. A final newline adds no empty line, while
// empty lines in between are kept: "a\r\n\nb\n" gives "a", "", "b".
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

const char* kind_text(std::uint8_t event_type)
{
    switch (event_type) {
    case EVENT_SEND: return "send";
    case EVENT_POLLED_SEND: return "polled send";
    case EVENT_POLLED_RECEIVE: return "polled receive";
    default: return "event";
    }
}

} // namespace

std::string received_fax_name(const std::tm& when, int counter)
{
    // The counter tells apart faxes stamped with the same time; store_received_fax tries counters
    // from 0 until a name is free.
    return date_stamped_name("", when, counter, "DCX");
}

BoardLine::BoardLine(QueueStore& store, const ManagerConfig& config, BoardLineOptions options)
    : m_store(store)
    , m_config(config)
    , m_options(std::move(options))
{
}

BoardLine::~BoardLine()
{
    if (m_line)
        m_line->stop();
}

// Creates the spool directory and empties it, reads the optional dial plan, then builds and starts
// the line from the options and CASMGR settings. On failure `error` holds the reason and false is
// returned.
bool BoardLine::open(std::string& error)
{
    m_spool = m_store.cas_directory() + "SPOOL";
    if (::mkdir(m_spool.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + m_spool + ": " + std::strerror(errno);
        return false;
    }
    // Emptied before the line starts, so pages left by an earlier run never reach a new event.
    clean_spool();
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
    // The file is read through the CAS directory's descriptor with a 1 MiB limit; `untrusted` is
    // only reported in the log, and parsing runs whenever a text comes back.
    auto dial_plan = read_configuration_file(m_store.cas_directory_fd(), "DIALPLAN", 1u << 20, untrusted);
    if (!untrusted.empty())
        log_line("DIALPLAN %s: not used; every number goes to the local exchange", untrusted.c_str());
    if (dial_plan && !settings.dial_plan.parse(*dial_plan, error))
        return false;
    m_line = std::make_unique<FaxLine>(settings);
    // m_line is set before start, so the destructor stops the line even when starting it failed.
    if (!m_line->start(error))
        return false;
    for (const DialRoute& route : settings.dial_plan.routes())
        if (route.t38)
            log_line("board %d dials %s* to the T.38 peer %s", m_options.board,
                     route.prefix.c_str(), route.peer.text().c_str());
    if (m_options.t38_port != 0)
        log_line("board %d takes calls from T.38 peers on port %u", m_options.board, m_options.t38_port);
    if (!m_options.number.empty())
        log_line("board %d on the exchange as %s", m_options.board, normalise_number(m_options.number).c_str());
    return true;
}

// Pages left from a run that ended in the middle of a call are not a fax.
void BoardLine::clean_spool()
{
    DIR* directory = ::opendir(m_spool.c_str());
    if (!directory)
        return;
    while (dirent* entry = ::readdir(directory)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            ::unlink((m_spool + "/" + name).c_str());
    }
    ::closedir(directory);
}

std::string BoardLine::spool_file(const char* kind, const char* extension)
{
    // The counter is incremented first and never reset within a run, so names such as "tx-1.tif"
    // and "poll-2.tif" never repeat; clean_spool removes the ones left by earlier runs.
    return m_spool + "/" + kind + "-" + std::to_string(++m_spool_counter) + "." + extension;
}

bool BoardLine::start(std::uint16_t handle, const Bytes& control_file)
{
    // Returning true means the event was taken, whether it now runs or was finished with an error
    // at once; false leaves it pending for a later try.
    if (m_running)
        return false;
    auto event = std::make_unique<Running>();
    event->handle = handle;
    event->control_file = control_file;
    auto parsed = parse_control_file(control_file);
    // An unreadable control file is finished at once with a failure code instead of being retried.
    if (!parsed) {
        finish(*event, 0x0208, nullptr);
        return true;
    }
    event->header = parsed->header;
    event->cover_text = parsed->cover_text;
    event->records = parsed->records;

    switch (event->header.event_type) {
    case EVENT_SEND:
        event->kind = event->header.transfer_type == TRANSFER_FILE ? Kind::send_files : Kind::send_fax;
        break;
    case EVENT_POLLED_RECEIVE:
        // A polled-receive event whose number is "M" (blanks and case ignored) means answering a
        // ringing call by hand rather than dialling.
        event->kind = trimmed_upper(event->header.phone_number) == "M" ? Kind::manual_receive : Kind::poll_receive;
        break;
    case EVENT_POLLED_SEND:
        event->kind = Kind::polled_send;
        break;
    case EVENT_GROUP_SEND:
    case EVENT_GROUP_POLLED_RECEIVE:
        // After a successful split the header is already the first destination's single event, so
        // its event type is EVENT_SEND or EVENT_POLLED_RECEIVE from here on.
        if (std::uint16_t code = split_group(*event); code != 0) {
            finish(*event, code, nullptr);
            return true;
        }
        event->kind = event->header.event_type == EVENT_SEND ? Kind::send_fax : Kind::poll_receive;
        if (event->header.event_type == EVENT_SEND && event->header.transfer_type == TRANSFER_FILE)
            event->kind = Kind::send_files;
        break;
    default:
        finish(*event, UNKNOWN_TASK_TYPE, nullptr);
        return true;
    }

    // Only a manual answer takes a line that is ringing; every other event
    // waits until the line is free.
    if (event->kind != Kind::manual_receive && m_line->status().busy)
        return false;
    // Pages are rendered only for fax sends and polled sends; a file transfer sends its files as
    // they are and a receive has nothing to render.
    if (event->kind == Kind::send_fax || event->kind == Kind::polled_send) {
        if (std::uint16_t code = prepare_pages(*event); code != 0) {
            finish(*event, code, nullptr);
            return true;
        }
    }
    if (event->kind == Kind::send_files && event->records.empty()) {
        finish(*event, NO_FILES, nullptr);
        return true;
    }
    if (event->kind == Kind::manual_receive) {
        if (!m_line->answer_ringing_call()) {
            finish(*event, MANUAL_CONNECT_STALE, nullptr);
            return true;
        }
    } else if (event->kind == Kind::polled_send) {
        // A polled send places no call: its TIFF is offered to callers, and the event stays
        // running until service() sees a caller take the pages.
        m_line->set_polled_document(event->tiff);
    } else if (!place(*event)) {
        if (!event->tiff.empty())
            std::remove(event->tiff.c_str());
        return false;
    }
    m_running = std::move(event);
    // The status requests see the new event at once, before the next service().
    refresh_activity();
    return true;
}

// A group event becomes one event per destination of its group control
// file, so that each call has its own retries and its own log entry: the
// group event itself goes to the first destination, and a new pending event
// (due now) to each of the others.
std::uint16_t BoardLine::split_group(Running& event)
{
    // A group event's phone number field holds the name of the group file in the CAS directory, so
    // any name with a path is refused.
    std::string name = event.header.phone_number;
    if (!plain_file_name(name))
        return 0x0208;
    auto list = m_store.files().read_whole(m_store.cas_directory_fd(), name, 1u << 20);
    if (!list)
        return errno == ENOENT ? line_error::FILE_NOT_FOUND : cas_code_from_errno_positive(errno);
    // Only whole group records count; a trailing partial record is ignored, and an empty list
    // fails the event.
    std::size_t count = list->size() / GROUP_RECORD_SIZE;
    if (count == 0)
        return line_error::BAD_PHONE_NUMBER;
    std::uint8_t single = event.header.event_type == EVENT_GROUP_SEND ? EVENT_SEND : EVENT_POLLED_RECEIVE;
    auto destination = [&](std::size_t i) {
        std::array<std::uint8_t, GROUP_RECORD_SIZE> bytes;
        std::copy_n(list->begin() + static_cast<std::ptrdiff_t>(i * GROUP_RECORD_SIZE), GROUP_RECORD_SIZE, bytes.begin());
        GroupControlRecord record = decode_group_record(bytes);
        Bytes control_file = event.control_file;
        ControlFileHeader header = event.header;
        header.event_type = single;
        // A record's own transfer type is used only when it is a valid one (up to TRANSFER_FILE);
        // otherwise the group event's type stays.
        header.transfer_type = record.transfer_type <= TRANSFER_FILE ? record.transfer_type : header.transfer_type;
        header.phone_number = record.phone_number;
        header.addressee = record.name;
        HeaderBytes encoded = encode_header(header);
        // Only the event and transfer types, the phone number and the addressee are replaced;
        // every other byte of the group's control file, records included, is kept.
        std::copy_n(encoded.begin(), 2, control_file.begin());  // event and transfer type
        std::copy_n(encoded.begin() + 12, 47, control_file.begin() + 12);    // phone number
        std::copy_n(encoded.begin() + 239, 32, control_file.begin() + 239);  // addressee
        return std::make_pair(header, control_file);
    };
    // The group event counts the destinations already queued, so that a
    // manager stopped halfway neither loses nor repeats one.
    Bytes& group = event.control_file;
    // A little-endian 16-bit count of destinations already queued. Destination 0 stays with this
    // event, so queueing starts at 1. With five destinations and a count of 3 left by an earlier
    // stop, only destinations 3 and 4 are queued now.
    std::size_t queued = group[HEADER_GROUP_SPLIT_OFFSET] | (group[HEADER_GROUP_SPLIT_OFFSET + 1] << 8);
    for (std::size_t i = std::max<std::size_t>(queued, 1); i < count; ++i) {
        auto [header, control_file] = destination(i);
        // The new events are single events, so their copy of the counter is cleared.
        control_file[HEADER_GROUP_SPLIT_OFFSET] = control_file[HEADER_GROUP_SPLIT_OFFSET + 1] = 0;
        int handle = m_store.add_pending(control_file);
        if (handle < 0)
            return static_cast<std::uint16_t>(-handle);
        log_line("event %04X: destination %s queued as event %04X", event.handle, header.phone_number.c_str(), handle);
        // The counter is stored as the next index and written to the pending file after each
        // destination is queued.
        group[HEADER_GROUP_SPLIT_OFFSET] = static_cast<std::uint8_t>((i + 1) & 0xFF);
        group[HEADER_GROUP_SPLIT_OFFSET + 1] = static_cast<std::uint8_t>((i + 1) >> 8);
        if (int result = m_store.rewrite(cas::QUEUE_PENDING, event.handle, group); result < 0)
            return static_cast<std::uint16_t>(-result);
    }
    // Last, the group event itself becomes the first destination's single event, with the counter
    // cleared, both on disk and in `event`.
    auto [header, control_file] = destination(0);
    control_file[HEADER_GROUP_SPLIT_OFFSET] = control_file[HEADER_GROUP_SPLIT_OFFSET + 1] = 0;
    if (int result = m_store.rewrite(cas::QUEUE_PENDING, event.handle, control_file); result < 0)
        return static_cast<std::uint16_t>(-result);
    event.header = header;
    event.control_file = control_file;
    return 0;
}

// The control file's documents as fax pages in one TIFF: the cover page,
// then each document, with the header line unless the event asks for none.
std::uint16_t BoardLine::prepare_pages(Running& event)
{
    const ControlFileHeader& header = event.header;
    // Only TRANSFER_FAX_FINE gives fine resolution; every other transfer type renders at standard.
    FaxResolution resolution = header.transfer_type == TRANSFER_FAX_FINE ? FaxResolution::fine : FaxResolution::standard;
    std::vector<Bitmap> pages;
    std::time_t now = std::time(nullptr);

    if (header.cover_page) {
        CoverSheet cover;
        cover.to = header.addressee;
        cover.from = header.sender;
        cover.date_time = cover_date_text(now);
        cover.logo_path = header.logo_path;
        // Only the configured default logo in the CAS directory is checked as a configuration
        // file; when it fails, the cover goes without a logo instead of failing the event.
        if (!m_config.default_logo.empty() && cover.logo_path == m_store.cas_directory() + m_config.default_logo) {
            if (std::string fault = configuration_file_fault(m_store.cas_directory_fd(), m_config.default_logo);
                !fault.empty()) {
                log_line("event %04X: default logo %s %s; cover page sent without it", event.handle,
                         m_config.default_logo.c_str(), fault.c_str());
                cover.logo_path.clear();
            }
        }
        cover.lines = split_lines(event.cover_text);
        PageResult<Bitmap> page = render_cover_page(cover, resolution);
        if (!page && !cover.logo_path.empty()) {
            // A missing or broken logo should not keep the fax from going out.
            log_line("event %04X: logo %s not usable (%s); cover page sent without it", event.handle,
                     cover.logo_path.c_str(), page.error().detail.c_str());
            cover.logo_path.clear();
            page = render_cover_page(cover, resolution);
        }
        if (!page)
            return page.error().code;
        pages.push_back(std::move(page.value()));
    }
    for (const FileTransferRecord& record : event.records) {
        // The starting value is the printer-file failure: PCL and FX records keep it, so after the
        // log line they end the event with NO_PAGE_COMMANDS.
        PageResult<std::vector<Bitmap>> document = PageStatus { NO_PAGE_COMMANDS, "not rendered" };
        if (record.file_type == FILE_TYPE_PCX || record.file_type == FILE_TYPE_DCX) {
            document = read_fax_file(record.file_path);
        } else if (record.file_type == FILE_TYPE_PCL || record.file_type == FILE_TYPE_FX) {
            log_line("event %04X: %s is a printer file, which this board does not render", event.handle,
                     record.file_path.c_str());
        } else {
            // Any other type is laid out as text with the record's width and page length;
            // text_width 1 means the wide layout.
            TextLayout layout;
            layout.wide = record.text_width == 1;
            layout.page_inches = record.page_length_inches;
            layout.page_eighths = record.page_length_eighths;
            layout.resolution = resolution;
            document = render_text_file(record.file_path, layout);
        }
        if (!document) {
            log_line("event %04X: %s: %s", event.handle, record.file_path.c_str(), document.error().detail.c_str());
            return document.error().code;
        }
        // refresh_activity uses these counts to work out which record is in transfer from the page
        // count the line reports.
        event.pages_per_record.push_back(static_cast<int>(document.value().size()));
        for (const Bitmap& page : document.value())
            pages.push_back(normalise_page(page, resolution));
    }
    // An event with neither a cover page nor any rendered page fails with NO_FILES.
    if (pages.empty())
        return NO_FILES;

    if (!header.no_headers) {
        std::string station = header.station_id.empty() ? m_config.ccitt_id : header.station_id;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // The total includes the cover page: with a cover and four document pages the second
            // page reads "<station>   <date>   Page 2 of 5".
            std::string line = station + "   " + cover_date_text(now) + "   Page " + std::to_string(i + 1) + " of "
                + std::to_string(pages.size());
            stamp_page_header(pages[i], line);
        }
    }
    // The TIFF name is kept even when the write fails, so finish() removes whatever was written.
    event.tiff = spool_file("tx", "tif");
    PageStatus written = write_fax_tiff(event.tiff, pages);
    if (!written.ok()) {
        log_line("event %04X: cannot write its pages: %s", event.handle, written.detail.c_str());
        return written.code;
    }
    // The page count in the running header feeds the status requests during the call.
    event.header.page_count = static_cast<std::uint16_t>(pages.size());
    return 0;
}

bool BoardLine::place(Running& event)
{
    OutgoingCall call;
    call.number = event.header.phone_number;
    // The event's own station ID when it has one, else the configured CCITT ID.
    call.local_ident = event.header.station_id.empty() ? m_config.ccitt_id : event.header.station_id;
    call.sender_name = event.header.sender;
    if (event.header.cover_page)
        call.cover_text = event.cover_text;
    // A fax send transmits the TIFF and a poll receive collects into a new spool file; any other
    // kind (a file transfer) sends each record's file under its last path component.
    if (event.kind == Kind::send_fax) {
        call.send_file = event.tiff;
    } else if (event.kind == Kind::poll_receive) {
        call.receive_file = spool_file("poll", "tif");
    } else {
        for (const FileTransferRecord& record : event.records)
            call.files.push_back({ base_name(record.file_path), record.file_path, 0 });
    }
    if (!m_line->place_call(call))
        return false;
    // Start of the wall time finish() reports next to the line time.
    event.placed_at = std::chrono::steady_clock::now();
    log_line("event %04X: dialling %s", event.handle, event.header.phone_number.c_str());
    return true;
}

int BoardLine::abort()
{
    // With no event and an idle line there is nothing to cancel.
    if (!m_running && !m_line->status().busy)
        return -0x0202;
    // A polled send with no call yet has nothing on the line to abort, so the offer is withdrawn
    // and the event finished here as cancelled by the user.
    if (m_running && m_running->kind == Kind::polled_send && !m_line->status().busy) {
        m_line->set_polled_document("");
        finish(*m_running, line_error::USER_CANCELED, nullptr);
        m_running.reset();
        refresh_activity();
        return 0;
    }
    // Any other cancel reaches the event later, as the call's outcome in service().
    m_line->abort_call();
    return 0;
}

const BoardActivity& BoardLine::activity() const
{
    // Rebuilt on every read, so the status requests always see the line's latest snapshot.
    refresh_activity();
    return m_activity;
}

std::optional<FinishedEvent> BoardLine::take_finished()
{
    if (m_finished.empty())
        return std::nullopt;
    // Finished events leave in the order they finished.
    FinishedEvent finished = std::move(m_finished.front());
    m_finished.erase(m_finished.begin());
    return finished;
}

int BoardLine::descriptor() const
{
    return m_line ? m_line->notify_fd() : -1;
}

int BoardLine::milliseconds_until_service() const
{
    // Finished events waiting to be collected make the loop come back at once.
    if (!m_finished.empty())
        return 0;
    bool in_call = m_line && m_line->status().busy;
    // A polled send waits for its caller without a call on the line; the
    // line's descriptor wakes the loop when one has polled.
    bool waiting_for_poll = m_running && m_running->kind == Kind::polled_send && !in_call;
    // -1 leaves waking to the line's descriptor: a polled send waiting for its caller, or an idle
    // line with no event.
    return in_call || (m_running && !waiting_for_poll) ? SERVICE_DURING_CALL_MS : -1;
}

void BoardLine::service()
{
    m_line->set_ring_count(m_config.ring_count);
    // Sampled before the outcomes are drained; the manual-answer check below needs to know whether
    // the line was busy at all.
    bool line_was_idle = !m_line->status().busy;
    while (auto outcome = m_line->take_outcome()) {
        if (outcome->incoming) {
            // An incoming call that took pages from a waiting polled send completes that event;
            // any other incoming call is something received and is stored.
            bool polled = m_running && m_running->kind == Kind::polled_send && outcome->sent_pages;
            if (!polled)
                file_received(*outcome);
            // A manual answer ends with the incoming call it picked up; any other running event is
            // left alone by an incoming call.
            if (m_running && (polled || m_running->kind == Kind::manual_receive)) {
                if (polled)
                    m_line->set_polled_document("");
                finish(*m_running, outcome->cas_error, &*outcome);
                m_running.reset();
            }
            continue;
        }
        if (!m_running)
            continue;  // an outgoing call always belongs to the running event
        // Pages collected by a poll are stored like any received fax, before the event itself is
        // finished or retried.
        if (m_running->kind == Kind::poll_receive)
            file_received(*outcome);
        // Only a failed call may go back to the queue; the event then leaves the line without
        // being finished, so it reaches no log queue yet.
        if (outcome->cas_error != 0 && retry_later(*m_running, *outcome)) {
            m_running.reset();
            continue;
        }
        finish(*m_running, outcome->cas_error, &*outcome);
        m_running.reset();
    }
    // A manual answer whose caller hung up before the line picked up.
    if (m_running && m_running->kind == Kind::manual_receive && line_was_idle) {
        // The line had no call when this service began, and the outcomes drained above ended
        // nothing, so the awaited caller is gone.
        finish(*m_running, line_error::LINE_DISCONNECTED, nullptr);
        m_running.reset();
    }
    refresh_activity();
}

// A failed dial is tried again after the configured interval, as often as
// CASMGR.CFG allows; the event waits in the pending queue meanwhile, with its
// new time, so other events can go first.
bool BoardLine::retry_later(Running& event, const CallOutcome& outcome)
{
    bool dial_failure = outcome.cas_error == line_error::CANT_GET_THROUGH;
    // Only a failure to get through is retried; every other failure finishes the event.
    if (!dial_failure)
        return false;
    int attempts = event.control_file[HEADER_ATTEMPTS_OFFSET];
    // The count lives in the control file, so it survives restarts. With dial_retries 3, attempts
    // 0 to 2 are retried and the fourth failure finishes the event, which finish() then reports as
    // DIAL_RETRIES_EXCEEDED.
    if (attempts >= m_config.dial_retries)
        return false;
    // The next due time is now plus retry_minutes, in local time: with 10 minutes a failure at
    // 14:55 is due again at 15:05, packed as a DOS date and time.
    std::time_t next = std::time(nullptr) + static_cast<std::time_t>(m_config.retry_minutes) * 60;
    std::tm local = local_time(next);
    ControlFileHeader header = event.header;
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time(dos_time_from(local));
    header.event_status = STATUS_WAITING;
    Bytes bytes = event.control_file;
    patch_header(bytes, header);
    bytes[HEADER_ATTEMPTS_OFFSET] = static_cast<std::uint8_t>(attempts + 1);
    // When the pending file cannot be rewritten, the failure is finished instead of retried.
    if (m_store.rewrite(cas::QUEUE_PENDING, event.handle, bytes) < 0)
        return false;
    log_line("event %04X: %s; retry %d of %d at %02d:%02d", event.handle, outcome.reason.c_str(), attempts + 1,
             m_config.dial_retries, local.tm_hour, local.tm_min);
    // The spool TIFF is removed; start() renders the pages again on the next attempt.
    if (!event.tiff.empty())
        std::remove(event.tiff.c_str());
    return true;
}

void BoardLine::finish(Running& event, std::uint16_t cas_error, const CallOutcome* outcome)
{
    // Every dial attempt failed: that is what the log should say.
    if (cas_error == line_error::CANT_GET_THROUGH && m_config.dial_retries > 0)
        cas_error = line_error::DIAL_RETRIES_EXCEEDED;
    ControlFileHeader header = event.header;
    // A CAS code is stored negated in the 16-bit status: NO_FILES becomes -0x0286, and success is
    // 0.
    header.event_status = static_cast<std::int16_t>(cas_error == 0 ? 0 : -static_cast<int>(cas_error));
    if (outcome) {
        header.page_count = static_cast<std::uint16_t>(outcome->pages);
        LineStatus final_status;
        // Connect time comes from the line's sample count: 80000 samples at a SAMPLE_RATE of 8000
        // would be 10 seconds.
        final_status.connect_seconds = static_cast<int>(outcome->line_samples / SAMPLE_RATE);
        final_status.errors = outcome->errors;
        final_status.remote_ident = outcome->remote_ident;
        put_call_progress(header, final_status);
    } else {
        // An event that never reached the line reports no pages.
        header.page_count = 0;
    }
    Bytes bytes = event.control_file;
    // A file too short to hold a header (one parse_control_file refused) is queued as it is.
    if (bytes.size() >= CONTROL_HEADER_SIZE)
        patch_header(bytes, header);
    m_finished.push_back({ event.handle, std::move(bytes) });

    std::string what = outcome ? outcome->reason : cas_error ? "not started" : "done";
    // The throughput line is logged only when a call reached a bit rate.
    if (outcome && outcome->bit_rate > 0) {
        double line_seconds = static_cast<double>(outcome->line_samples) / SAMPLE_RATE;
        double wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - event.placed_at).count();
        log_line("event %04X: %s %s, %d page(s) at %d bit/s%s, line time %.2f s, wall time %.3f s: %s", event.handle,
                 kind_text(header.event_type), header.phone_number.c_str(), outcome->pages, outcome->bit_rate,
                 outcome->ecm ? " ECM" : "", line_seconds, wall_seconds, what.c_str());
    }
    if (outcome && (outcome->t38_recovered > 0 || outcome->t38_dropped > 0))
        log_line("event %04X: T.38 packets rebuilt from redundancy: %ld; datagrams dropped by CASMGR_T38_LOSS: %ld",
                 event.handle, outcome->t38_recovered, outcome->t38_dropped);
    if (cas_error == 0)
        log_line("event %04X: complete", event.handle);
    else
        log_line("event %04X: failed with CAS code %04X (%s)", event.handle, cas_error, what.c_str());
    // Files are handled by the delete flag first, then the event's own spool TIFF goes.
    delete_sent_files(event, cas_error == 0);
    if (!event.tiff.empty())
        std::remove(event.tiff.c_str());
}

// The delete-files flag: 1 after success, 2 after success or failure. Only
// regular files are removed, and only by the last destination of a group
// send: the others still have them to send. (Documents kssend converted are
// removed by the store whatever the flag says, when their event leaves.)
void BoardLine::delete_sent_files(const Running& event, bool success)
{
    std::uint8_t flag = event.header.delete_files;
    // Flag 0 keeps the files; flag 1 keeps them after a failure.
    if (flag == 0 || (flag == 1 && !success))
        return;
    for (const FileTransferRecord& record : event.records) {
        // Another pending event besides this handle still names the file, so it stays for that
        // event.
        if (m_store.pending_event_names(record.file_path, event.handle)) {
            log_line("event %04X: %s kept for another pending event", event.handle, record.file_path.c_str());
            continue;
        }
        struct stat st;
        // lstat does not follow a symbolic link, so only a regular file at that exact path is
        // unlinked.
        if (::lstat(record.file_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(record.file_path.c_str()) == 0)
            log_line("event %04X: deleted %s", event.handle, record.file_path.c_str());
    }
}

void BoardLine::file_received(const CallOutcome& outcome)
{
    // Received files are moved out of the spool into RECEIVED/; those that could not be moved are
    // removed from the spool below, as is the received TIFF once stored.
    if (!outcome.received_files.empty())
        store_received_files(outcome);
    if (!outcome.received_file.empty()) {
        store_received_fax(outcome);
        std::remove(outcome.received_file.c_str());
    }
    // An incoming call that neither received anything nor gave pages to a poller is only logged.
    if (outcome.incoming && outcome.received_file.empty() && outcome.received_files.empty() && !outcome.sent_pages)
        log_line("call from %s: nothing received (%s)", outcome.caller_number.c_str(), outcome.reason.c_str());
    for (const TransferFile& file : outcome.received_files)
        std::remove(file.path.c_str());
}

// A standard-resolution page with every row twice: stored faxes are read
// (and printed) at about 200 lines to the inch, so a page of 98 lines to the
// inch would come out half as tall as it was sent.
namespace {

Bitmap rows_doubled(const Bitmap& page)
{
    // Twice the rows at twice the vertical resolution: 1100 rows at 98 lines to the inch become
    // 2200 rows at 196.
    Bitmap fine = Bitmap::blank(page.width, page.height * 2, page.x_dpi, page.y_dpi * 2);
    for (int y = 0; y < page.height; ++y) {
        std::copy_n(page.row(y), page.bytes_per_row, fine.row(2 * y));
        std::copy_n(page.row(y), page.bytes_per_row, fine.row(2 * y + 1));
    }
    return fine;
}

} // namespace

// The received pages become one DCX file in RECEIVED/ and an event at the
// end of the receive queue; a call that failed keeps the pages that came,
// with the error in the event status.
void BoardLine::store_received_fax(const CallOutcome& outcome)
{
    PageResult<TiffDocument> document = read_tiff_file(outcome.received_file);
    if (!document || document.value().pages.empty()) {
        log_line("call from %s: no pages received (%s)", outcome.caller_number.c_str(), outcome.reason.c_str());
        return;
    }
    const std::vector<Bitmap>& received = document.value().pages;
    // The first page decides whether the event is recorded as standard or fine, although every
    // page is stored at fine height.
    bool standard = received.front().y_dpi < 150;
    std::vector<Bitmap> pages;
    for (const Bitmap& page : received)
        pages.push_back(page.y_dpi < 150 ? rows_doubled(page) : page);
    std::time_t now = std::time(nullptr);
    std::tm local = local_time(now);
    std::string name;
    // The first free counter gives the name; when 4096 names for this time are all taken, the
    // pages are lost and logged through the EEXIST path below.
    for (int counter = 0; counter < 4096 && name.empty(); ++counter)
        if (!exists_in(m_store.received_directory_fd(), received_fax_name(local, counter)))
            name = received_fax_name(local, counter);
    std::vector<std::uint8_t> dcx = encode_dcx(pages);
    // write_atomically gives an errno value, logged with strerror.
    int error = name.empty() ? EEXIST : m_store.files().write_atomically(m_store.received_directory_fd(), name, dcx);
    if (error != 0) {
        log_line("call from %s: %zu page(s) lost, cannot store them: %s", outcome.caller_number.c_str(), pages.size(),
                 std::strerror(error));
        return;
    }

    ControlFileHeader header;
    header.event_type = EVENT_RECEIVE;
    header.transfer_type = standard ? TRANSFER_FAX_STANDARD : TRANSFER_FAX_FINE;
    header.event_status = static_cast<std::int16_t>(outcome.cas_error == 0 ? 0 : -static_cast<int>(outcome.cas_error));
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time(dos_time_from(local));
    header.phone_number = outcome.caller_number;
    header.station_id = outcome.remote_ident;
    header.sender = outcome.sender_name;
    header.cover_page = outcome.cover_text.empty() ? 0 : 1;
    header.page_count = static_cast<std::uint16_t>(pages.size());
    // The header holds minutes in one byte, so the connect time is capped at 255 minutes 59
    // seconds: 20000 seconds become 255:59.
    int seconds = static_cast<int>(std::min<long long>(outcome.line_samples / SAMPLE_RATE, 255 * 60 + 59));
    header.connect_minutes = static_cast<std::uint8_t>(seconds / 60);
    header.connect_seconds = static_cast<std::uint8_t>(seconds % 60);
    // The error count is capped to fit the signed 16-bit field.
    header.error_count = static_cast<std::int16_t>(std::min(outcome.errors, 0x7FFF));
    FileTransferRecord record;
    record.file_type = FILE_TYPE_DCX;
    record.file_status = FILE_NEW;
    record.file_size = static_cast<std::int32_t>(dcx.size());
    record.file_pages = static_cast<std::int16_t>(pages.size());
    record.file_path = m_store.cas_directory() + "RECEIVED/" + name;
    std::string cover = outcome.cover_text.substr(0, 60000);
    // When the event cannot be queued, the DCX is removed so that RECEIVED/ holds no file without
    // an event.
    int handle = m_store.add_received(build_control_file(header, cover, { record }));
    if (handle < 0) {
        m_store.files().remove(m_store.received_directory_fd(), name);
        log_line("call from %s: cannot queue the received fax (CAS code %04X)", outcome.caller_number.c_str(), -handle);
        return;
    }
    log_line("event %04X: fax of %zu page(s) received from %s (%s)%s", handle, pages.size(),
             outcome.caller_number.c_str(), outcome.remote_ident.c_str(),
             outcome.cas_error ? ", call failed" : "");
}

// A file transfer's files go to RECEIVED/ under the names they were sent
// with (a number in front when the name is taken), as one receive event.
void BoardLine::store_received_files(const CallOutcome& outcome)
{
    // The spool directory's descriptor lets each file be moved by name from the spool into
    // RECEIVED/.
    int spool = ::open(m_spool.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (spool < 0)
        return;
    std::vector<FileTransferRecord> records;
    for (const TransferFile& file : outcome.received_files) {
        std::string spool_name = base_name(file.path);
        std::string name;
        for (int n = 0; n < 1000 && name.empty(); ++n) {
            // The sent name is tried first, then "1-name", "2-name" and so on up to 999; a name
            // with a path fails plain_file_name and never lands anywhere.
            std::string candidate = n == 0 ? file.name : std::to_string(n) + "-" + file.name;
            if (plain_file_name(candidate)
                && m_store.files().move(spool, spool_name, m_store.received_directory_fd(), candidate) == 0)
                name = candidate;
        }
        // A file that found no name is skipped; file_received removes its spool copy afterwards.
        if (name.empty()) {
            log_line("call from %s: cannot store received file %s", outcome.caller_number.c_str(), file.name.c_str());
            continue;
        }
        FileTransferRecord record;
        record.file_type = file_type_of(name);
        record.file_status = FILE_NEW;
        // The record's size field is signed 32-bit, so larger files are recorded as 0x7FFFFFFF.
        record.file_size = static_cast<std::int32_t>(std::min<long long>(file.size, 0x7FFFFFFF));
        record.file_path = m_store.cas_directory() + "RECEIVED/" + name;
        records.push_back(record);
    }
    ::close(spool);
    // No event is queued when none of the files could be stored.
    if (records.empty())
        return;
    std::tm local = local_time(std::time(nullptr));
    ControlFileHeader header;
    header.event_type = EVENT_RECEIVE;
    header.transfer_type = TRANSFER_FILE;
    header.event_status = static_cast<std::int16_t>(outcome.cas_error == 0 ? 0 : -static_cast<int>(outcome.cas_error));
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time(dos_time_from(local));
    header.phone_number = outcome.caller_number;
    header.sender = outcome.sender_name;
    header.cover_page = outcome.cover_text.empty() ? 0 : 1;
    int handle = m_store.add_received(build_control_file(header, outcome.cover_text.substr(0, 60000), records));
    if (handle < 0)
        log_line("call from %s: cannot queue the received files (CAS code %04X)", outcome.caller_number.c_str(), -handle);
    else
        log_line("event %04X: %zu file(s) received from %s", handle, records.size(), outcome.caller_number.c_str());
}

// The board's activity for the hardware status and the event status, from
// the line's snapshot and the running event.
void BoardLine::refresh_activity() const
{
    BoardActivity activity;
    // Without a line the snapshot is an idle, empty status.
    LineStatus status = m_line ? m_line->status() : LineStatus {};
    activity.action = static_cast<int>(status.action);
    // The speed code means something only during a call; an idle line reports 0.
    activity.speed_code = status.busy ? speed_code_of(status.bit_rate) : 0;
    ControlFileHeader header;
    FileTransferRecord current;
    if (m_running) {
        activity.event_running = true;
        activity.handle = m_running->handle;
        header = m_running->header;
        // Call progress is put into the running event's header copy only for its own outgoing
        // call.
        if (status.busy && !status.incoming)
            put_call_progress(header, status);
        // The file in transfer: count the cover page, then each document's pages.
        int page = status.pages - (header.cover_page && m_running->kind == Kind::send_fax ? 1 : 0);
        // Walks the documents, subtracting each one's pages. With a cover page, pages_per_record
        // {2, 3} and four pages reported, page starts at 3, is 1 after the first document and -2
        // after the second, so the second record is current. Without per-record counts (file
        // transfers, polls) the last record ends up current.
        for (std::size_t i = 0; i < m_running->records.size(); ++i) {
            current = m_running->records[i];
            if (i < m_running->pages_per_record.size()) {
                page -= m_running->pages_per_record[i];
                if (page < 0)
                    break;
            }
        }
    } else if (status.busy && status.incoming && !status.ringing) {
        activity.event_running = true;
        header.event_type = EVENT_RECEIVE;
        header.transfer_type = TRANSFER_FAX_STANDARD;
        header.file_count = 1;
        std::tm local = local_time(std::time(nullptr));
        header.event_date = pack_dos_date(dos_date_from(local));
        header.event_time = pack_dos_time(dos_time_from(local));
        header.page_count = static_cast<std::uint16_t>(status.pages);  // received so far
        put_call_progress(header, status);
    }
    // The status is the encoded header followed by the current record's bytes at
    // CONTROL_HEADER_SIZE; with nothing running it stays as default-built.
    if (activity.event_running) {
        HeaderBytes header_bytes = encode_header(header);
        RecordBytes record_bytes = encode_record(current);
        std::copy(header_bytes.begin(), header_bytes.end(), activity.event_status.begin());
        std::copy(record_bytes.begin(), record_bytes.end(), activity.event_status.begin() + CONTROL_HEADER_SIZE);
    }
    m_activity = activity;
}
