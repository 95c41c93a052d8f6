// UDPTL: the packet layer that carries T.38 IFP packets over UDP. Each
// packet holds a 16-bit sequence number, the primary IFP packet and, for
// redundancy, copies of the IFP packets sent just before it, so that a lost
// or late datagram costs nothing as long as one of the next few arrives.
//
// Encoding (ASN.1 PER, aligned):
//   seq-number            2 octets, big-endian
//   primary-ifp-packet    open type: length determinant, octets
//   error-recovery        1 octet choice: 0x00 secondary IFP packets,
//                         0x80 forward error correction
//     secondary packets:  length determinant (count), then each as an open
//                         type, the most recent (seq-number - 1) first
//     FEC:                fec-npackets (length, integer octets), fec-data
//                         (length determinant count, then octet strings)
// A length determinant is one octet below 128, two octets 10xxxxxx xxxxxxxx
// from 128 to 16383; fragmented lengths (11xxxxxx) and two-octet forms of
// short lengths are never sent and refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

using IfpBytes = std::vector<std::uint8_t>;

struct UdptlPacket {
    std::uint16_t seq = 0;
    IfpBytes primary;
    std::vector<IfpBytes> secondaries;  // [0] is seq - 1, [1] seq - 2, ...
    bool forward_error_correction = false;  // FEC packet: no secondaries kept
};

// Largest IFP packet and largest datagram this layer builds or accepts.
inline constexpr std::size_t MAX_IFP_SIZE = 16383;
inline constexpr std::size_t MAX_UDPTL_DATAGRAM = 1400;
// More secondaries than this in one packet are refused.
inline constexpr std::size_t MAX_SECONDARIES = 16;

// The datagram of a packet; nullopt when an IFP packet is empty or too
// large, or when the whole does not fit in one datagram.
std::optional<std::vector<std::uint8_t>> encode_udptl(const UdptlPacket& packet);
// The packet of a datagram; nullopt unless every field lies inside it, the
// lengths are ones this layer accepts and nothing follows the last field.
std::optional<UdptlPacket> decode_udptl(std::span<const std::uint8_t> datagram);

// Numbers the IFP packets of one call from 0 and carries the last
// `redundancy` of them as secondaries in each datagram.
class UdptlSender {
public:
    // `max_datagram`: the largest datagram the peer takes (a SIP peer says
    // so in its T38FaxMaxDatagram).
    explicit UdptlSender(int redundancy, std::size_t max_datagram = MAX_UDPTL_DATAGRAM);
    // The datagram for the next IFP packet; nullopt when it is empty or too
    // large (it is then not numbered). Older secondaries are left out when
    // the datagram would grow past the peer's largest.
    std::optional<std::vector<std::uint8_t>> next_datagram(std::span<const std::uint8_t> ifp);

private:
    std::size_t m_redundancy;
    std::size_t m_max_datagram;
    std::uint16_t m_seq = 0;
    std::deque<IfpBytes> m_recent;  // most recent first
};

// How far ahead of the next packet due a packet is taken: more than the
// redundancy can rebuild, and more than two steps' bursts of datagrams (32
// each) lost in a row. A packet further ahead, or far behind, is taken only
// when RESYNC_RUN such packets in a row follow on from each other (the peer
// really moved on); a lone packet out there, which no genuine stream
// explains, is dropped and cannot make the genuine ones count as old.
inline constexpr int UDPTL_AHEAD_WINDOW = 64;
inline constexpr int UDPTL_BEHIND_WINDOW = 64;
inline constexpr int UDPTL_RESYNC_RUN = 4;

// Turns the datagrams of one call, lost, repeated or out of order, into the
// IFP packets in sequence: packets missing before a newer primary are taken
// from its secondaries; what no datagram carried is skipped (the T.38 layer
// sees the gap in the numbers); anything older than what was delivered is
// dropped.
class UdptlReceiver {
public:
    struct Delivered {
        std::uint16_t seq;
        IfpBytes ifp;
    };
    std::vector<Delivered> accept(const UdptlPacket& packet);
    // IFP packets recovered from secondaries so far.
    long recovered() const { return m_recovered; }
    // Packets dropped for lying outside the window.
    long out_of_window() const { return m_out_of_window; }

private:
    bool outside_run_complete(std::uint16_t seq);

    bool m_started = false;
    std::uint16_t m_expected = 0;
    long m_recovered = 0;
    long m_out_of_window = 0;
    // Packets in a row outside the window that follow on from each other.
    int m_run = 0;
    std::uint16_t m_run_next = 0;
};
