#include "request_server.h"

#include "bytes.h"
#include "cas.h"
#include "control_check.h"
#include "control_file.h"
#include "log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cas;

namespace {

constexpr int UNKNOWN_COMMAND = -0x0201;
constexpr int EVENT_NOT_FOUND = -0x0202;
constexpr int NEXT_BEFORE_FIRST = -0x0203;
constexpr int NO_MORE_EVENTS = -0x0204;
constexpr int BAD_QUEUE = -0x0207;
constexpr int BAD_CONTROL_FILE = -0x0208;
constexpr int BOARD_BUSY = -0x0209;
constexpr int BAD_PARAMETER = -0x020A;
constexpr int FILE_EXISTS = -0x020C;
constexpr int FILE_NOT_FOUND = -0x0302;
constexpr int PATH_NOT_FOUND = -0x0303;
constexpr int TOO_MANY_FILES = -0x0304;
constexpr int ACCESS_DENIED = -0x0305;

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
        code = BAD_CONTROL_FILE;
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > MAX_CONTROL_FILE_SIZE) {
        code = BAD_CONTROL_FILE;
        return std::nullopt;
    }
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            code = cas_code_from_errno(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// Patches one record of a control file in place (the file has been checked,
// so the record is inside it).
void put_record(Bytes& control_file, std::size_t index, const FileTransferRecord& record)
{
    std::size_t offset = get_u16(control_file, 10) + index * FILE_RECORD_SIZE;
    RecordBytes bytes = encode_record(record);
    std::copy(bytes.begin(), bytes.end(), control_file.begin() + static_cast<std::ptrdiff_t>(offset));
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
        return result(UNKNOWN_COMMAND);
    }
}

// 00h: AL = 0FFh, a manager serves this board.
Answer RequestServer::install_check()
{
    return result(0xFF);
}

// 01h: the control file (the client's own descriptor) is checked, copied into
// the pending queue with status waiting; AX and BX = the new handle.
Answer RequestServer::submit_task(const Request& request, int descriptor, ClientSession& session)
{
    std::string path = printable(payload_path(request.payload));
    std::vector<AttachedDocument> attached = std::move(session.attached);
    session.attached.clear();
    Answer answer = queue_task(path, descriptor, session.documents_by_descriptor, attached);
    // Copies that no new event names were never needed.
    bool queued = answer.reply.ax >= 0;
    for (const AttachedDocument& document : attached)
        if (!queued || !document.used)
            discard_copy(document);
    return answer;
}

