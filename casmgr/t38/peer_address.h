// Addresses of T.38 peers: IPv4 or IPv6 host and port, as the dial plan
// names them and as sockets report them.
#pragma once

#include "fd.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

struct PeerAddress {
    sockaddr_storage storage {};
    socklen_t length = 0;

    int family() const { return storage.ss_family; }
    std::uint16_t port() const;
    void set_port(std::uint16_t port);
    // Same host, any port.
    bool same_host(const PeerAddress& other) const;
    // Same host and port.
    bool same_endpoint(const PeerAddress& other) const;
    std::string text() const;  // "192.0.2.1:4000", "[2001:db8::1]:4000"
    std::string host_text() const;  // "192.0.2.1", "[2001:db8::1]"
};

// A port number in decimal, 1 to 65535; nullopt for anything else.
std::optional<std::uint16_t> parse_port(const std::string& text);

// "HOST:PORT" or "[IPV6]:PORT" to an address; host names are resolved.
// False with `error` set when it is malformed or cannot be resolved.
bool parse_peer_address(const std::string& text, PeerAddress& address, std::string& error);

// The peer address of a connected socket and the local address of a bound one.
bool socket_peer(int fd, PeerAddress& address);
bool socket_local(int fd, PeerAddress& address);

// A UDP socket of the family given bound to `port` (0: any), non-blocking;
// -1 on failure.
int bind_udp_socket(int family, std::uint16_t port);
// A TCP socket listening on `port` on every address (IPv6 with IPv4
// mapped when the host has IPv6), non-blocking; -1 on failure.
int listen_tcp_socket(std::uint16_t port, std::string& error);
// Connects to a peer within timeout_ms; the connected socket, or -1. The
// wait also ends (with -1) as soon as `cancelled` returns true.
int connect_tcp(const PeerAddress& peer, int timeout_ms, const std::function<bool()>& cancelled = {});

// The line code's name for the shared descriptor owner.
using UniqueFd = Fd;
