#include "request_server.h"

#include "cas_codes.h"
#include "control_file.h"
#include "fd.h"
#include "log.h"
#include "status_records.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cas;

namespace {

// Far more than one task names, few enough that a client cannot fill the
// disk with copies it never queues.
constexpr std::size_t MAX_ATTACHED_DOCUMENTS = 4096;

constexpr std::uint8_t CAS_VERSION_MAJOR = 1;
constexpr std::uint8_t CAS_VERSION_MINOR = 2;

Answer result(int ax, std::uint16_t bx = 0)
{
    Answer answer;
    answer.reply.ax = static_cast<std::int16_t>(ax);
    answer.reply.bx = bx;
    return answer;
}

// A refused request: AX = the negated CAS code.
Answer refusal(CasCode code)
{
    return result(cas_failure(code));
}

template<std::size_t N>
Answer buffer_answer(int ax, std::uint16_t bx, const std::array<std::uint8_t, N>& buffer)
{
    Answer answer = result(ax, bx);
    answer.reply.payload.assign(buffer.begin(), buffer.end());
    return answer;
}

Answer descriptor_answer(int fd)
{
    if (fd < 0)
        return result(fd);
    Answer answer = result(0, static_cast<std::uint16_t>(fd));
    answer.reply.has_descriptor = true;
    answer.descriptor = fd;
    return answer;
}

bool valid_queue(std::uint8_t queue)
{
    return queue < QUEUE_COUNT;
}

// The whole of a client's control file, read through its own descriptor.
std::optional<Bytes> read_client_file(int fd, int& code)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        code = cas_failure(CasCode::bad_control_file);
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > MAX_CONTROL_FILE_SIZE) {
        code = cas_failure(CasCode::bad_control_file);
        return std::nullopt;
    }
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    ssize_t got = read_all_at(fd, bytes.data(), bytes.size(), 0);
    if (got < 0) {
        code = cas_code_from_errno(errno);
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}


bool still_in_store(const FileTransferRecord& record)
{
    return record.file_status == FILE_NEW || record.file_status == FILE_READ;
}

// The path of the file behind a client's destination descriptor, as the
// record will name it: the path the client gave when it names that very file
// (same device and inode), else the path the kernel knows the descriptor by.
// A path that names another file is never recorded.
std::optional<std::string> written_path(const std::string& given, int fd, const struct stat& written)
{
    auto names_written_file = [&](const std::string& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 && info.st_dev == written.st_dev && info.st_ino == written.st_ino;
    };
    if (!given.empty() && given.front() == '/' && given.find('\0') == std::string::npos && names_written_file(given))
        return given;
    char resolved[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = ::readlink(link.c_str(), resolved, sizeof resolved - 1);
    if (length <= 0 || resolved[0] != '/')
        return std::nullopt;
    std::string path(resolved, static_cast<std::size_t>(length));
    if (path.ends_with(" (deleted)"))
        return std::nullopt;
    return path;
}

} // namespace

RequestServer::RequestServer(QueueStore& store, Scheduler& scheduler, ManagerConfig& config)
    : m_store(store)
    , m_scheduler(scheduler)
    , m_config(config)
{
}

Answer RequestServer::answer(const Request& request, int descriptor, ClientSession& session)
{
    switch (request.function) {
    case FN_INSTALL_CHECK:
        return install_check();
    case FN_ATTACH_DOCUMENT:
        return attach_document(request, descriptor, session);
    case FN_SUBMIT_TASK:
        return submit_task(request, descriptor, session);
    case FN_ABORT_EVENT:
        return abort_event();
    case FN_FIND_FIRST:
        return find_first(request, session);
    case FN_FIND_NEXT:
        return find_next(request, session);
    case FN_OPEN_FILE:
        return open_file(request, session);
    case FN_DELETE_FILE:
        return delete_file(request);
    case FN_EXTERNAL_DATA:
        return external_data();
    case FN_AUTORECEIVE:
        return autoreceive(request);
    case FN_EVENT_STATUS:
        return event_status();
    case FN_QUEUE_STATUS:
        return queue_status(request);
    case FN_HARDWARE_STATUS:
        return hardware_status();
    case FN_MOVE_RECEIVED_FILE:
        return move_received_file(request, descriptor);
    default:
        return refusal(CasCode::unknown_command);
    }
}

