/*
 * Encodes and decodes UDPTL datagrams and keeps the per-call state for sending and receiving them.
 * Reader walks a datagram with a cursor and checks each field against what is left, so
 * decode_udptl never reads past the end. UdptlSender numbers each IFP packet, keeps the last few
 * in m_recent and passes them to encode_udptl as secondaries. UdptlReceiver takes decoded packets,
 * rebuilds missing ones from secondaries and resyncs only after a run of packets outside its
 * window.
 */
#include "udptl.h"

#include <algorithm>

namespace {

constexpr std::uint8_t CHOICE_SECONDARY = 0x00;
constexpr std::uint8_t CHOICE_FEC = 0x80;

void put_length(std::vector<std::uint8_t>& out, std::size_t length)
{
    if (length < 0x80) {
        out.push_back(static_cast<std::uint8_t>(length));
    } else {
        // Lengths from 128 to 16383 use two octets whose top bits are 10: 300 (0x12C) is written
        // 0x81 0x2C.
        out.push_back(static_cast<std::uint8_t>(0x80 | (length >> 8)));
        out.push_back(static_cast<std::uint8_t>(length & 0xFF));
    }
}

void put_open_type(std::vector<std::uint8_t>& out, const IfpBytes& ifp)
{
    put_length(out, ifp.size());
    out.insert(out.end(), ifp.begin(), ifp.end());
}

// Reads fields front to back; every read checks what is left first.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    bool octet(std::uint8_t& value)
    {
        if (m_at >= m_bytes.size())
            return false;
        value = m_bytes[m_at++];
        return true;
    }

    bool length(std::size_t& value)
    {
        std::uint8_t first = 0;
        if (!octet(first))
            return false;
        if ((first & 0x80) == 0) {
            value = first;
            return true;
        }
        std::uint8_t second = 0;
        // A first octet of 11xxxxxx, or a two-octet form cut off at the end, fails here.
        if ((first & 0xC0) != 0x80 || !octet(second))
            return false;  // fragmented lengths are refused
        value = (static_cast<std::size_t>(first & 0x3F) << 8) | second;
        // 0x80 0x05 would decode to 5 and is refused, so each length has only one accepted
        // encoding.
        return value >= 0x80;  // shorter lengths have the one-octet form only
    }

    bool octets(std::size_t count, IfpBytes* out)
    {
        // m_at never exceeds the size, so the subtraction cannot wrap; a count past what is left
        // fails without moving the cursor.
        if (count > m_bytes.size() - m_at)
            return false;
        if (out)
            out->assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
                        m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + count));
        m_at += count;
        return true;
    }

    bool open_type(IfpBytes& out)
    {
        std::size_t size = 0;
        // An open type of length 0 is refused, matching usable_ifp on the sending side.
        return length(size) && size > 0 && octets(size, &out);
    }

    bool at_end() const { return m_at == m_bytes.size(); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

bool usable_ifp(const IfpBytes& ifp)
{
    return !ifp.empty() && ifp.size() <= MAX_IFP_SIZE;
}

} // namespace

std::optional<std::vector<std::uint8_t>> encode_udptl(const UdptlPacket& packet)
{
    // Only the secondary-packet form is written, so a packet flagged for FEC is never encoded.
    if (!usable_ifp(packet.primary) || packet.secondaries.size() > MAX_SECONDARIES || packet.forward_error_correction)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(packet.seq >> 8));
    out.push_back(static_cast<std::uint8_t>(packet.seq & 0xFF));
    put_open_type(out, packet.primary);
    out.push_back(CHOICE_SECONDARY);
    put_length(out, packet.secondaries.size());
    for (const IfpBytes& secondary : packet.secondaries) {
        if (!usable_ifp(secondary))
            return std::nullopt;
        put_open_type(out, secondary);
    }
    // Checked once at the end: each IFP may be up to 16383 octets, so a large primary fails here
    // even with no secondaries.
    if (out.size() > MAX_UDPTL_DATAGRAM)
        return std::nullopt;
    return out;
}

std::optional<UdptlPacket> decode_udptl(std::span<const std::uint8_t> datagram)
{
    if (datagram.size() > MAX_UDPTL_DATAGRAM)
        return std::nullopt;
    Reader in(datagram);
    UdptlPacket packet;
    std::uint8_t high = 0, low = 0, choice = 0;
    if (!in.octet(high) || !in.octet(low) || !in.open_type(packet.primary) || !in.octet(choice))
        return std::nullopt;
    packet.seq = static_cast<std::uint16_t>((high << 8) | low);
    if (choice == CHOICE_SECONDARY) {
        std::size_t count = 0;
        // At most 16 secondaries are accepted before any room is made for them.
        if (!in.length(count) || count > MAX_SECONDARIES)
            return std::nullopt;
        packet.secondaries.resize(count);
        for (IfpBytes& secondary : packet.secondaries)
            if (!in.open_type(secondary))
                return std::nullopt;
    } else if (choice == CHOICE_FEC) {
        // Checked for shape only: this layer recovers from secondaries.
        packet.forward_error_correction = true;
        std::size_t size = 0, count = 0;
        // Each fec-data octet string may be empty, unlike the open types of the secondary form;
        // the parsed packet keeps no secondaries.
        if (!in.length(size) || size == 0 || !in.octets(size, nullptr) || !in.length(count))
            return std::nullopt;
        for (std::size_t i = 0; i < count; ++i)
            if (!in.length(size) || !in.octets(size, nullptr))
                return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!in.at_end())
        return std::nullopt;
    return packet;
}

