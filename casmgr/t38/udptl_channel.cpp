/*
 * Carries one call's IFP packets over a UDP socket. send() queues copies of each datagram the
 * sender builds, and flush() drains that queue through put(), where an optional seeded loss model
 * drops or holds back datagrams before transmit() writes them. receive() drains the socket, passes
 * only the peer's decodable datagrams to the receiver, and hands the receiver's ordered output to
 * the handler.
 */
#include "udptl_channel.h"

#include <array>
#include <cerrno>
#include <sys/socket.h>

UdptlChannel::UdptlChannel(int fd, const PeerAddress& peer, int redundancy, std::size_t max_datagram)
    : m_fd(fd)
    , m_peer(peer)
    , m_sender(redundancy, max_datagram)
{
    // Should the connect fail, the address check in receive() still holds.
    ::connect(m_fd, reinterpret_cast<const sockaddr*>(&m_peer.storage), m_peer.length);
}

UdptlChannel::~UdptlChannel()
{
    // The socket may serve the next call with another peer.
    sockaddr unspecified {};
    unspecified.sa_family = AF_UNSPEC;
    ::connect(m_fd, &unspecified, sizeof unspecified);
}

void UdptlChannel::move_to(const PeerAddress& peer)
{
    m_peer = peer;
    ::connect(m_fd, reinterpret_cast<const sockaddr*>(&m_peer.storage), m_peer.length);
}

void UdptlChannel::set_loss_model(const LossModel& model)
{
    m_loss = model;
    m_random.seed(model.seed);
}

void UdptlChannel::send(std::span<const std::uint8_t> ifp, int repeats)
{
    // When the sender yields no datagram, nothing is queued, whatever repeats is.
    std::optional<std::vector<std::uint8_t>> datagram = m_sender.next_datagram(ifp);
    if (!datagram)
        return;
    for (int i = 0; i < repeats; ++i)
        m_outgoing.push_back(*datagram);
}

void UdptlChannel::flush(std::size_t limit)
{
    // A limit of 0 means no cap: with five queued and a limit of 2, two go out and three wait for
    // the next flush.
    for (std::size_t sent = 0; !m_outgoing.empty() && (limit == 0 || sent < limit); ++sent) {
        put(m_outgoing.front());
        m_outgoing.pop_front();
    }
    // A held datagram goes out only once nothing is queued after it, so it still arrives late.
    if (m_outgoing.empty() && m_held) {
        transmit(*m_held);
        m_held.reset();
    }
}

void UdptlChannel::transmit(const std::vector<std::uint8_t>& datagram)
{
    ssize_t n = ::sendto(m_fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&m_peer.storage), m_peer.length);
    // A full socket buffer or an unreachable peer is one more lost datagram.
    if (n == static_cast<ssize_t>(datagram.size()))
        ++m_counts.sent;
}

void UdptlChannel::put(const std::vector<std::uint8_t>& datagram)
{
    if (m_loss) {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        // Each datagram draws once for loss and, if it is kept and nothing is held, once more for
        // reorder; with a loss of 0.1, about one in ten is dropped.
        if (chance(m_random) < m_loss->loss) {
            ++m_counts.dropped;
            return;
        }
        // Only one datagram is held at a time, and it goes out right after the next one
        // transmitted.
        if (!m_held && chance(m_random) < m_loss->reorder) {
            m_held = datagram;
            return;
        }
    }
    transmit(datagram);
    if (m_held) {
        transmit(*m_held);
        m_held.reset();
    }
}

void UdptlChannel::receive(const IfpHandler& handler)
{
    std::array<std::uint8_t, 2048> buffer;
    for (;;) {
        PeerAddress from;
        from.length = sizeof from.storage;
        ssize_t n = ::recvfrom(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from.storage), &from.length);
        if (n < 0 && errno == EINTR)
            continue;
        // With MSG_DONTWAIT an empty socket ends the loop, so each call reads only what is already
        // waiting.
        if (n < 0)
            return;  // nothing more waiting (or an ICMP error: the peer is not there yet)
        if (!from.same_endpoint(m_peer)) {
            ++m_counts.foreign;
            continue;
        }
        std::optional<UdptlPacket> packet = decode_udptl(std::span(buffer.data(), static_cast<std::size_t>(n)));
        if (!packet) {
            ++m_counts.malformed;
            continue;
        }
        ++m_counts.received;
        for (const UdptlReceiver::Delivered& ifp : m_receiver.accept(*packet))
            handler(ifp.seq, ifp.ifp);
        m_counts.recovered = m_receiver.recovered();
    }
}
