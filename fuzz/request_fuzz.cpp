// The bytes a client sends the manager, as they arrive: the request decoder,
// the server's assembly of requests from pieces of any size, and the answer
// to every request, against a real queue store with events in each queue.
// Every reply must be well formed, and no more replies than whole requests.
#include "bytes.h"
#include "cas_protocol.h"
#include "config.h"
#include "connections.h"
#include "control_file.h"
#include "fuzz_check.h"
#include "queue_store.h"
#include "request_server.h"
#include "scheduler.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// A control file of one event with one document record.
Bytes event_bytes(std::uint8_t event_type, const std::string& tag, const std::string& path)
{
    ControlFileHeader header;
    header.event_type = event_type;
    header.transfer_type = TRANSFER_FAX_STANDARD;
    header.event_status = STATUS_WAITING;
    header.event_date = 0x5A21;
    header.phone_number = "5551212";
    header.tag = tag;
    FileTransferRecord record;
    record.file_type = FILE_TYPE_DCX;
    record.file_path = path;
    return ControlFile::build(header, {}, { record }).take_bytes();
}

// One manager for the whole run: store, server and a listening socket in a
// scratch directory, with a pending, a received and a logged event.
struct Manager {
    std::string directory;
    StoreFiles files;
    QueueStore store { files };
    ManagerConfig config;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<RequestServer> server;
    std::unique_ptr<Connections> connections;
    int listening = -1;
    sockaddr_un address {};

    Manager()
    {
        char pattern[] = "/tmp/request-fuzz-XXXXXX";
        directory = ::mkdtemp(pattern);
        std::string error;
        FUZZ_CHECK(store.open(directory + "/CAS", error));
        FUZZ_CHECK(load_config(files, store.cas_directory_fd(), store.quarantine_directory_fd(), config, error));
        scheduler = std::make_unique<Scheduler>(store, config.log_limit);
        server = std::make_unique<RequestServer>(store, *scheduler, config);
        connections = std::make_unique<Connections>(*server);
        store.add_pending(event_bytes(EVENT_SEND, "pending", "/tmp/doc.dcx"));
        std::string received = store.cas_directory() + "RECEIVED/FAX00001.DCX";
        files.write_atomically(store.received_directory_fd(), "FAX00001.DCX", Bytes(64, 0));
        store.add_received(event_bytes(EVENT_RECEIVE, "received", received));

        address.sun_family = AF_UNIX;
        (directory + "/cas.sock").copy(address.sun_path, sizeof address.sun_path - 1);
        listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        FUZZ_CHECK(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        FUZZ_CHECK(::listen(listening, 16) == 0);
    }

    ~Manager()
    {
        connections.reset();
        ::close(listening);
        std::filesystem::remove_all(directory);
    }

    // One poll-and-serve pass of the manager's event loop, without waiting.
    void serve_once()
    {
        std::vector<pollfd> fds { pollfd { listening, POLLIN, 0 } };
        connections->add_poll_entries(fds);
        ::poll(fds.data(), fds.size(), 0);
        connections->serve(fds, 1);
        if (fds[0].revents & POLLIN)
            connections->accept_from(listening);
    }
};

Manager& manager()
{
    static Manager m;
    return m;
}

// The whole requests in a byte stream, as the manager should see them.
std::size_t whole_requests(const std::uint8_t* data, std::size_t size)
{
    std::size_t count = 0, offset = 0;
    while (size - offset >= cas::REQUEST_HEADER_SIZE) {
        std::span<const std::uint8_t, cas::REQUEST_HEADER_SIZE> header(data + offset, cas::REQUEST_HEADER_SIZE);
        std::size_t payload = 0;
        auto request = cas::decode_request_header(header, payload);
        if (!request) {
            FUZZ_CHECK(get_u16(header, 10) != cas::REQUEST_MAGIC || (header[3] & ~1u) || payload > cas::MAX_PAYLOAD
                       || get_u16(header, 8) > cas::MAX_PAYLOAD);
            break;
        }
        // A request that decodes encodes back to the same header.
        request->payload.resize(payload);
        auto again = cas::encode_request_header(*request);
        FUZZ_CHECK(std::equal(again.begin(), again.end(), header.begin()));
        if (size - offset - cas::REQUEST_HEADER_SIZE < payload)
            break;
        offset += cas::REQUEST_HEADER_SIZE + payload;
        ++count;
    }
    return count;
}

// Reads what the manager has sent so far; descriptors that come along are
// closed. False once the manager has closed the connection.
bool drain(int client, Bytes& replies)
{
    for (;;) {
        std::uint8_t buffer[4096];
        iovec vector { buffer, sizeof buffer };
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] {};
        msghdr message {};
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t got = ::recvmsg(client, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); got > 0 && header; header = CMSG_NXTHDR(&message, header))
            for (std::size_t i = 0; i < (header->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++i) {
                int fd;
                std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
                ::close(fd);
            }
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EINTR;
        replies.insert(replies.end(), buffer, buffer + got);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 8 * (cas::REQUEST_HEADER_SIZE + cas::MAX_PAYLOAD))
        return 0;
    Manager& m = manager();
    // The first byte is the size of the pieces the client sends (0: all at once).
    std::size_t piece = data[0] ? data[0] : size;
    ++data;
    --size;

    int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    FUZZ_CHECK(::connect(client, reinterpret_cast<sockaddr*>(&m.address), sizeof m.address) == 0);
    Bytes replies;
    bool open = true;
    for (std::size_t offset = 0; offset < size && open; offset += piece) {
        std::size_t length = std::min(piece, size - offset);
        // The manager may already have dropped a client that sent garbage.
        if (::send(client, data + offset, length, MSG_NOSIGNAL | MSG_DONTWAIT) < 0)
            break;
        m.serve_once();
        open = drain(client, replies);
    }
    ::shutdown(client, SHUT_WR);
    // The manager must answer what is whole and then close the connection.
    int passes = 0;
    while (open) {
        m.serve_once();
        open = drain(client, replies);
        FUZZ_CHECK(++passes < 100000);
    }
    ::close(client);

    std::size_t reply_count = 0, offset = 0;
    while (offset < replies.size()) {
        FUZZ_CHECK(replies.size() - offset >= cas::REPLY_HEADER_SIZE);
        std::span<const std::uint8_t, cas::REPLY_HEADER_SIZE> header(replies.data() + offset, cas::REPLY_HEADER_SIZE);
        std::size_t payload = 0;
        FUZZ_CHECK(cas::decode_reply_header(header, payload).has_value());
        FUZZ_CHECK(replies.size() - offset - cas::REPLY_HEADER_SIZE >= payload);
        offset += cas::REPLY_HEADER_SIZE + payload;
        ++reply_count;
    }
    FUZZ_CHECK(reply_count <= whole_requests(data, size));
    return 0;
}
