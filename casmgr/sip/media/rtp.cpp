/*
 * Writes and reads RTP datagrams octet by octet, big-endian, through the small get and put
 * helpers. encode_rtp() emits the fixed 12-octet header with no CSRCs, extension or padding.
 * decode_rtp() checks the bounds of each variable part in turn, and the payload span it returns
 * points into the caller's datagram, so the datagram must outlive the packet.
 */
#include "rtp.h"

namespace {

std::uint16_t get16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Callers keep at + 1 inside bytes; decode_rtp() reads only after its own size checks.
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::uint32_t get32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(get16(bytes, at)) << 16 | get16(bytes, at + 2);
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, static_cast<std::uint16_t>(value >> 16));
    put16(out, static_cast<std::uint16_t>(value));
}

} // namespace

std::vector<std::uint8_t> encode_rtp(const RtpHeader& header, std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> out;
    out.reserve(RTP_HEADER_SIZE + payload.size());
    out.push_back(0x80);  // version 2, no padding, no extension, no CSRC
    // The payload type is masked to seven bits, so a value above 127 cannot set the marker bit.
    out.push_back(static_cast<std::uint8_t>((header.marker ? 0x80 : 0x00) | (header.payload_type & 0x7F)));
    put16(out, header.sequence);
    put32(out, header.timestamp);
    put32(out, header.ssrc);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::optional<RtpPacket> decode_rtp(std::span<const std::uint8_t> datagram)
{
    if (datagram.size() < RTP_HEADER_SIZE || datagram.size() > MAX_RTP_DATAGRAM)
        return std::nullopt;
    if ((datagram[0] >> 6) != 2)
        return std::nullopt;
    bool padding = datagram[0] & 0x20;
    bool extension = datagram[0] & 0x10;
    std::size_t csrc_count = datagram[0] & 0x0F;

    RtpPacket packet;
    packet.header.marker = datagram[1] & 0x80;
    packet.header.payload_type = datagram[1] & 0x7F;
    packet.header.sequence = get16(datagram, 2);
    packet.header.timestamp = get32(datagram, 4);
    packet.header.ssrc = get32(datagram, 8);

    // Each CSRC takes four octets: with CC = 15, the fixed header and CSRC list alone take 12 + 60
    // = 72 octets.
    std::size_t start = RTP_HEADER_SIZE + 4 * csrc_count;
    if (start > datagram.size())
        return std::nullopt;
    if (extension) {
        if (start + 4 > datagram.size())
            return std::nullopt;
        std::size_t words = get16(datagram, start + 2);
        // The extension length counts the 32-bit words after its own 4-octet header: a length of 2
        // moves start on by 12.
        start += 4 + 4 * words;
        if (start > datagram.size())
            return std::nullopt;
    }
    std::size_t end = datagram.size();
    if (padding) {
        std::size_t pad = datagram[end - 1];
        // The last octet is the padding count. A count of 0, or one that reaches back into the
        // header, is refused; a count that equals the room left gives an empty payload.
        if (pad == 0 || pad > end - start)
            return std::nullopt;
        end -= pad;
    }
    packet.payload = datagram.subspan(start, end - start);
    return packet;
}
