#include "connections.h"

#include "fd.h"
#include "log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A client's socket, the descriptor its request carries and the one its
// reply carries.
constexpr std::size_t DESCRIPTORS_PER_CLIENT = 3;
constexpr std::size_t MAX_CLIENTS = 512;
constexpr std::size_t MAX_CLIENTS_PER_USER = 64;
// Refusals are logged at most this often, so that a flood cannot fill the log.
constexpr std::chrono::seconds REFUSAL_LOG_INTERVAL { 10 };

// The peer's supplementary groups as the kernel saw them at connect time.
std::vector<gid_t> peer_groups(int fd)
{
    std::vector<gid_t> groups(32);
    for (int attempt = 0; attempt < 2; ++attempt) {
        socklen_t length = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &length) == 0) {
            groups.resize(length / sizeof(gid_t));
            return groups;
        }
        if (errno != ERANGE)
            break;
        groups.resize(length / sizeof(gid_t));
    }
    return {};
}

enum class Peer { refused, trusted, group_member };

// The manager's own user and root are trusted with paths; another user is
// served only as a member of the group, and then never by the paths it names.
Peer classify_peer(int fd, std::optional<gid_t> group, uid_t& uid)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return Peer::refused;
    uid = credentials.uid;
    if (credentials.uid == ::getuid() || credentials.uid == 0)
        return Peer::trusted;
    if (!group)
        return Peer::refused;
    if (credentials.gid == *group)
        return Peer::group_member;
    auto groups = peer_groups(fd);
    return std::find(groups.begin(), groups.end(), *group) != groups.end() ? Peer::group_member : Peer::refused;
}

// The whole length of the request whose header `input` begins with, or
// nothing when the header is not complete or not a request.
std::optional<std::size_t> request_length(const Bytes& input)
{
    if (input.size() < cas::REQUEST_HEADER_SIZE)
        return std::nullopt;
    std::span<const std::uint8_t, cas::REQUEST_HEADER_SIZE> header(input.data(), cas::REQUEST_HEADER_SIZE);
    std::size_t payload_length = 0;
    if (!cas::decode_request_header(header, payload_length))
        return std::nullopt;
    return cas::REQUEST_HEADER_SIZE + payload_length;
}

} // namespace

ConnectionLimits ConnectionLimits::for_descriptor_limit(std::size_t descriptors)
{
    // A quarter of the descriptors, and never fewer than 64, stays with the
    // manager's own work: the store, the line, the files of a reception.
    std::size_t reserve = std::max<std::size_t>(64, descriptors / 4);
    std::size_t clients = descriptors > reserve ? (descriptors - reserve) / DESCRIPTORS_PER_CLIENT : 1;
    ConnectionLimits limits;
    limits.clients = std::clamp<std::size_t>(clients, 1, MAX_CLIENTS);
    limits.clients_per_user = std::clamp<std::size_t>(limits.clients / 4, 1, MAX_CLIENTS_PER_USER);
    return limits;
}

Connections::Connections(RequestServer& server, std::optional<gid_t> group, ConnectionLimits limits)
    : m_server(server)
    , m_group(group)
    , m_limits(limits)
    , m_spare(::open("/dev/null", O_RDONLY | O_CLOEXEC))
{
}

Connections::~Connections()
{
    for (auto& client : m_clients)
        close_client(*client);
    if (m_spare >= 0)
        ::close(m_spare);
}

void Connections::accept_from(int listening_socket)
{
    for (;;) {
        int fd = ::accept4(listening_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && (errno == EINTR || errno == ECONNABORTED))
            continue;
        if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
            if (refuse_for_lack_of_descriptors(listening_socket))
                continue;
            return;
        }
        if (fd < 0)
            return;
        uid_t uid = 0;
        Peer peer = classify_peer(fd, m_group, uid);
        const char* refusal = nullptr;
        if (peer == Peer::refused)
            refusal = m_group ? "a client of another user, not in the group" : "a client of another user";
        else if (m_clients.size() >= m_limits.clients)
            refusal = "a client: too many connections";
        else if (m_per_user[uid] >= m_limits.clients_per_user)
            refusal = "a client: too many connections of its user";
        if (refusal) {
            auto now = Clock::now();
            if (now - m_last_refusal_log >= REFUSAL_LOG_INTERVAL) {
                log_line("refused %s (uid %u)", refusal, static_cast<unsigned>(uid));
                m_last_refusal_log = now;
            }
            ::close(fd);
            continue;
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->uid = uid;
        client->deadline = Clock::now() + IDLE_LIMIT;
        client->session.documents_by_descriptor = peer == Peer::group_member;
        ++m_per_user[uid];
        m_clients.push_back(std::move(client));
    }
}

