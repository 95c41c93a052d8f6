#include "request_server.h"

#include "bytes.h"
#include "cas.h"
#include "control_check.h"
#include "control_file.h"
#include "log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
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
constexpr int ACCESS_DENIED = -0x0305;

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

std::vector<FileTransferRecord> records_of(const Bytes& control_file)
{
    std::vector<FileTransferRecord> records;
    std::size_t count = get_u16(control_file, 8);
    std::size_t offset = get_u16(control_file, 10);
    for (std::size_t i = 0; i < count; ++i) {
        RecordBytes bytes {};
        std::copy_n(control_file.begin() + static_cast<std::ptrdiff_t>(offset + i * FILE_RECORD_SIZE), FILE_RECORD_SIZE,
                    bytes.begin());
        records.push_back(decode_record(bytes));
    }
    return records;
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

int copy_file(int from, int to)
{
    std::array<std::uint8_t, 65536> buffer {};
    off_t position = 0;
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return cas_code_from_errno(errno);
        if (got == 0)
            break;
        ssize_t done = 0;
        while (done < got) {
            ssize_t n = ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(got - done), position + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return cas_code_from_errno(n < 0 ? errno : ENOSPC);
            done += n;
        }
        position += got;
    }
    return ::fsync(to) == 0 ? 0 : cas_code_from_errno(errno);
}

// The path a client's destination descriptor stands for, as the record will
// name it: the path the client gave when it is absolute, else what the
// descriptor resolves to.
std::optional<std::string> destination_path(const std::string& given, int fd)
{
    if (!given.empty() && given.front() == '/' && given.find('\0') == std::string::npos)
        return given;
    char resolved[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = ::readlink(link.c_str(), resolved, sizeof resolved - 1);
    if (length <= 0)
        return std::nullopt;
    return std::string(resolved, static_cast<std::size_t>(length));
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
    case FN_SUBMIT_TASK:
        return submit_task(request, descriptor);
    case FN_ABORT_EVENT:
        return abort_event();
    case FN_FIND_FIRST:
        return find_first(request, session);
    case FN_FIND_NEXT:
        return find_next(request, session);
    case FN_OPEN_FILE:
        return open_file(request);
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
Answer RequestServer::submit_task(const Request& request, int descriptor)
{
    std::string path = printable(payload_path(request.payload));
    if (descriptor < 0)
        return result(FILE_NOT_FOUND);
    int code = 0;
    auto control_file = read_client_file(descriptor, code);
    if (!control_file)
        return result(code);
    std::string fault = control_file_fault(*control_file);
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
    return result(handle, static_cast<std::uint16_t>(handle));
}

// 02h: cancel the event being sent or received.
Answer RequestServer::abort_event()
{
    Line* line = m_scheduler.line();
    if (!line || !line->activity().event_running)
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
Answer RequestServer::open_file(const Request& request)
{
    if (request.dl == QUEUE_GROUP_LIST)
        return open_group_list(request.bx);
    if (!valid_queue(request.dl))
        return result(BAD_QUEUE);
    if (!m_store.find(request.dl, request.bx))
        return result(EVENT_NOT_FOUND);
    if (request.cx == 0)
        return descriptor_answer(m_store.open_control_file(request.dl, request.bx));
    return open_event_file(request.dl, request.bx, request.cx);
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

Answer RequestServer::open_event_file(std::uint8_t queue, std::uint16_t handle, std::uint16_t file_number)
{
    auto control_file = m_store.read_control_file(queue, handle);
    if (!control_file)
        return result(BAD_CONTROL_FILE);
    auto records = records_of(*control_file);
    if (file_number > records.size())
        return result(FILE_NOT_FOUND);
    FileTransferRecord record = records[file_number - 1u];
    if (queue != QUEUE_RECEIVE) {
        // A document of a pending or logged event: wherever the sender named it.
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
    if (queue == QUEUE_PENDING && activity.event_running && activity.handle == handle)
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
    std::vector<FileTransferRecord> records = control_file ? records_of(*control_file) : std::vector<FileTransferRecord> {};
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
    auto records = records_of(*control_file);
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
    auto destination = destination_path(payload_path(request.payload), descriptor);
    if (!destination || destination->size() >= RECORD_PATH_WIDTH)
        return result(PATH_NOT_FOUND);

    int source = m_store.files().open_for_reading(m_store.received_directory_fd(), *name);
    if (source < 0)
        return result(cas_code_from_errno(errno));
    int copied = copy_file(source, descriptor);
    ::close(source);
    if (copied < 0)
        return result(copied);
    record.file_status = FILE_MOVED;
    record.file_path = *destination;
    put_record(*control_file, request.cx - 1u, record);
    if (int failed = m_store.rewrite(QUEUE_RECEIVE, handle, std::move(*control_file)); failed < 0)
        return result(failed);
    m_store.files().remove(m_store.received_directory_fd(), *name);
    log_line("event %04X: file %u moved to %s", handle, request.cx, printable(*destination).c_str());
    return result(0);
}