// 00h: AL = 0FFh, a manager serves this board.
Answer RequestServer::install_check()
{
    return result(0xFF);
}

// 01h: the control file (the client's own descriptor) is checked, copied into
// the pending queue with status waiting; AX and BX = the new handle. A
// station ID at the end of the payload (DL bytes) goes into the queued copy
// in the same write, so that no other program has to patch the task.
Answer RequestServer::submit_task(const Request& request, int descriptor, ClientSession& session)
{
    std::vector<AttachedDocument> attached = std::move(session.attached);
    session.attached.clear();
    std::size_t id_length = request.dl;
    std::optional<std::string> station_id;
    if (id_length > 0 && id_length <= request.payload.size())
        station_id = std::string(request.payload.end() - static_cast<std::ptrdiff_t>(id_length), request.payload.end());
    std::string path = printable(std::string(request.payload.begin(),
                                             request.payload.end() - static_cast<std::ptrdiff_t>(station_id ? id_length : 0)));
    Answer answer = id_length > request.payload.size()
        ? refusal(CasCode::bad_parameter)
        : queue_task(path, descriptor, station_id, session.documents_by_descriptor, attached);
    // Copies that no new event names were never needed.
    bool queued = answer.reply.ax >= 0;
    for (const AttachedDocument& document : attached)
        if (!queued || !document.used)
            discard_copy(document);
    return answer;
}

Answer RequestServer::queue_task(const std::string& path, int descriptor, const std::optional<std::string>& station_id,
                                 bool documents_by_descriptor, std::vector<AttachedDocument>& attached)
{
    if (descriptor < 0)
        return refusal(CasCode::file_not_found);
    int code = 0;
    auto bytes = read_client_file(descriptor, code);
    if (!bytes)
        return result(code);
    std::string fault;
    auto control_file = ControlFile::checked(std::move(*bytes), fault);
    if (control_file && documents_by_descriptor) {
        // Before anything the control file names is opened here.
        if (int refused = name_copies(*control_file, attached); refused < 0) {
            log_line("refused control file %s of another user: a document or its group file was not passed",
                     path.c_str());
            return result(refused);
        }
    }
    if (control_file && is_group_event(control_file->header())) {
        int list = m_store.files().open_for_reading(m_store.cas_directory_fd(), control_file->header().phone_number);
        if (list < 0)
            fault = "group control file missing from the CAS directory";
        else
            ::close(list);
    }
    if (!fault.empty()) {
        log_line("refused control file %s: %s", path.c_str(), fault.c_str());
        return refusal(CasCode::bad_control_file);
    }
    if (station_id) {
        ControlFileHeader header = control_file->header();
        header.station_id = *station_id;
        control_file->set_header(header);
    }
    int handle = m_store.add_pending(control_file->take_bytes());
    if (handle < 0) {
        log_line("could not queue %s (CAS code %04X)", path.c_str(), -handle);
        return result(handle);
    }
    log_line("event %04X queued from %s", handle, path.c_str());
    if (documents_by_descriptor)
        remove_converted_originals(attached);
    return result(handle, static_cast<std::uint16_t>(handle));
}