// Out of descriptors: the waiting client is taken with the spare descriptor
// and closed at once, so that it gets an answer and the listening socket
// does not stay ready for ever. False when not even that worked.
bool Connections::refuse_for_lack_of_descriptors(int listening_socket)
{
    if (m_spare >= 0)
        ::close(m_spare);
    int fd = ::accept4(listening_socket, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    auto now = Clock::now();
    if (now - m_last_shortage_log >= REFUSAL_LOG_INTERVAL) {
        log_line("out of descriptors: a client was turned away");
        m_last_shortage_log = now;
    }
    return fd >= 0;
}

void Connections::add_poll_entries(std::vector<pollfd>& fds)
{
    for (auto& client : m_clients) {
        short events = client->output.empty() ? POLLIN : POLLOUT;
        // A client waiting for a worker is only watched for hanging up.
        if (client->session.deferred)
            events = 0;
        fds.push_back(pollfd { client->fd, events, 0 });
    }
}

void Connections::serve(const std::vector<pollfd>& fds, std::size_t first)
{
    // Entries line up with m_clients as they were when the poll set was made;
    // clients accepted since then are at the end and wait for the next pass.
    std::size_t polled = fds.size() - first;
    for (std::size_t i = 0; i < polled && i < m_clients.size(); ++i) {
        Client& client = *m_clients[i];
        short ready = fds[first + i].revents;
        if (client.session.deferred && (ready & (POLLHUP | POLLERR)))
            client.broken = true;
        if (ready & POLLOUT)
            flush(client);
        if (ready & (POLLIN | POLLHUP | POLLERR))
            read_from(client);
        if (request_complete(client))
            answer_request(client);
    }
    expire(Clock::now());
}

int Connections::expire(Clock::time_point now)
{
    std::optional<Clock::time_point> next;
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        Client& client = **it;
        if (!client.broken && client.deadline <= now) {
            if (!client.input.empty() || !client.output.empty())
                log_line("dropped a client that did not %s in time", client.input.empty() ? "take its reply" : "finish its request");
            client.broken = true;
        }
        if (client.broken) {
            close_client(client);
            it = m_clients.erase(it);
            continue;
        }
        next = next ? std::min(*next, client.deadline) : client.deadline;
        ++it;
    }
    if (!next)
        return -1;
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, 60000));
}

bool Connections::request_complete(const Client& client) const
{
    auto length = request_length(client.input);
    return length && client.input.size() == *length;
}

