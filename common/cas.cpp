#include "cas.h"

#include "bytes.h"
#include "cas_protocol.h"
#include "control_file.h"
#include "fd.h"
#include "frame.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MULTIPLEX_FAILED = cas_failure(CasCode::multiplex_failed);

// The result a reply's AX word stands for: negative, a negated CAS code.
CasResult result_of(int ax, int value)
{
    return ax < 0 ? CasResult::failure(cas_code_of_failure(ax)) : CasResult::success(value);
}
CasResult result_of(int ax)
{
    return result_of(ax, ax);
}
constexpr int REPLY_TIMEOUT_SECONDS = 30;

// The control file of the event a find request just found, as the manager
// passed it with its answer; it stands in for the open of that event if that
// is the very next request.
struct FoundControlFile {
    std::uint8_t queue = 0;
    std::uint16_t handle = 0;
    int fd = -1;
};

// The request layer's settings block: the selected board and its open
// connection (find first/next state lives in the manager, per connection).
struct Selection {
    std::uint8_t multiplex = 0xCB;
    int connection = -1;
    std::uint8_t connected_multiplex = 0;
    FoundControlFile found;
};
Selection selection;
BoardState board_state;

constexpr const char* SERVICE_USER = "kestro";

// The user, root, and the account of the system-wide service.
bool trusted_owner(uid_t uid)
{
    if (uid == ::getuid() || uid == 0)
        return true;
    const passwd* service = ::getpwnam(SERVICE_USER);
    return service && service->pw_uid == uid;
}

// Another user must not be able to stand in for the manager: the socket's
// directory belongs to a trusted owner and no one else may change it, and
// the process that accepts is a trusted owner's. Otherwise the tools would
// hand their documents to whoever put a socket where they look.
bool trusted_run_directory(const std::string& socket)
{
    std::string directory = socket.substr(0, socket.find_last_of('/'));
    struct stat info {};
    if (::lstat(directory.empty() ? "/" : directory.c_str(), &info) != 0)
        return false;  // nothing there to connect to either
    if (S_ISDIR(info.st_mode) && trusted_owner(info.st_uid) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    error_message("Not using %s: it belongs to another user or others may change it", directory.c_str());
    return false;
}

bool trusted_server(int connection)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && trusted_owner(credentials.uid);
}