// Points every record, and the logo, of another user's task at the copies
// of what the client passed. A document not passed refuses the task; a logo
// not passed is left out (the cover goes without it), unless it is the
// manager's own default logo.
int RequestServer::name_copies(ControlFile& control_file, std::vector<AttachedDocument>& attached)
{
    auto copy_for = [&](std::uint16_t number, const std::string& named_path) -> AttachedDocument* {
        for (AttachedDocument& document : attached)
            if (document.number == number && document.named_path == named_path) {
                document.used = true;
                return &document;
            }
        return nullptr;
    };
    for (std::size_t i = 0; i < control_file.record_count(); ++i) {
        FileTransferRecord record = control_file.record(i);
        AttachedDocument* document = copy_for(static_cast<std::uint16_t>(i + 1), record.file_path);
        if (!document)
            return cas_failure(CasCode::file_not_found);
        record.file_path = document->copy_path;
        control_file.set_record(i, record);
    }
    ControlFileHeader header = control_file.header();
    if (is_group_event(header)) {
        AttachedDocument* list = copy_for(ATTACHED_GROUP_FILE, m_store.cas_directory() + header.phone_number);
        if (!list)
            return cas_failure(CasCode::file_not_found);
        header.phone_number = list->copy_path;
        control_file.set_header(header);
    }
    std::string logo = header.logo_path;
    std::string default_logo = (m_store.cas_directory() + m_config.default_logo).substr(0, HEADER_LOGO_WIDTH - 1);
    if (!logo.empty() && (m_config.default_logo.empty() || logo != default_logo)) {
        AttachedDocument* document = copy_for(0, logo);
        header.logo_path = document ? document->copy_path : std::string();
        control_file.set_header(header);
        if (!document)
            log_line("logo %s of another user was not passed; the cover goes without it", printable(logo).c_str());
    }
    return 0;
}

