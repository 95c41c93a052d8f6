// RTP (RFC 3550) as the audio of a fax call carries it: a 12-octet fixed
// header, big-endian on the wire, then the G.711 samples. Encoded and
// decoded octet by octet here and nowhere else.
//
//   octet 0   V=2 (2 bits) P (padding) X (extension) CC (CSRC count, 4 bits)
//   octet 1   M (marker) PT (payload type, 7 bits)
//   2..3      sequence number
//   4..7      timestamp (8 kHz sample clock for G.711)
//   8..11     SSRC
//   then      CC CSRC identifiers (4 octets each), an extension when X is
//             set (2 octets profile, 2 octets length in 32-bit words, the
//             words), the payload, and when P is set padding whose last
//             octet counts the padding octets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr int RTP_PAYLOAD_PCMU = 0;
inline constexpr int RTP_PAYLOAD_PCMA = 8;
inline constexpr std::size_t RTP_HEADER_SIZE = 12;
// Largest datagram taken from the network: 60 ms of G.711 with room for
// headers; anything longer is refused before it is looked at.
inline constexpr std::size_t MAX_RTP_DATAGRAM = 1500;

struct RtpHeader {
    bool marker = false;
    int payload_type = RTP_PAYLOAD_PCMU;  // 0..127
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0;
};

struct RtpPacket {
    RtpHeader header;
    std::span<const std::uint8_t> payload;  // inside the datagram decoded
};

// A datagram of our own: the fixed header (no CSRC, no extension, no
// padding) and the payload.
std::vector<std::uint8_t> encode_rtp(const RtpHeader& header, std::span<const std::uint8_t> payload);

// The header and payload of a datagram; nullopt unless it is version 2,
// every field lies inside it and the padding count fits.
std::optional<RtpPacket> decode_rtp(std::span<const std::uint8_t> datagram);
