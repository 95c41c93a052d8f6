/*
 * Converts between the text forms of peer addresses, socket addresses and the sockets built on
 * them. PeerAddress keeps a raw sockaddr_storage and its length. Comparisons and text go through
 * unmapped, so an IPv4 peer seen on a dual-stack IPv6 socket compares and prints as plain IPv4.
 * parse_peer_address resolves dial plan text into that storage, and socket_peer and socket_local
 * fill it from a socket. The socket helpers make non-blocking, close-on-exec descriptors for UDP,
 * for listening on TCP and for calling out on TCP.
 */
#include "peer_address.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace {

// An IPv4 address seen through an IPv6 socket (::ffff:a.b.c.d) as plain IPv4.
PeerAddress unmapped(const PeerAddress& address)
{
    // Anything that is not IPv6, including an empty address of family 0, comes back unchanged.
    if (address.family() != AF_INET6)
        return address;
    const auto* six = reinterpret_cast<const sockaddr_in6*>(&address.storage);
    if (!IN6_IS_ADDR_V4MAPPED(&six->sin6_addr))
        return address;
    PeerAddress four;
    auto* in = reinterpret_cast<sockaddr_in*>(&four.storage);
    in->sin_family = AF_INET;
    in->sin_port = six->sin6_port;
    // The IPv4 address is the last 4 of the 16 octets of a mapped address; the port is copied
    // still in network order.
    std::memcpy(&in->sin_addr, six->sin6_addr.s6_addr + 12, 4);
    four.length = sizeof(sockaddr_in);
    return four;
}

} // namespace