// A document kssend converted into the CAS directory for this task has been
// copied; the converted file itself is the manager's to remove, as long as it
// is still the very file the client passed.
void RequestServer::remove_converted_originals(const std::vector<AttachedDocument>& attached)
{
    for (const AttachedDocument& document : attached) {
        auto name = document.used ? m_store.converted_document_name(document.named_path) : std::nullopt;
        if (!name)
            continue;
        struct stat info {};
        if (::fstatat(m_store.cas_directory_fd(), name->c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(info.st_mode) || info.st_dev != document.device || info.st_ino != document.inode)
            continue;
        if (m_store.files().remove(m_store.cas_directory_fd(), *name) == 0)
            log_line("removed the converted document %s (queued as a copy)", name->c_str());
    }
}

// Not a CAS function: one document of the client's next task, opened with
// the client's rights. CX = its record number (0: the logo), the payload the
// path its control file names. A client of the manager's own user (or root)
// needs none: BX = 0 tells it so. Otherwise the document is copied now.
Answer RequestServer::attach_document(const Request& request, int descriptor, ClientSession& session)
{
    if (!session.documents_by_descriptor)
        return result(0, 0);
    if (descriptor < 0)
        return refusal(CasCode::bad_parameter);
    if (session.attached.size() >= MAX_ATTACHED_DOCUMENTS)
        return refusal(CasCode::too_many_open_files);
    AttachedDocument document;
    document.number = request.cx;
    document.named_path = payload_path(request.payload);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return refusal(CasCode::access_denied);
    document.device = info.st_dev;
    document.inode = info.st_ino;
    if (document.number == ATTACHED_GROUP_FILE) {
        // A group file is small: copied at once, under a name of the manager's.
        int code = copy_group_file(descriptor, document.copy_path);
        return copied(code, std::move(document), session);
    }
    if (!m_copy_worker) {
        int code = m_store.documents().copy(descriptor, document.named_path, RECORD_PATH_WIDTH - 1, document.copy_path);
        return copied(code, std::move(document), session);
    }
    // The copy (a read of the whole document and two syncs) runs on the
    // worker; the client has its answer once the copy is durable.
    DocumentCopies::Reservation reservation;
    if (int code = m_store.documents().reserve(document.named_path, RECORD_PATH_WIDTH - 1, reservation); code < 0)
        return copied(code, std::move(document), session);
    int source = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (source < 0) {
        m_store.documents().remove(reservation.copy_path);
        return result(cas_code_from_errno(errno));
    }
    document.copy_path = reservation.copy_path;
    auto deferred = std::make_shared<DeferredAnswer>();
    session.deferred = deferred;
    ClientSession* waiting = &session;
    m_copy_worker->submit([this, source, reservation, document, deferred, waiting](const std::atomic<bool>&) {
        int code = m_store.documents().fill(source, reservation);
        ::close(source);
        return std::function<void()>([this, code, document, deferred, waiting] {
            if (code < 0)
                m_store.documents().remove(document.copy_path);
            if (deferred->abandoned) {
                // The session is gone, and with it any use of the copy.
                m_store.documents().remove(document.copy_path);
                return;
            }
            deferred->answer = copied(code, document, *waiting);
            deferred->ready = true;
        });
    });
    Answer answer;
    answer.deferred = true;
    return answer;
}

// The end of an attach: the copy joins the session's documents, or the
// failure is logged and answered.
Answer RequestServer::copied(int code, AttachedDocument document, ClientSession& session)
{
    if (code < 0) {
        log_line("could not copy the document %s of another user (CAS code %04X)", printable(document.named_path).c_str(),
                 -code);
        return result(code);
    }
    session.attached.push_back(std::move(document));
    return result(0, 1);
}

// A member's group control file, copied into the CAS directory under the
// first free name of the form kssend gives group files. The manager alone
// creates it (O_EXCL), so no member can choose or change what it names.
// 0 or a negated CAS code.
int RequestServer::copy_group_file(int descriptor, std::string& copy_name)
{
    constexpr std::size_t GROUP_FILE_LIMIT = 1u << 20;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || static_cast<std::uint64_t>(info.st_size) > GROUP_FILE_LIMIT)
        return cas_failure(CasCode::bad_parameter);
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    int cas_directory = m_store.cas_directory_fd();
    for (int counter = 0; counter < 4096; ++counter) {
        std::string name = date_stamped_name("", local, counter, "gcf");
        int copy = ::openat(cas_directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (copy < 0 && errno == EEXIST)
            continue;
        if (copy < 0)
            return cas_code_from_errno(errno);
        int code = copy_file_contents(descriptor, copy);
        if (::close(copy) != 0 && code == 0)
            code = cas_code_from_errno(errno);
        if (code == 0 && ::fsync(cas_directory) != 0)
            code = cas_code_from_errno(errno);
        if (code != 0) {
            ::unlinkat(cas_directory, name.c_str(), 0);
            return code;
        }
        copy_name = name;
        return 0;
    }
    return cas_failure(CasCode::file_exists);
}

void RequestServer::discard_copy(const AttachedDocument& document)
{
    if (document.number == ATTACHED_GROUP_FILE)
        m_store.files().remove(m_store.cas_directory_fd(), document.copy_path);
    else
        m_store.documents().remove(document.copy_path);
}

void RequestServer::end_session(ClientSession& session)
{
    if (session.deferred)
        session.deferred->abandoned = true;
    session.deferred.reset();
    for (const AttachedDocument& document : session.attached)
        discard_copy(document);
    session.attached.clear();
}

// 02h: cancel the event being sent or received.
Answer RequestServer::abort_event()
{
    Line* line = m_scheduler.line();
    if (!line || !(line->activity().event_running || line->activity().preparing))
        return refusal(CasCode::event_not_found);
    int outcome = line->abort();
    log_line("abort of the running event: %d", outcome);
    return result(outcome);
}

// 05h: CX = status to match, DL = queue; AX = 0 and BX = first match.
Answer RequestServer::find_first(const Request& request, ClientSession& session)
{
    session.walk.reset();
    if (!valid_queue(request.dl))
        return refusal(CasCode::bad_queue);
    const QueuedEvent* event = m_store.next_match(request.dl, std::nullopt, request.cx);
    if (!event)
        return refusal(CasCode::no_more_events);
    session.walk = ClientSession::Walk { request.dl, request.cx, event->position };
    return found_event(request.dl, event->position.handle);
}

// 06h: DL = queue; AX = 0 and BX = the next match of this client's walk.
Answer RequestServer::find_next(const Request& request, ClientSession& session)
{
    if (!valid_queue(request.dl))
        return refusal(CasCode::bad_queue);
    if (!session.walk || session.walk->queue != request.dl)
        return refusal(CasCode::next_before_first);
    const QueuedEvent* event = m_store.next_match(request.dl, session.walk->last, session.walk->status_match);
    if (!event)
        return refusal(CasCode::no_more_events);
    session.walk->last = event->position;
    return found_event(request.dl, event->position.handle);
}

// 07h: BX = handle, CX = file number, DL = queue (3: group list); a
// descriptor open for reading at offset 0.
Answer RequestServer::open_file(const Request& request, const ClientSession& session)
{
    if (request.dl == QUEUE_GROUP_LIST)
        return open_group_list(request.bx);
    if (!valid_queue(request.dl))
        return refusal(CasCode::bad_queue);
    if (!m_store.find(request.dl, request.bx))
        return refusal(CasCode::event_not_found);
    if (request.cx == 0)
        return descriptor_answer(m_store.open_control_file(request.dl, request.bx));
    return open_event_file(request.dl, request.bx, request.cx, session);
}

Answer RequestServer::open_group_list(std::uint16_t handle)
{
    const QueuedEvent* event = m_store.find_anywhere(handle);
    if (!event)
        return refusal(CasCode::event_not_found);
    auto control_file = stored_control_file(event->queue, handle);
    if (!control_file)
        return refusal(CasCode::bad_control_file);
    ControlFileHeader header = control_file->header();
    if (!is_group_event(header))
        return refusal(CasCode::file_not_found);
    const std::string& name = header.phone_number;
    if (!plain_file_name(name))
        return refusal(CasCode::file_not_found);
    int fd = m_store.files().open_for_reading(m_store.cas_directory_fd(), name);
    return descriptor_answer(fd >= 0 ? fd : cas_code_from_errno(errno));
}

Answer RequestServer::open_event_file(std::uint8_t queue, std::uint16_t handle, std::uint16_t file_number,
                                      const ClientSession& session)
{
    auto control_file = stored_control_file(queue, handle);
    if (!control_file)
        return refusal(CasCode::bad_control_file);
    if (file_number > control_file->record_count())
        return refusal(CasCode::file_not_found);
    FileTransferRecord record = control_file->record(file_number - 1u);
    if (queue != QUEUE_RECEIVE) {
        // A document of a pending or logged event: a copy the manager made,
        // or wherever the sender named it, which only a client with the
        // manager's own rights may open.
        if (m_store.documents().is_copy(record.file_path))
            return descriptor_answer(m_store.documents().open_copy(record.file_path));
        if (session.documents_by_descriptor)
            return refusal(CasCode::access_denied);
        int fd = ::open(record.file_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return result(cas_code_from_errno(errno));
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return refusal(CasCode::access_denied);
        }
        ::fcntl(fd, F_SETFL, 0);
        return descriptor_answer(fd);
    }
    auto name = received_file_name(record.file_path);
    if (!still_in_store(record) || !name)
        return refusal(CasCode::file_not_found);
    int fd = m_store.files().open_for_reading(m_store.received_directory_fd(), *name);
    if (fd < 0)
        return result(cas_code_from_errno(errno));
    if (record.file_status == FILE_NEW) {
        record.file_status = FILE_READ;
        control_file->set_record(file_number - 1u, record);
        if (int failed = m_store.rewrite(queue, handle, control_file->take_bytes()); failed < 0)
            log_line("event %04X: file %u opened but not marked read (CAS code %04X)", handle, file_number, -failed);
    }
    return descriptor_answer(fd);
}

// AX = 0, BX = the handle, and the event's control file open for reading:
// the walk's next request is almost always its open.
Answer RequestServer::found_event(std::uint8_t queue, std::uint16_t handle)
{
    Answer answer = result(0, handle);
    int fd = m_store.open_control_file(queue, handle);
    if (fd >= 0) {
        answer.reply.has_descriptor = true;
        answer.descriptor = fd;
    }
    return answer;
}

std::optional<ControlFile> RequestServer::stored_control_file(std::uint8_t queue, std::uint16_t handle)
{
    auto bytes = m_store.read_control_file(queue, handle);
    return bytes ? ControlFile::from_bytes(std::move(*bytes)) : std::nullopt;
}

std::optional<std::string> RequestServer::received_file_name(const std::string& record_path) const
{
    std::string directory = m_store.cas_directory() + "RECEIVED/";
    if (!record_path.starts_with(directory))
        return std::nullopt;
    std::string name = record_path.substr(directory.size());
    if (!plain_file_name(name))
        return std::nullopt;
    return name;
}

// 08h: BX = handle, CX = 0 (the event) or a received file, DL = queue.
Answer RequestServer::delete_file(const Request& request)
{
    std::uint8_t queue = request.dl;
    std::uint16_t handle = request.bx;
    if (!valid_queue(queue))
        return refusal(CasCode::bad_queue);
    if (!m_store.find(queue, handle))
        return refusal(CasCode::event_not_found);
    const BoardActivity& activity = m_scheduler.activity();
    if (queue == QUEUE_PENDING && (activity.event_running || activity.preparing) && activity.handle == handle)
        return refusal(CasCode::board_busy);
    if (queue != QUEUE_RECEIVE) {
        if (request.cx != 0)
            return refusal(CasCode::bad_parameter);
        int removed = m_store.remove(queue, handle);
        if (removed == 0)
            log_line("event %04X deleted from queue %u", handle, queue);
        return result(removed);
    }
    // A received event owns its data files in RECEIVED/: they go with it.
    auto control_file = stored_control_file(queue, handle);
    std::size_t record_count = control_file ? control_file->record_count() : 0;
    if (request.cx > record_count)
        return refusal(CasCode::file_not_found);
    std::vector<std::string> data_files;
    for (std::size_t i = 0; i < record_count; ++i) {
        if (request.cx != 0 && i + 1 != request.cx)
            continue;
        FileTransferRecord record = control_file->record(i);
        auto name = received_file_name(record.file_path);
        if (still_in_store(record) && name)
            data_files.push_back(*name);
        record.file_status = FILE_DELETED;
        control_file->set_record(i, record);
    }
    int outcome = request.cx == 0 ? m_store.remove(queue, handle) : m_store.rewrite(queue, handle, control_file->take_bytes());
    if (outcome < 0)
        return result(outcome);
    for (const std::string& name : data_files)
        m_store.files().remove(m_store.received_directory_fd(), name);
    log_line("event %04X: %s deleted from the receive queue", handle, request.cx == 0 ? "event" : "file");
    return result(0);
}

// 0Eh: the ExternalDataBlock.
Answer RequestServer::external_data()
{
    ExternalData data;
    data.version_major = CAS_VERSION_MAJOR;
    data.version_minor = CAS_VERSION_MINOR;
    data.cas_directory = m_store.cas_directory();
    data.default_logo = m_config.default_logo;
    data.default_sender = m_config.default_sender;
    data.ccitt_id = m_config.ccitt_id;
    return buffer_answer(0, 0, encode_external_data(data));
}

// 0Fh: DL = 0 query, DL = 1 set to DH rings; AX = ring count in force.
Answer RequestServer::autoreceive(const Request& request)
{
    if (request.dl == 0)
        return result(m_config.ring_count);
    if (request.dl != 1)
        return refusal(CasCode::bad_parameter);
    ManagerConfig changed = m_config;
    changed.ring_count = request.dh;
    if (int error = save_ring_count(m_store.files(), m_store.cas_directory_fd(), changed); error != 0)
        return result(cas_code_from_errno(error));
    m_config.ring_count = request.dh;
    if (request.dh)
        log_line("auto answer on ring %u", request.dh);
    else
        log_line("auto answer off");
    return result(m_config.ring_count);
}

// 10h: AX = 0, BX = handle and the EventStatus while an event runs.
Answer RequestServer::event_status()
{
    const BoardActivity& activity = m_scheduler.activity();
    if (!activity.event_running)
        return refusal(CasCode::event_not_found);
    return buffer_answer(0, activity.handle, encode_event_status(activity.event_status));
}

// 11h: DL = queue; BX = number of events in it.
Answer RequestServer::queue_status(const Request& request)
{
    if (!valid_queue(request.dl))
        return refusal(CasCode::bad_queue);
    return result(0, m_store.count(request.dl));
}

// 12h: the HardwareStatus, with the action and speed of the line in the
// places every board kind keeps them.
Answer RequestServer::hardware_status()
{
    const BoardActivity& activity = m_scheduler.activity();
    HardwareStatus status;
    status.board_kind = m_config.board_kind;
    status.action = static_cast<std::uint8_t>(activity.action & 7);
    status.speed_code = static_cast<std::uint8_t>(activity.speed_code & 7);
    return buffer_answer(0, 0, encode_hardware_status(status));
}

// 14h: BX = handle, CX = file number, the destination the client created;
// the received file is copied there, synced, marked moved under its new path
// and only then dropped from the store.
Answer RequestServer::move_received_file(const Request& request, int descriptor)
{
    std::uint16_t handle = request.bx;
    if (!m_store.find(QUEUE_RECEIVE, handle))
        return refusal(CasCode::event_not_found);
    if (descriptor < 0)
        return refusal(CasCode::bad_parameter);
    auto control_file = stored_control_file(QUEUE_RECEIVE, handle);
    if (!control_file)
        return refusal(CasCode::bad_control_file);
    if (request.cx == 0 || request.cx > control_file->record_count())
        return refusal(CasCode::file_not_found);
    FileTransferRecord record = control_file->record(request.cx - 1u);
    auto name = received_file_name(record.file_path);
    if (!still_in_store(record) || !name)
        return refusal(CasCode::file_not_found);

    struct stat target {};
    int mode = ::fcntl(descriptor, F_GETFL);
    if (::fstat(descriptor, &target) != 0 || !S_ISREG(target.st_mode) || mode < 0 || (mode & O_ACCMODE) == O_RDONLY)
        return refusal(CasCode::access_denied);
    if (target.st_size != 0)
        return refusal(CasCode::file_exists);  // never overwrite what is there
    auto destination = written_path(payload_path(request.payload), descriptor, target);
    if (!destination || destination->size() >= RECORD_PATH_WIDTH)
        return refusal(CasCode::path_not_found);

    int source = m_store.files().open_for_reading(m_store.received_directory_fd(), *name);
    if (source < 0)
        return result(cas_code_from_errno(errno));
    int copied = copy_file_contents(source, descriptor);
    ::close(source);
    if (copied < 0)
        return result(copied);
    Bytes before = control_file->bytes();
    record.file_status = FILE_MOVED;
    record.file_path = *destination;
    record.moved_device = target.st_dev;
    record.moved_inode = target.st_ino;
    control_file->set_record(request.cx - 1u, record);
    if (int failed = m_store.rewrite(QUEUE_RECEIVE, handle, control_file->take_bytes()); failed < 0) {
        // The new record may be on disk all the same (a directory sync that
        // failed after the rename); the client drops its destination on this
        // answer, so the record must name the file still in RECEIVED/.
        m_store.rewrite(QUEUE_RECEIVE, handle, std::move(before));
        return result(failed);
    }
    m_store.files().remove(m_store.received_directory_fd(), *name);
    log_line("event %04X: file %u moved to %s", handle, request.cx, printable(*destination).c_str());
    return result(0);
}
