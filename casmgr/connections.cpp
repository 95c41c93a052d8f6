#include "connections.h"

#include "log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t MAX_CLIENTS = 256;
// A client may pass ahead at most a few descriptors and one request's bytes
// beyond the one being answered; more is not a tool talking.
constexpr std::size_t MAX_WAITING_DESCRIPTORS = 4;
constexpr std::size_t INPUT_LIMIT = 2 * (cas::REQUEST_HEADER_SIZE + cas::MAX_PAYLOAD);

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
Peer classify_peer(int fd, std::optional<gid_t> group)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return Peer::refused;
    if (credentials.uid == ::getuid() || credentials.uid == 0)
        return Peer::trusted;
    if (!group)
        return Peer::refused;
    if (credentials.gid == *group)
        return Peer::group_member;
    auto groups = peer_groups(fd);
    return std::find(groups.begin(), groups.end(), *group) != groups.end() ? Peer::group_member : Peer::refused;
}

} // namespace

Connections::Connections(RequestServer& server, std::optional<gid_t> group)
    : m_server(server)
    , m_group(group)
{
}

Connections::~Connections()
{
    for (auto& client : m_clients)
        close_client(*client);
}

void Connections::accept_from(int listening_socket)
{
    for (;;) {
        int fd = ::accept4(listening_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        Peer peer = classify_peer(fd, m_group);
        if (peer == Peer::refused) {
            log_line(m_group ? "refused a client of another user, not in the group" : "refused a client of another user");
            ::close(fd);
            continue;
        }
        if (m_clients.size() >= MAX_CLIENTS) {
            log_line("refused a client: too many connections");
            ::close(fd);
            continue;
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->session.documents_by_descriptor = peer == Peer::group_member;
        m_clients.push_back(std::move(client));
    }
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
        // Also the requests that arrived while a reply waited to go out.
        answer_requests(client);
    }
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if ((*it)->broken) {
            close_client(**it);
            it = m_clients.erase(it);
        } else {
            ++it;
        }
    }
}

void Connections::read_from(Client& client)
{
    if (client.broken || !client.output.empty() || client.session.deferred)
        return;
    std::array<std::uint8_t, 4096> buffer {};
    std::size_t room = INPUT_LIMIT - client.input.size();
    iovec vector { buffer.data(), std::min(room, buffer.size()) };
    msghdr message {};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * MAX_WAITING_DESCRIPTORS)] {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = ::recvmsg(client.fd, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            client.descriptors.push_back(fd);
        }
    }
    if (got <= 0 || (message.msg_flags & MSG_CTRUNC) || client.descriptors.size() > MAX_WAITING_DESCRIPTORS) {
        client.broken = true;
        return;
    }
    client.input.insert(client.input.end(), buffer.begin(), buffer.begin() + got);
}

// Answers the complete requests in the input, one at a time: the next is
// taken only when the previous reply has gone out.
void Connections::answer_requests(Client& client)
{
    while (!client.broken && client.output.empty() && !client.session.deferred
           && client.input.size() >= cas::REQUEST_HEADER_SIZE) {
        std::span<const std::uint8_t, cas::REQUEST_HEADER_SIZE> header(client.input.data(), cas::REQUEST_HEADER_SIZE);
        std::size_t payload_length = 0;
        auto request = cas::decode_request_header(header, payload_length);
        if (!request) {
            log_line("dropped a client that sent a malformed request");
            client.broken = true;
            return;
        }
        if (client.input.size() < cas::REQUEST_HEADER_SIZE + payload_length)
            return;
        auto payload_start = client.input.begin() + cas::REQUEST_HEADER_SIZE;
        request->payload.assign(payload_start, payload_start + static_cast<std::ptrdiff_t>(payload_length));
        client.input.erase(client.input.begin(), payload_start + static_cast<std::ptrdiff_t>(payload_length));

        int descriptor = -1;
        if (request->has_descriptor && !client.descriptors.empty()) {
            descriptor = client.descriptors.front();
            client.descriptors.pop_front();
        }
        Answer answer = m_server.answer(*request, descriptor, client.session);
        if (descriptor >= 0)
            ::close(descriptor);
        if (answer.deferred)
            return;
        send_answer(client, std::move(answer));
    }
}

void Connections::send_answer(Client& client, Answer answer)
{
    answer.reply.has_descriptor = answer.descriptor >= 0;
    auto reply_header = cas::encode_reply_header(answer.reply);
    client.output.assign(reply_header.begin(), reply_header.end());
    client.output.insert(client.output.end(), answer.reply.payload.begin(), answer.reply.payload.end());
    client.output_descriptor = answer.descriptor;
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
        answer_requests(*client);
    }
}

void Connections::flush(Client& client)
{
    while (!client.broken && !client.output.empty()) {
        iovec vector { client.output.data(), client.output.size() };
        msghdr message {};
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] {};
        if (client.output_descriptor >= 0) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(header), &client.output_descriptor, sizeof(int));
        }
        ssize_t sent = ::sendmsg(client.fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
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
}

void Connections::close_client(Client& client)
{
    for (int fd : client.descriptors)
        ::close(fd);
    client.descriptors.clear();
    if (client.output_descriptor >= 0)
        ::close(client.output_descriptor);
    client.output_descriptor = -1;
    if (client.fd >= 0)
        ::close(client.fd);
    client.fd = -1;
    m_server.end_session(client.session);
}