int connect_path(const std::string& path)
{
    sockaddr_un address {};
    if (path.size() >= sizeof address.sun_path || !trusted_run_directory(path))
        return -1;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    timeval timeout { REPLY_TIMEOUT_SECONDS, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    if (!trusted_server(fd)) {
        error_message("Not using %s: it is served by another user", path.c_str());
        ::close(fd);
        return -1;
    }
    return fd;
}

// The board's socket in the user's run directory; without one there (and
// without CASMGR_RUNDIR), the system-wide service's in /run/kestro.
int connect_to(std::uint8_t multiplex)
{
    int fd = connect_path(cas::socket_path(multiplex));
    if (fd >= 0 || std::getenv("CASMGR_RUNDIR") != nullptr)
        return fd;
    return connect_path(cas::SYSTEM_RUN_DIRECTORY + cas::socket_name(multiplex));
}

void forget_found_control_file()
{
    if (selection.found.fd >= 0)
        ::close(selection.found.fd);
    selection.found = {};
}

void disconnect()
{
    forget_found_control_file();
    if (selection.connection >= 0)
        ::close(selection.connection);
    selection.connection = -1;
}

// True when the manager has closed the connection (an idle one it let go):
// it is readable between requests only then.
bool closed_by_manager(int connection)
{
    pollfd entry { connection, POLLIN, 0 };
    return ::poll(&entry, 1, 0) != 0;
}

int connection_for(std::uint8_t multiplex)
{
    if (selection.connection >= 0 && selection.connected_multiplex == multiplex
        && !closed_by_manager(selection.connection))
        return selection.connection;
    disconnect();
    selection.connection = connect_to(multiplex);
    selection.connected_multiplex = multiplex;
    return selection.connection;
}

enum class Exchange { done, send_failed, reply_failed };

// One call: send the request (and a descriptor), read the reply (and one).
Exchange exchange(int connection, const cas::Request& request, int send_fd, cas::Reply& reply, int& received_fd)
{
    received_fd = -1;
    auto header = cas::encode_request_header(request);
    std::vector<std::uint8_t> message(header.begin(), header.end());
    message.insert(message.end(), request.payload.begin(), request.payload.end());
    if (send_with_descriptor(connection, message, send_fd) != 0)
        return Exchange::send_failed;
    std::array<std::uint8_t, cas::REPLY_HEADER_SIZE> reply_header {};
    Fd came;
    if (receive_with_descriptor(connection, reply_header, came) != 0)
        return Exchange::reply_failed;
    std::size_t payload_length = 0;
    auto decoded = cas::decode_reply_header(reply_header, payload_length);
    if (!decoded)
        return Exchange::reply_failed;
    reply = *decoded;
    reply.payload.resize(payload_length);
    Fd extra;
    if (payload_length > 0 && receive_with_descriptor(connection, reply.payload, extra) != 0)
        return Exchange::reply_failed;
    received_fd = came ? came.release() : extra.release();
    return Exchange::done;
}

// Requests that change nothing in the manager, safe to send twice.
bool only_reads(std::uint8_t function)
{
    switch (function) {
    case cas::FN_INSTALL_CHECK:
    case cas::FN_FIND_FIRST:
    case cas::FN_EXTERNAL_DATA:
    case cas::FN_EVENT_STATUS:
    case cas::FN_QUEUE_STATUS:
    case cas::FN_HARDWARE_STATUS:
        return true;
    default:
        return false;
    }
}

// A request to the selected board. A connection that broke (the manager may
// have restarted between two calls) is retried once on a fresh one, but a
// request that may already have been carried out is never sent twice.
cas::Reply call(const cas::Request& request, int send_fd = -1, int* received_fd = nullptr)
{
    forget_found_control_file();
    for (int attempt = 0; attempt < 2; ++attempt) {
        int connection = connection_for(selection.multiplex);
        if (connection < 0)
            break;
        cas::Reply reply;
        int fd = -1;
        Exchange outcome = exchange(connection, request, send_fd, reply, fd);
        if (outcome == Exchange::done) {
            if (received_fd)
                *received_fd = fd;
            else if (fd >= 0)
                ::close(fd);
            return reply;
        }
        disconnect();
        if (outcome == Exchange::reply_failed && !only_reads(request.function))
            break;
    }
    cas::Reply failed;
    failed.ax = MULTIPLEX_FAILED;
    return failed;
}

cas::Request make_request(std::uint8_t function)
{
    cas::Request request;
    request.function = function;
    return request;
}

template<std::size_t N>
cas::Reply fill_buffer(std::uint8_t function, std::array<std::uint8_t, N>& buffer)
{
    cas::Reply reply = call(make_request(function));
    if (reply.ax >= 0) {
        buffer.fill(0);
        for (std::size_t i = 0; i < N && i < reply.payload.size(); ++i)
            buffer[i] = reply.payload[i];
    }
    return reply;
}

} // namespace

void select_board(std::uint8_t multiplex)
{
    if (multiplex != selection.multiplex)
        disconnect();
    selection.multiplex = multiplex;
}

std::uint8_t selected_multiplex()
{
    return selection.multiplex;
}

int cas_installed()
{
    if (selection.multiplex == 0)
        return 0;
    cas::Reply reply = call(make_request(cas::FN_INSTALL_CHECK));
    return reply.ax < 0 ? 0 : (reply.ax & 0xFF);
}

void require_installed_board()
{
    if (cas_installed() != 0xFF)
        fatal_error("No fax board found (or invalid board number selected)");
}

