// A minimal CAS client for the reliability runs, so that a test can act as
// another user (under setpriv) or be killed at any moment in a request:
//   rel_client installed             prints the install check's AL
//   rel_client submit PATH           prints the handle or the negated code
//   rel_client move HANDLE N DEST    prints the result of the move
//   rel_client delete QUEUE HANDLE N prints the result of the deletion
//   rel_client list QUEUE            prints the queue's handles, one a line
//   rel_client open QUEUE HANDLE N   copies the file the manager opens to stdout
//   rel_client forged-move H N DEST CLAIMED
//                                    a move into a fresh DEST that tells the
//                                    manager the destination is CLAIMED
//   rel_client hold N SECONDS [fds]  opens N connections to the board and holds
//                                    them; with "fds", each first passes four
//                                    descriptors with one byte; prints how many
//                                    connections the manager still held at the end
// The board is 1 unless REL_BOARD says otherwise. Exit 0 on success, 1 on a
// CAS error, 2 on a bad command line.
#include "cas.h"

#include "cas_protocol.h"
#include "fd.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

int number(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 0));
}

// Prints a request's answer as the manager gives it (AX): a value, or the
// negated CAS code.
int report(int answer)
{
    std::printf("%d\n", answer);
    return answer < 0 ? 1 : 0;
}
int report(CasResult result)
{
    return report(result.ok() ? result.value() : cas_failure(result.code()));
}

// A move request whose path is not the file passed with it.
int forged_move(std::uint16_t handle, std::uint16_t file, const char* destination, const char* claimed,
                std::uint8_t multiplex)
{
    int target = ::open(destination, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    std::string path = cas::socket_path(multiplex);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (target < 0 || ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    cas::Request request;
    request.function = cas::FN_MOVE_RECEIVED_FILE;
    request.bx = handle;
    request.cx = file;
    request.has_descriptor = true;
    request.payload = cas::path_payload(claimed);
    auto header = cas::encode_request_header(request);
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), request.payload.begin(), request.payload.end());
    std::array<std::uint8_t, cas::REPLY_HEADER_SIZE> reply_bytes {};
    Fd unused;
    if (send_with_descriptor(connection, bytes, target) != 0 || receive_with_descriptor(connection, reply_bytes, unused) != 0)
        return -1;
    std::size_t length = 0;
    auto reply = cas::decode_reply_header(reply_bytes, length);
    return reply ? reply->ax : -1;
}

// Sends one byte with four descriptors, none of them announced by a request.
void pass_descriptors(int connection)
{
    int passed[4];
    for (int& fd : passed)
        fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    char byte = 0;
    iovec vector { &byte, 1 };
    msghdr message {};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof passed)] {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof passed);
    std::memcpy(CMSG_DATA(header), passed, sizeof passed);
    ::sendmsg(connection, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    for (int fd : passed)
        ::close(fd);
}

// Connections that take up the manager's descriptors; the number still open
// (not closed by the manager) after `seconds`.
int hold_connections(int count, int seconds, bool with_descriptors, std::uint8_t multiplex)
{
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    std::string path = cas::socket_path(multiplex);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    std::vector<int> connections;
    for (int i = 0; i < count; ++i) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval patience { 0, 200000 };  // a full backlog: give up soon
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            continue;
        }
        if (with_descriptors)
            pass_descriptors(fd);
        connections.push_back(fd);
    }
    std::printf("connected %zu\n", connections.size());
    std::fflush(stdout);
    ::sleep(static_cast<unsigned>(seconds));
    int open = 0;
    for (int fd : connections) {
        pollfd entry { fd, POLLIN, 0 };
        char byte;
        bool closed = ::poll(&entry, 1, 0) == 1 && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
        open += closed ? 0 : 1;
        ::close(fd);
    }
    return open;
}

} // namespace

int main(int argc, char** argv)
{
    const char* board = std::getenv("REL_BOARD");
    select_board(static_cast<std::uint8_t>(0xCA + (board ? number(board) : 1)));
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "installed" && argc == 2) {
        int al = cas_installed();
        std::printf("%d\n", al);
        return al == 0xFF ? 0 : 1;
    }
    if (command == "submit" && argc == 3)
        return report(cas_submit_task(argv[2]));
    if (command == "move" && argc == 5)
        return report(cas_move_received_file(static_cast<std::uint16_t>(number(argv[2])),
                                             static_cast<std::uint16_t>(number(argv[3])), argv[4]));
    if (command == "delete" && argc == 5)
        return report(cas_delete_file(static_cast<std::uint16_t>(number(argv[3])),
                                      static_cast<std::uint16_t>(number(argv[4])),
                                      static_cast<std::uint8_t>(number(argv[2]))));
    if (command == "open" && argc == 5) {
        CasResult opened = cas_open_file(static_cast<std::uint16_t>(number(argv[3])), static_cast<std::uint16_t>(number(argv[4])),
                                         static_cast<std::uint8_t>(number(argv[2])));
        if (!opened.ok())
            return report(opened);
        int fd = opened.value();
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            std::fwrite(buffer, 1, static_cast<std::size_t>(n), stdout);
        ::close(fd);
        return 0;
    }
    if (command == "list" && argc == 3) {
        auto queue = static_cast<std::uint8_t>(number(argv[2]));
        CasResult found = cas_find_first(0xFFFF, 0, queue);
        for (; found.ok() && found.value() >= 0; found = cas_find_next(queue))
            std::printf("%d\n", found.value());
        return found.code() == CasCode::no_more_events ? 0 : 1;
    }
    if (command == "forged-move" && argc == 6)
        return report(forged_move(static_cast<std::uint16_t>(number(argv[2])), static_cast<std::uint16_t>(number(argv[3])),
                                  argv[4], argv[5], static_cast<std::uint8_t>(0xCA + (board ? number(board) : 1))));
    if (command == "hold" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "fds"))) {
        int open = hold_connections(number(argv[2]), number(argv[3]), argc == 5,
                                    static_cast<std::uint8_t>(0xCA + (board ? number(board) : 1)));
        std::printf("held %d\n", open);
        return 0;
    }
    std::fprintf(stderr, "usage: rel_client installed|submit PATH|move H N DEST|delete Q H N|list Q|open Q H N|"
                         "hold N SECONDS [fds]\n");
    return 2;
}