std::uint16_t PeerAddress::port() const
{
    if (family() == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    if (family() == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return 0;
}

void PeerAddress::set_port(std::uint16_t port)
{
    if (family() == AF_INET)
        reinterpret_cast<sockaddr_in*>(&storage)->sin_port = htons(port);
    else if (family() == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port = htons(port);
}

bool PeerAddress::same_host(const PeerAddress& other) const
{
    PeerAddress a = unmapped(*this), b = unmapped(other);
    if (a.family() != b.family())
        return false;
    if (a.family() == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(&a.storage)->sin_addr.s_addr
            == reinterpret_cast<const sockaddr_in*>(&b.storage)->sin_addr.s_addr;
    if (a.family() == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(&a.storage)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(&b.storage)->sin6_addr, sizeof(in6_addr))
            == 0;
    return false;
}

bool PeerAddress::same_endpoint(const PeerAddress& other) const
{
    return same_host(other) && port() == other.port();
}

std::string PeerAddress::text() const
{
    PeerAddress plain = unmapped(*this);
    // An address of neither family falls through to the bracketed form and prints as "[?]:0".
    char host[INET6_ADDRSTRLEN] = "?";
    if (plain.family() == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&plain.storage)->sin_addr, host, sizeof host);
        return std::string(host) + ":" + std::to_string(plain.port());
    }
    if (plain.family() == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&plain.storage)->sin6_addr, host, sizeof host);
    return "[" + std::string(host) + "]:" + std::to_string(plain.port());
}

std::string PeerAddress::host_text() const
{
    std::string whole = text();
    // Cutting at the last colon drops the port of either form: "[2001:db8::1]:4000" becomes
    // "[2001:db8::1]", brackets kept.
    return whole.substr(0, whole.rfind(':'));
}

std::optional<std::uint16_t> parse_port(const std::string& text)
{
    // At most five digits keeps stoi from overflowing; "0" and "65536" pass this check and are
    // refused below.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    int port = std::stoi(text);
    if (port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

bool parse_peer_address(const std::string& text, PeerAddress& address, std::string& error)
{
    std::string host, port;
    if (!text.empty() && text[0] == '[') {
        std::size_t close = text.find(']');
        // The closing bracket must be followed directly by a colon, so "[::1]" and "[::1]x" are
        // refused here, and "[::1]:" is refused below for its empty port.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            error = "\"" + text + "\" is not [ADDRESS]:PORT";
            return false;
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        std::size_t colon = text.rfind(':');
        // Without brackets exactly one colon is allowed, so a bare IPv6 address such as
        // 2001:db8::5:4000 is refused instead of being split at its last colon.
        if (colon == std::string::npos || text.find(':') != colon) {
            error = "\"" + text + "\" is not HOST:PORT";
            return false;
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (host.empty() || !parse_port(port)) {
        error = "\"" + text + "\" has no usable host and port";
        return false;
    }
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // The port is already known to be numeric, so AI_NUMERICSERV skips any service lookup;
    // SOCK_DGRAM limits the results to datagram entries.
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    int status = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (status != 0 || !found) {
        error = "cannot resolve \"" + host + "\": " + ::gai_strerror(status);
        return false;
    }
    // Only the first result is used; for a name with several addresses, the resolver's first one
    // wins.
    std::memcpy(&address.storage, found->ai_addr, found->ai_addrlen);
    address.length = found->ai_addrlen;
    ::freeaddrinfo(found);
    return true;
}

bool socket_peer(int fd, PeerAddress& address)
{
    // The length goes in as the room available and comes back as the size of the address the
    // kernel wrote.
    address.length = sizeof address.storage;
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&address.storage), &address.length) == 0;
}

bool socket_local(int fd, PeerAddress& address)
{
    address.length = sizeof address.storage;
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&address.storage), &address.length) == 0;
}

int bind_udp_socket(int family, std::uint16_t port)
{
    int fd = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Room for bursts of image data; the kernel caps it at its maximum.
    int buffer = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_storage any {};
    socklen_t length = 0;
    if (family == AF_INET6) {
        // With IPV6_V6ONLY off, the one IPv6 socket also receives IPv4 datagrams, which arrive as
        // mapped addresses.
        int both = 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &both, sizeof both);
        auto* six = reinterpret_cast<sockaddr_in6*>(&any);
        six->sin6_family = AF_INET6;
        six->sin6_addr = in6addr_any;
        six->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        auto* four = reinterpret_cast<sockaddr_in*>(&any);
        four->sin_family = AF_INET;
        four->sin_addr.s_addr = htonl(INADDR_ANY);
        four->sin_port = htons(port);
        length = sizeof(sockaddr_in);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&any), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int listen_tcp_socket(std::uint16_t port, std::string& error)
{
    // IPv6 is tried first so that one socket serves both families; IPv4 is the fallback when no
    // IPv6 socket can be made.
    for (int family : { AF_INET6, AF_INET }) {
        int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        int on = 1, off = 0;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_storage any {};
        socklen_t length = 0;
        if (family == AF_INET6) {
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
            auto* six = reinterpret_cast<sockaddr_in6*>(&any);
            six->sin6_family = AF_INET6;
            six->sin6_addr = in6addr_any;
            six->sin6_port = htons(port);
            length = sizeof(sockaddr_in6);
        } else {
            auto* four = reinterpret_cast<sockaddr_in*>(&any);
            four->sin_family = AF_INET;
            four->sin_addr.s_addr = htonl(INADDR_ANY);
            four->sin_port = htons(port);
            length = sizeof(sockaddr_in);
        }
        if (::bind(fd, reinterpret_cast<sockaddr*>(&any), length) == 0 && ::listen(fd, 8) == 0)
            return fd;
        error = "cannot listen on port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        // After an IPv6 bind or listen failure, only a missing IPv6 family or address leads on to
        // IPv4; any other error, such as the port being in use, ends the attempt with that
        // message.
        if (family == AF_INET6 && errno != EAFNOSUPPORT && errno != EADDRNOTAVAIL)
            return -1;
    }
    return -1;
}

int connect_tcp(const PeerAddress& peer, int timeout_ms, const std::function<bool()>& cancelled)
{
    int fd = ::socket(peer.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int status = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer.storage), peer.length);
    // A non-blocking connect that cannot finish at once reports EINPROGRESS; any other failure
    // goes straight to the close below.
    if (status != 0 && errno == EINPROGRESS) {
        // In slices, so that a stop of the manager is seen at once.
        constexpr int SLICE_MS = 50;
        int ready = 0;
        // With timeout_ms 120 the polls last 50, 50 and 20 ms. A timeout of 0 or less, or
        // cancelled returning true before the first poll, leaves ready at 0 and the call fails.
        for (int waited = 0; ready == 0 && waited < timeout_ms && !(cancelled && cancelled()); waited += SLICE_MS) {
            pollfd out { fd, POLLOUT, 0 };
            ready = ::poll(&out, 1, std::min(SLICE_MS, timeout_ms - waited));
            if (ready < 0 && errno == EINTR)
                ready = 0;
        }
        // Becoming writable only means the attempt ended; SO_ERROR tells whether it ended
        // connected or refused.
        int error = 0;
        socklen_t length = sizeof error;
        if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            status = 0;
    }
    if (status != 0) {
        ::close(fd);
        return -1;
    }
    // Call frames are small and each waits for an answer.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}