namespace {

// The path of a group send's group control file (in the CAS directory, by
// the name its header holds), or empty for any other event.
std::string group_file_path(const ControlFileHeader& header)
{
    if (header.event_type != EVENT_GROUP_SEND && header.event_type != EVENT_GROUP_POLLED_RECEIVE)
        return {};
    std::array<std::uint8_t, 256> external {};
    if (!cas_get_external_data(external).ok())
        return {};
    return decode_external_data(external).cas_directory + header.phone_number;
}

// One document for the manager, opened with the caller's rights: the reply,
// or nothing when the caller cannot open it as a regular file.
std::optional<cas::Reply> attach_document(const std::string& path, std::uint16_t number)
{
    int document = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (document < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(document, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(document);
        return std::nullopt;
    }
    cas::Request request = make_request(cas::FN_ATTACH_DOCUMENT);
    request.cx = number;
    request.has_descriptor = true;
    request.payload = cas::path_payload(path);
    cas::Reply reply = call(request, document);
    ::close(document);
    return reply;
}

// A manager that serves other users than its own reads their documents only
// through descriptors opened with their rights: each document (and a group
// send's group file) goes ahead of the task, until the manager says it reads
// them by path. A document that cannot be opened here is left out; the
// manager decides what that means.
CasResult pass_documents(int control_fd)
{
    auto control_file = read_control_file(control_fd);
    std::vector<std::string> paths = control_file ? control_file->documents() : std::vector<std::string> {};
    for (std::size_t number = 0; number < paths.size(); ++number) {
        if (paths[number].empty())
            continue;
        auto reply = attach_document(paths[number], static_cast<std::uint16_t>(number));
        if (reply && reply->ax < 0)
            return result_of(reply->ax);
        if (reply && reply->bx == 0)
            return CasResult::success();
    }
    std::string group_file = control_file ? group_file_path(control_file->header()) : std::string();
    if (!group_file.empty()) {
        auto reply = attach_document(group_file, cas::ATTACHED_GROUP_FILE);
        if (reply && reply->ax < 0)
            return result_of(reply->ax);
    }
    return CasResult::success();
}

} // namespace

CasResult cas_submit_task(const std::string& control_file_path, const std::string& station_id)
{
    Fd fd(::open(control_file_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return CasResult::failure(cas_code_for_errno(errno));
    if (CasResult passed = pass_documents(fd.get()); !passed.ok())
        return passed;
    cas::Request request = make_request(cas::FN_SUBMIT_TASK);
    request.has_descriptor = true;
    request.payload = cas::path_payload(control_file_path);
    std::string kept_id = station_id.substr(0, HEADER_STATION_ID_WIDTH - 1);
    request.dl = static_cast<std::uint8_t>(kept_id.size());
    request.payload.insert(request.payload.end(), kept_id.begin(), kept_id.end());
    cas::Reply reply = call(request, fd.get());
    return result_of(reply.ax, reply.bx);
}

CasResult cas_abort_event()
{
    return result_of(call(make_request(cas::FN_ABORT_EVENT)).ax);
}

namespace {

// A find request: the handle found (its control file kept for the open that
// may follow).
CasResult find(const cas::Request& request)
{
    int fd = -1;
    cas::Reply reply = call(request, -1, &fd);
    if (reply.ax != 0) {
        if (fd >= 0)
            ::close(fd);
        return result_of(reply.ax < 0 ? reply.ax : MULTIPLEX_FAILED);
    }
    selection.found = { request.dl, reply.bx, fd };
    return CasResult::success(static_cast<std::int16_t>(reply.bx));
}

} // namespace

CasResult cas_find_first(std::uint16_t status, std::uint8_t order, std::uint8_t queue)
{
    cas::Request request = make_request(cas::FN_FIND_FIRST);
    request.cx = status;
    request.dh = order;
    request.dl = queue;
    return find(request);
}

CasResult cas_find_next(std::uint8_t queue)
{
    cas::Request request = make_request(cas::FN_FIND_NEXT);
    request.dl = queue;
    return find(request);
}

CasResult cas_open_file(std::uint16_t handle, std::uint16_t file_number, std::uint8_t queue)
{
    FoundControlFile& found = selection.found;
    if (file_number == 0 && found.fd >= 0 && found.queue == queue && found.handle == handle
        && selection.connected_multiplex == selection.multiplex) {
        int fd = found.fd;
        found = {};
        return CasResult::success(fd);
    }
    cas::Request request = make_request(cas::FN_OPEN_FILE);
    request.bx = handle;
    request.cx = file_number;
    request.dl = queue;
    int fd = -1;
    cas::Reply reply = call(request, -1, &fd);
    if (reply.ax < 0) {
        if (fd >= 0)
            ::close(fd);
        return result_of(reply.ax);
    }
    return fd >= 0 ? CasResult::success(fd) : CasResult::failure(CasCode::multiplex_failed);
}

std::optional<ControlFile> cas_read_control_file(std::uint16_t handle, std::uint8_t queue)
{
    CasResult opened = cas_open_file(handle, 0, queue);
    if (!opened.ok())
        return std::nullopt;
    Fd fd(opened.value());
    return read_control_file(fd.get());
}

CasResult cas_delete_file(std::uint16_t handle, std::uint16_t file_number, std::uint8_t queue)
{
    cas::Request request = make_request(cas::FN_DELETE_FILE);
    request.bx = handle;
    request.cx = file_number;
    request.dl = queue;
    return result_of(call(request).ax);
}

CasResult cas_get_external_data(ExternalDataBytes& buffer)
{
    return result_of(fill_buffer(cas::FN_EXTERNAL_DATA, buffer).ax);
}

CasResult cas_autoreceive_query()
{
    cas::Request request = make_request(cas::FN_AUTORECEIVE);
    request.dl = 0;
    return result_of(call(request).ax);
}

CasResult cas_autoreceive_set(std::uint8_t rings)
{
    cas::Request request = make_request(cas::FN_AUTORECEIVE);
    request.dl = 1;
    request.dh = rings;
    return result_of(call(request).ax);
}

CasResult cas_event_status(EventStatusBytes& buffer)
{
    cas::Reply reply = fill_buffer(cas::FN_EVENT_STATUS, buffer);
    if (reply.ax == 0)
        return CasResult::success(static_cast<std::int16_t>(reply.bx));
    return result_of(reply.ax < 0 ? reply.ax : MULTIPLEX_FAILED);
}

CasResult cas_queue_status(std::uint8_t queue, std::uint16_t& count, std::uint16_t& cx)
{
    cas::Request request = make_request(cas::FN_QUEUE_STATUS);
    request.dl = queue;
    cas::Reply reply = call(request);
    count = reply.bx;
    cx = reply.cx;
    return result_of(reply.ax);
}

CasResult cas_hardware_status(HardwareStatusBytes& buffer)
{
    return result_of(fill_buffer(cas::FN_HARDWARE_STATUS, buffer).ax);
}

CasResult cas_move_received_file(std::uint16_t handle, std::uint16_t file_number, const std::string& destination)
{
    int fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return CasResult::failure(cas_code_for_errno(errno));
    cas::Request request = make_request(cas::FN_MOVE_RECEIVED_FILE);
    request.bx = handle;
    request.cx = file_number;
    request.has_descriptor = true;
    request.payload = cas::path_payload(destination);
    cas::Reply reply = call(request, fd);
    // The destination was made by this call; a refused move leaves nothing.
    // Without an answer the manager may have moved the file and dropped its
    // own copy before it died: a destination with data in it is kept.
    struct stat written {};
    bool empty = ::fstat(fd, &written) == 0 && written.st_size == 0;
    ::close(fd);
    if (reply.ax < 0 && (reply.ax != MULTIPLEX_FAILED || empty))
        ::unlink(destination.c_str());
    return result_of(reply.ax);
}

int enumerate_boards(BoardTable& table)
{
    table = {};
    std::uint8_t saved = selection.multiplex;
    for (int i = 0; i < 8; ++i) {
        std::uint8_t multiplex = static_cast<std::uint8_t>(saved + i);
        select_board(multiplex);
        if (cas_installed() == 0xFF) {
            table.slots[static_cast<std::size_t>(i)] = multiplex;
            ++table.installed;
        }
    }
    select_board(saved);
    table.selected = table.installed;
    return table.installed;
}

int parse_board_list(std::string_view digits, BoardTable& table)
{
    table.selected = 0;
    std::array<std::uint8_t, 8> saved {};
    for (std::size_t i = 0; i < table.installed && i < 8; ++i) {
        saved[i] = table.slots[i];
        table.slots[i] = 0;
    }
    for (char c : digits) {
        if (c < '1' || c - '1' > table.installed - 1)
            return -1;
        std::uint8_t board = saved[static_cast<std::size_t>(c - '1')];
        if (board == 0 || table.selected >= 8)
            return -1;
        table.slots[table.selected++] = board;
    }
    return 0;
}

void decode_hardware_bytes(const HardwareStatusBytes& buffer, BoardState& state)
{
    HardwareStatus status = decode_hardware_status(buffer);
    switch (status.board_kind) {
    case 'A':
        state.board_type = 'C';
        break;
    case 'B':
        state.board_type = 'S';
        break;
    case 'D':
        state.board_type = '4';
        break;
    case 'C':
        state.board_type = 'N';
        break;
    default:
        state.board_type = status.board_kind;
        break;
    }
    if (status.board_kind == 'A' || status.board_kind == 'B' || status.board_kind == 'D') {
        state.current_action = status.action;
        state.line_speed = line_speed_from_code(status.speed_code);
    }
}

const BoardState& decode_hardware_status()
{
    HardwareStatusBytes buffer {};
    CasResult read = cas_hardware_status(buffer);
    board_state.last_result = read.code();
    if (read.ok() && read.value() == 0)
        decode_hardware_bytes(buffer, board_state);
    return board_state;
}