// Reads at most to the end of one request. A descriptor is taken only with
// the first byte of a request whose header announces one: any other that a
// client passes makes the kernel drop it, and the client with it.
void Connections::read_from(Client& client)
{
    if (client.broken || !client.output.empty() || client.session.deferred || request_complete(client))
        return;
    std::size_t wanted = 0;
    bool take_descriptor = false;
    if (client.input.size() < cas::REQUEST_HEADER_SIZE) {
        wanted = cas::REQUEST_HEADER_SIZE - client.input.size();
        if (client.input.empty()) {
            std::array<std::uint8_t, cas::REQUEST_HEADER_SIZE> header {};
            ssize_t seen = ::recv(client.fd, header.data(), header.size(), MSG_PEEK | MSG_DONTWAIT);
            if (seen < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (seen <= 0) {
                client.broken = true;
                return;
            }
            std::size_t payload_length = 0;
            std::optional<cas::Request> request;
            if (static_cast<std::size_t>(seen) == header.size()
                && !(request = cas::decode_request_header(header, payload_length))) {
                log_line("dropped a client that sent a malformed request");
                client.broken = true;
                return;
            }
            if (request) {
                wanted = header.size() + payload_length;
                take_descriptor = request->has_descriptor;
            }
        }
    } else if (auto length = request_length(client.input)) {
        wanted = *length - client.input.size();
    }
    std::array<std::uint8_t, cas::REQUEST_HEADER_SIZE + cas::MAX_PAYLOAD> buffer {};
    ReceivedDescriptors came;
    ssize_t got = receive_once_with_descriptors(client.fd, std::span(buffer.data(), std::min(wanted, buffer.size())),
                                                take_descriptor ? 1 : 0, came, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (!came.descriptors.empty() && client.descriptor < 0)
        client.descriptor = came.descriptors.front().release();
    if (got <= 0) {
        client.broken = true;
        return;
    }
    if (came.truncated || came.descriptors.size() > 1) {
        log_line("dropped a client that passed descriptors its request did not announce");
        client.broken = true;
        return;
    }
    if (client.input.empty())
        client.deadline = Clock::now() + REQUEST_DEADLINE;
    client.input.insert(client.input.end(), buffer.begin(), buffer.begin() + got);
    if (client.input.size() >= cas::REQUEST_HEADER_SIZE && !request_length(client.input)) {
        log_line("dropped a client that sent a malformed request");
        client.broken = true;
    }
}

void Connections::answer_request(Client& client)
{
    std::span<const std::uint8_t, cas::REQUEST_HEADER_SIZE> header(client.input.data(), cas::REQUEST_HEADER_SIZE);
    std::size_t payload_length = 0;
    auto request = cas::decode_request_header(header, payload_length);
    if (!request) {
        client.broken = true;
        return;
    }
    request->payload.assign(client.input.begin() + cas::REQUEST_HEADER_SIZE, client.input.end());
    client.input.clear();
    int descriptor = request->has_descriptor ? client.descriptor : -1;
    Answer answer = m_server.answer(*request, descriptor, client.session);
    if (client.descriptor >= 0)
        ::close(client.descriptor);
    client.descriptor = -1;
    if (answer.deferred) {
        // A worker finishes the request (a document copy of any size): the
        // client waits without a deadline and is only watched for hanging up.
        client.deadline = Clock::time_point::max();
        return;
    }
    send_answer(client, std::move(answer));
}

void Connections::send_answer(Client& client, Answer answer)
{
    answer.reply.has_descriptor = answer.descriptor >= 0;
    auto reply_header = cas::encode_reply_header(answer.reply);
    client.output.assign(reply_header.begin(), reply_header.end());
    client.output.insert(client.output.end(), answer.reply.payload.begin(), answer.reply.payload.end());
    client.output_descriptor = answer.descriptor;
    client.deadline = Clock::now() + REQUEST_DEADLINE;
    flush(client);
}

void Connections::deliver_deferred()
{
    for (auto& client : m_clients) {
        auto& deferred = client->session.deferred;
        if (!deferred || !deferred->ready || client->broken)
            continue;
        Answer answer = std::move(deferred->answer);
        deferred.reset();
        send_answer(*client, std::move(answer));
    }
}

void Connections::flush(Client& client)
{
    while (!client.broken && !client.output.empty()) {
        ssize_t sent = send_once_with_descriptor(client.fd, client.output, client.output_descriptor, MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno == EAGAIN)
            return;
        if (sent <= 0) {
            client.broken = true;
            return;
        }
        if (client.output_descriptor >= 0) {
            ::close(client.output_descriptor);
            client.output_descriptor = -1;
        }
        client.output.erase(client.output.begin(), client.output.begin() + sent);
    }
    if (!client.broken)
        client.deadline = Clock::now() + IDLE_LIMIT;
}

void Connections::close_client(Client& client)
{
    if (client.descriptor >= 0)
        ::close(client.descriptor);
    client.descriptor = -1;
    if (client.output_descriptor >= 0)
        ::close(client.output_descriptor);
    client.output_descriptor = -1;
    if (client.fd >= 0) {
        // What the client sent and no one read is taken off first: closed
        // with unread data, its connection would look reset, not closed.
        char unread[4096];
        for (int i = 0; i < 16 && ::recv(client.fd, unread, sizeof unread, MSG_DONTWAIT) > 0; ++i) {
        }
        ::close(client.fd);
        if (auto count = m_per_user.find(client.uid); count != m_per_user.end() && --count->second == 0)
            m_per_user.erase(count);
    }
    client.fd = -1;
    m_server.end_session(client.session);
}