Answer RequestServer::queue_task(const std::string& path, int descriptor, bool documents_by_descriptor,
                                 std::vector<AttachedDocument>& attached)
{
    if (descriptor < 0)
        return result(FILE_NOT_FOUND);
    int code = 0;
    auto control_file = read_client_file(descriptor, code);
    if (!control_file)
        return result(code);
    std::string fault = control_file_fault(*control_file);
    if (fault.empty() && documents_by_descriptor) {
        // Before anything the control file names is opened here.
        if (int refused = name_copies(*control_file, attached); refused < 0) {
            log_line("refused control file %s of another user: a document or its group file was not passed",
                     path.c_str());
            return result(refused);
        }
    }
    if (fault.empty() && (control_file->at(0) == EVENT_GROUP_SEND || control_file->at(0) == EVENT_GROUP_POLLED_RECEIVE)) {
        int list = m_store.files().open_for_reading(m_store.cas_directory_fd(), get_text(*control_file, 12, 47));
        if (list < 0)
            fault = "group control file missing from the CAS directory";
        else
            ::close(list);
    }
    if (!fault.empty()) {
        log_line("refused control file %s: %s", path.c_str(), fault.c_str());
        return result(BAD_CONTROL_FILE);
    }
    int handle = m_store.add_pending(std::move(*control_file));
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
int RequestServer::name_copies(Bytes& control_file, std::vector<AttachedDocument>& attached)
{
    auto copy_for = [&](std::uint16_t number, const std::string& named_path) -> AttachedDocument* {
        for (AttachedDocument& document : attached)
            if (document.number == number && document.named_path == named_path) {
                document.used = true;
                return &document;
            }
        return nullptr;
    };
    auto records = control_file_records(control_file);
    for (std::size_t i = 0; i < records.size(); ++i) {
        AttachedDocument* document = copy_for(static_cast<std::uint16_t>(i + 1), records[i].file_path);
        if (!document)
            return FILE_NOT_FOUND;
        records[i].file_path = document->copy_path;
        put_record(control_file, i, records[i]);
    }
    std::uint8_t type = control_file.at(0);
    if (type == EVENT_GROUP_SEND || type == EVENT_GROUP_POLLED_RECEIVE) {
        AttachedDocument* list = copy_for(ATTACHED_GROUP_FILE, m_store.cas_directory() + get_text(control_file, 12, 47));
        if (!list)
            return FILE_NOT_FOUND;
        put_text(control_file, 12, 47, list->copy_path);
    }
    std::string logo = get_text(control_file, HEADER_LOGO_OFFSET, HEADER_LOGO_WIDTH);
    std::string default_logo = (m_store.cas_directory() + m_config.default_logo).substr(0, HEADER_LOGO_WIDTH - 1);
    if (!logo.empty() && (m_config.default_logo.empty() || logo != default_logo)) {
        AttachedDocument* document = copy_for(0, logo);
        put_text(control_file, HEADER_LOGO_OFFSET, HEADER_LOGO_WIDTH, document ? document->copy_path : std::string());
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
        return result(BAD_PARAMETER);
    if (session.attached.size() >= MAX_ATTACHED_DOCUMENTS)
        return result(TOO_MANY_FILES);
    AttachedDocument document;
    document.number = request.cx;
    document.named_path = payload_path(request.payload);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return result(ACCESS_DENIED);
    document.device = info.st_dev;
    document.inode = info.st_ino;
    int code = document.number == ATTACHED_GROUP_FILE
        ? copy_group_file(descriptor, document.copy_path)
        : m_store.documents().copy(descriptor, document.named_path, RECORD_PATH_WIDTH - 1, document.copy_path);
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
        return BAD_PARAMETER;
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
    return FILE_EXISTS;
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
    for (const AttachedDocument& document : session.attached)
        discard_copy(document);
    session.attached.clear();
}

// 02h: cancel the event being sent or received.
Answer RequestServer::abort_event()
{
    Line* line = m_scheduler.line();
    if (!line || !(line->activity().event_running || line->activity().preparing))
        return result(EVENT_NOT_FOUND);
    int outcome = line->abort();
    log_line("abort of the running event: %d", outcome);
    return result(outcome);
}

// 05h: CX = status to match, DL = queue; AX = 0 and BX = first match.
Answer RequestServer::find_first(const Request& request, ClientSession& session)
{
    session.walk.reset();
    if (!valid_queue(request.dl))
        return result(BAD_QUEUE);
    const QueuedEvent* event = m_store.next_match(request.dl, std::nullopt, request.cx);
    if (!event)
        return result(NO_MORE_EVENTS);
    session.walk = ClientSession::Walk { request.dl, request.cx, event->position };
    return result(0, event->position.handle);
}

// 06h: DL = queue; AX = 0 and BX = the next match of this client's walk.
Answer RequestServer::find_next(const Request& request, ClientSession& session)
{
    if (!valid_queue(request.dl))
        return result(BAD_QUEUE);
    if (!session.walk || session.walk->queue != request.dl)
        return result(NEXT_BEFORE_FIRST);
    const QueuedEvent* event = m_store.next_match(request.dl, session.walk->last, session.walk->status_match);
    if (!event)
        return result(NO_MORE_EVENTS);
    session.walk->last = event->position;
    return result(0, event->position.handle);
}

// 07h: BX = handle, CX = file number, DL = queue (3: group list); a
// descriptor open for reading at offset 0.
Answer RequestServer::open_file(const Request& request, const ClientSession& session)
{
    if (request.dl == QUEUE_GROUP_LIST)
        return open_group_list(request.bx);
    if (!valid_queue(request.dl))
        return result(BAD_QUEUE);
    if (!m_store.find(request.dl, request.bx))
        return result(EVENT_NOT_FOUND);
    if (request.cx == 0)
        return descriptor_answer(m_store.open_control_file(request.dl, request.bx));
    return open_event_file(request.dl, request.bx, request.cx, session);
}

Answer RequestServer::open_group_list(std::uint16_t handle)
{
    const QueuedEvent* event = m_store.find_anywhere(handle);
    if (!event)
        return result(EVENT_NOT_FOUND);
    auto control_file = m_store.read_control_file(event->queue, handle);
    if (!control_file)
        return result(BAD_CONTROL_FILE);
    std::uint8_t type = control_file->at(0);
    if (type != EVENT_GROUP_SEND && type != EVENT_GROUP_POLLED_RECEIVE)
        return result(FILE_NOT_FOUND);
    std::string name = get_text(*control_file, 12, 47);
    if (!plain_file_name(name))
        return result(FILE_NOT_FOUND);
    int fd = m_store.files().open_for_reading(m_store.cas_directory_fd(), name);
    return descriptor_answer(fd >= 0 ? fd : cas_code_from_errno(errno));
}

Answer RequestServer::open_event_file(std::uint8_t queue, std::uint16_t handle, std::uint16_t file_number,
                                      const ClientSession& session)
{
    auto control_file = m_store.read_control_file(queue, handle);
    if (!control_file)
        return result(BAD_CONTROL_FILE);
    auto records = control_file_records(*control_file);
    if (file_number > records.size())
        return result(FILE_NOT_FOUND);
    FileTransferRecord record = records[file_number - 1u];
    if (queue != QUEUE_RECEIVE) {
        // A document of a pending or logged event: a copy the manager made,
        // or wherever the sender named it, which only a client with the
        // manager's own rights may open.
        if (m_store.documents().is_copy(record.file_path))
            return descriptor_answer(m_store.documents().open_copy(record.file_path));
        if (session.documents_by_descriptor)
            return result(ACCESS_DENIED);
        int fd = ::open(record.file_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return result(cas_code_from_errno(errno));
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return result(ACCESS_DENIED);
        }
        ::fcntl(fd, F_SETFL, 0);
        return descriptor_answer(fd);
    }
    auto name = received_file_name(record.file_path);
    if (!still_in_store(record) || !name)
        return result(FILE_NOT_FOUND);
    int fd = m_store.files().open_for_reading(m_store.received_directory_fd(), *name);
    if (fd < 0)
        return result(cas_code_from_errno(errno));
    if (record.file_status == FILE_NEW) {
        record.file_status = FILE_READ;
        put_record(*control_file, file_number - 1u, record);
        if (int failed = m_store.rewrite(queue, handle, std::move(*control_file)); failed < 0)
            log_line("event %04X: file %u opened but not marked read (CAS code %04X)", handle, file_number, -failed);
    }
    return descriptor_answer(fd);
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
        return result(BAD_QUEUE);
    if (!m_store.find(queue, handle))
        return result(EVENT_NOT_FOUND);
    const BoardActivity& activity = m_scheduler.activity();
    if (queue == QUEUE_PENDING && (activity.event_running || activity.preparing) && activity.handle == handle)
        return result(BOARD_BUSY);
    if (queue != QUEUE_RECEIVE) {
        if (request.cx != 0)
            return result(BAD_PARAMETER);
        int removed = m_store.remove(queue, handle);
        if (removed == 0)
            log_line("event %04X deleted from queue %u", handle, queue);
        return result(removed);
    }
    // A received event owns its data files in RECEIVED/: they go with it.
    auto control_file = m_store.read_control_file(queue, handle);
    std::vector<FileTransferRecord> records =
        control_file ? control_file_records(*control_file) : std::vector<FileTransferRecord> {};
    if (request.cx > records.size())
        return result(FILE_NOT_FOUND);
    std::vector<std::string> data_files;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (request.cx != 0 && i + 1 != request.cx)
            continue;
        auto name = received_file_name(records[i].file_path);
        if (still_in_store(records[i]) && name)
            data_files.push_back(*name);
        records[i].file_status = FILE_DELETED;
        put_record(*control_file, i, records[i]);
    }
    int outcome = request.cx == 0 ? m_store.remove(queue, handle) : m_store.rewrite(queue, handle, *control_file);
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
        return result(BAD_PARAMETER);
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
        return result(EVENT_NOT_FOUND);
    return buffer_answer(0, activity.handle, activity.event_status);
}

// 11h: DL = queue; BX = number of events in it.
Answer RequestServer::queue_status(const Request& request)
{
    if (!valid_queue(request.dl))
        return result(BAD_QUEUE);
    return result(0, m_store.count(request.dl));
}

// 12h: the HardwareStatus, with the action and speed of the line in the
// places every board kind keeps them.
Answer RequestServer::hardware_status()
{
    const BoardActivity& activity = m_scheduler.activity();
    std::array<std::uint8_t, HARDWARE_STATUS_SIZE> status {};
    auto action = static_cast<std::uint8_t>(activity.action & 7);
    auto speed = static_cast<std::uint8_t>(activity.speed_code & 7);
    status[1] = static_cast<std::uint8_t>(action | speed << 3);
    status[5] = action;
    status[6] = static_cast<std::uint8_t>(speed << 4);
    status[20] = static_cast<std::uint8_t>(m_config.board_kind);
    return buffer_answer(0, 0, status);
}

// 14h: BX = handle, CX = file number, the destination the client created;
// the received file is copied there, synced, marked moved under its new path
// and only then dropped from the store.
Answer RequestServer::move_received_file(const Request& request, int descriptor)
{
    std::uint16_t handle = request.bx;
    if (!m_store.find(QUEUE_RECEIVE, handle))
        return result(EVENT_NOT_FOUND);
    if (descriptor < 0)
        return result(BAD_PARAMETER);
    auto control_file = m_store.read_control_file(QUEUE_RECEIVE, handle);
    if (!control_file)
        return result(BAD_CONTROL_FILE);
    auto records = control_file_records(*control_file);
    if (request.cx == 0 || request.cx > records.size())
        return result(FILE_NOT_FOUND);
    FileTransferRecord record = records[request.cx - 1u];
    auto name = received_file_name(record.file_path);
    if (!still_in_store(record) || !name)
        return result(FILE_NOT_FOUND);

    struct stat target {};
    int mode = ::fcntl(descriptor, F_GETFL);
    if (::fstat(descriptor, &target) != 0 || !S_ISREG(target.st_mode) || mode < 0 || (mode & O_ACCMODE) == O_RDONLY)
        return result(ACCESS_DENIED);
    if (target.st_size != 0)
        return result(FILE_EXISTS);  // never overwrite what is there
    auto destination = written_path(payload_path(request.payload), descriptor, target);
    if (!destination || destination->size() >= RECORD_PATH_WIDTH)
        return result(PATH_NOT_FOUND);

    int source = m_store.files().open_for_reading(m_store.received_directory_fd(), *name);
    if (source < 0)
        return result(cas_code_from_errno(errno));
    int copied = copy_file_contents(source, descriptor);
    ::close(source);
    if (copied < 0)
        return result(copied);
    Bytes before = *control_file;
    record.file_status = FILE_MOVED;
    record.file_path = *destination;
    record.moved_device = target.st_dev;
    record.moved_inode = target.st_ino;
    put_record(*control_file, request.cx - 1u, record);
    if (int failed = m_store.rewrite(QUEUE_RECEIVE, handle, std::move(*control_file)); failed < 0) {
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
