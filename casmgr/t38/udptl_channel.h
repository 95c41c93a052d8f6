// The T.38 packets of one call over UDP: IFP packets out as UDPTL datagrams
// with redundancy, datagrams in from the call's peer only, back in sequence
// order. The socket is connected to the peer for the call, so the kernel
// itself drops datagrams from anywhere else (and what slipped in before is
// ignored here).
#pragma once

#include "peer_address.h"
#include "udptl.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <vector>

// Drops and swaps outgoing datagrams on purpose, from a fixed seed, to test
// how calls stand a lossy network.
struct LossModel {
    double loss = 0.0;     // share of datagrams dropped
    double reorder = 0.0;  // share held back and sent after the next one
    unsigned seed = 1;
};

struct ChannelCounts {
    long sent = 0;        // datagrams put on the network (repeats included)
    long dropped = 0;     // by the loss model
    long received = 0;    // datagrams from the peer that decoded
    long malformed = 0;   // datagrams from the peer that did not
    long foreign = 0;     // datagrams from other addresses
    long recovered = 0;   // IFP packets taken from secondaries
};

using IfpHandler = std::function<void(std::uint16_t seq, std::span<const std::uint8_t> ifp)>;

class UdptlChannel {
public:
    // Uses the bound UDP socket `fd` (not owned) for a call with `peer`,
    // connected to it until the channel ends; datagrams grow no larger than
    // `max_datagram` by the redundancy they carry.
    UdptlChannel(int fd, const PeerAddress& peer, int redundancy, std::size_t max_datagram = MAX_UDPTL_DATAGRAM);
    ~UdptlChannel();
    UdptlChannel(const UdptlChannel&) = delete;
    UdptlChannel& operator=(const UdptlChannel&) = delete;

    void set_loss_model(const LossModel& model);
    // The peer moved (a re-INVITE gave a new address): the same session
    // goes on there, its sequence numbers running on.
    void move_to(const PeerAddress& peer);
    // Queues an IFP packet to go out `repeats` times in the same datagram.
    void send(std::span<const std::uint8_t> ifp, int repeats);
    // Puts up to `limit` queued datagrams on the network (0: all of them),
    // so that a burst never overruns the peer's socket buffer; once the
    // queue is empty, also one the loss model held back.
    void flush(std::size_t limit = 0);
    std::size_t queued() const { return m_outgoing.size(); }
    // Reads every datagram waiting on the socket; the peer's IFP packets go
    // to `handler` in sequence order.
    void receive(const IfpHandler& handler);

    int fd() const { return m_fd; }
    const PeerAddress& peer() const { return m_peer; }
    const ChannelCounts& counts() const { return m_counts; }

private:
    void put(const std::vector<std::uint8_t>& datagram);
    void transmit(const std::vector<std::uint8_t>& datagram);

    int m_fd;
    PeerAddress m_peer;
    UdptlSender m_sender;
    UdptlReceiver m_receiver;
    ChannelCounts m_counts;
    std::optional<LossModel> m_loss;
    std::mt19937 m_random;
    std::deque<std::vector<std::uint8_t>> m_outgoing;
    std::optional<std::vector<std::uint8_t>> m_held;
};