// Redundancy is clamped to 0 through 16: -3 becomes 0 and 40 becomes 16.
UdptlSender::UdptlSender(int redundancy, std::size_t max_datagram)
    : m_redundancy(static_cast<std::size_t>(std::max(0, std::min<int>(redundancy, MAX_SECONDARIES))))
    , m_max_datagram(max_datagram)
{
}

std::optional<std::vector<std::uint8_t>> UdptlSender::next_datagram(std::span<const std::uint8_t> ifp)
{
    UdptlPacket packet;
    packet.seq = m_seq;
    packet.primary.assign(ifp.begin(), ifp.end());
    if (!usable_ifp(packet.primary))
        return std::nullopt;
    packet.secondaries.assign(m_recent.begin(), m_recent.end());
    std::optional<std::vector<std::uint8_t>> datagram = encode_udptl(packet);
    // pop_back drops the oldest secondary, since m_recent holds the most recent first; the loop
    // stops once none are left.
    while ((!datagram || datagram->size() > m_max_datagram) && !packet.secondaries.empty()) {
        packet.secondaries.pop_back();
        datagram = encode_udptl(packet);
    }
    if (!datagram)
        return std::nullopt;
    // Only a datagram actually built takes a number, so a refused IFP leaves no gap; the number
    // wraps from 65535 to 0.
    ++m_seq;
    // The primary is recorded only after encoding, so it rides as a secondary in later datagrams
    // only.
    if (m_redundancy > 0) {
        m_recent.push_front(std::move(packet.primary));
        if (m_recent.size() > m_redundancy)
            m_recent.pop_back();
    }
    return datagram;
}

std::vector<UdptlReceiver::Delivered> UdptlReceiver::accept(const UdptlPacket& packet)
{
    if (!m_started) {
        m_started = true;
        // The first packet is treated as if its secondaries were still due, so they are delivered
        // too: seq 10 with 3 secondaries gives m_expected 7 and ahead 3.
        m_expected = static_cast<std::uint16_t>(packet.seq - packet.secondaries.size());
    }
    // Distance ahead of the next packet due, modulo 2^16.
    int ahead = static_cast<std::int16_t>(static_cast<std::uint16_t>(packet.seq - m_expected));
    std::vector<Delivered> delivered;
    if (ahead < 0 && ahead >= -UDPTL_BEHIND_WINDOW)
        return delivered;  // a repeat or a packet already given up on
    // ahead < 0 here means more than 64 behind. Such a packet is taken only when it completes a
    // run, and then only its primary is delivered.
    if (ahead > UDPTL_AHEAD_WINDOW || ahead < 0) {
        ++m_out_of_window;
        if (!outside_run_complete(packet.seq))
            return delivered;
        ahead = 0;  // the peer moved on: take up its numbers from here
    }
    m_run = 0;
    // The loop walks from the oldest gap forward so the output is in sequence order; gaps beyond
    // the secondaries carried are skipped: ahead 5 with 2 secondaries delivers seq - 2, seq - 1
    // and then the primary.
    for (int missing = ahead; missing > 0; --missing) {
        std::size_t index = static_cast<std::size_t>(missing - 1);
        if (index < packet.secondaries.size()) {
            delivered.push_back({ static_cast<std::uint16_t>(packet.seq - missing), packet.secondaries[index] });
            ++m_recovered;
        }
    }
    delivered.push_back({ packet.seq, packet.primary });
    // This moves past skipped gaps too, so a late datagram for one of them falls in the behind
    // window and is dropped.
    m_expected = static_cast<std::uint16_t>(packet.seq + 1);
    return delivered;
}

// Whether `seq`, outside the window, ends a run of such packets that follow
// on from each other (each a little after the one before; a repeat of the
// last one neither breaks nor extends the run).
bool UdptlReceiver::outside_run_complete(std::uint16_t seq)
{
    // A step of 0xFFFF means seq repeats the last outside packet, which leaves the run unchanged.
    auto step = static_cast<std::uint16_t>(seq - m_run_next);
    if (m_run > 0 && step == 0xFFFF)
        return false;
    // Example: 1000, 1001, 1003 and 1004 give runs of 1, 2, 3 and 4, so 1004 is taken; a jump of
    // more than 64 starts the run over at 1.
    if (m_run > 0 && step <= UDPTL_AHEAD_WINDOW)
        ++m_run;
    else
        m_run = 1;
    m_run_next = static_cast<std::uint16_t>(seq + 1);
    return m_run >= UDPTL_RESYNC_RUN;
}
