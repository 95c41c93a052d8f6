// The RTP codec and the jitter buffer on hand-made datagrams: the header
// octets on the wire, datagrams a hostile far end may send, and audio that
// arrives out of order, late, twice or not at all.
#include "jitter_buffer.h"
#include "rtp.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RtpCodec, HeaderOctetsAreBigEndianInTheirPlaces)
{
    RtpHeader header;
    header.marker = true;
    header.payload_type = 8;
    header.sequence = 0x1234;
    header.timestamp = 0x89ABCDEF;
    header.ssrc = 0x01020304;
    const std::array<std::uint8_t, 2> payload { 0xD5, 0x55 };
    Bytes datagram = encode_rtp(header, payload);
    EXPECT_EQ(datagram, (Bytes { 0x80, 0x88, 0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03, 0x04, 0xD5, 0x55 }));

    std::optional<RtpPacket> packet = decode_rtp(datagram);
    ASSERT_TRUE(packet);
    EXPECT_TRUE(packet->header.marker);
    EXPECT_EQ(packet->header.payload_type, 8);
    EXPECT_EQ(packet->header.sequence, 0x1234);
    EXPECT_EQ(packet->header.timestamp, 0x89ABCDEFu);
    EXPECT_EQ(packet->header.ssrc, 0x01020304u);
    EXPECT_EQ(Bytes(packet->payload.begin(), packet->payload.end()), (Bytes { 0xD5, 0x55 }));
}

TEST(RtpCodec, CsrcsExtensionAndPaddingAreSkipped)
{
    // Two CSRCs, a one-word extension, two payload octets, three of padding.
    Bytes datagram { 0xB2, 0x00, 0, 1, 0, 0, 0, 160, 0, 0, 0, 7, /*csrc*/ 1, 1, 1, 1, 2, 2, 2, 2,
                     /*extension*/ 0xBE, 0xDE, 0, 1, 9, 9, 9, 9, /*payload*/ 0x11, 0x22, /*padding*/ 0, 0, 3 };
    std::optional<RtpPacket> packet = decode_rtp(datagram);
    ASSERT_TRUE(packet);
    EXPECT_EQ(Bytes(packet->payload.begin(), packet->payload.end()), (Bytes { 0x11, 0x22 }));
}

TEST(RtpCodec, MalformedDatagramsAreRefused)
{
    Bytes header { 0x80, 0x00, 0, 1, 0, 0, 0, 160, 0, 0, 0, 7 };
    struct Case {
        const char* name;
        Bytes datagram;
    };
    Bytes too_long(MAX_RTP_DATAGRAM + 1, 0);
    too_long[0] = 0x80;
    const Case cases[] = {
        { "empty", {} },
        { "shorter than the header", Bytes(header.begin(), header.begin() + 11) },
        { "version 1", [&] { Bytes d = header; d[0] = 0x40; return d; }() },
        { "CSRCs past the end", [&] { Bytes d = header; d[0] = 0x8F; return d; }() },
        { "extension header past the end", [&] { Bytes d = header; d[0] = 0x90; d.push_back(0xBE); return d; }() },
        { "extension words past the end", [&] { Bytes d = header; d[0] = 0x90; d.insert(d.end(), { 0xBE, 0xDE, 0xFF, 0xFF }); return d; }() },
        { "padding count zero", [&] { Bytes d = header; d[0] = 0xA0; d.push_back(0); return d; }() },
        { "padding past the payload", [&] { Bytes d = header; d[0] = 0xA0; d.insert(d.end(), { 1, 200 }); return d; }() },
        { "longer than any audio packet", too_long },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode_rtp(c.datagram));
    }
}

// Blocks of a ramp, so that each sample tells where it came from.
std::vector<std::int16_t> ramp(int first, int count)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    std::iota(samples.begin(), samples.end(), static_cast<std::int16_t>(first));
    return samples;
}

std::array<std::int16_t, BLOCK_SAMPLES> take(JitterBuffer& buffer)
{
    std::array<std::int16_t, BLOCK_SAMPLES> block {};
    buffer.take(block);
    return block;
}

TEST(JitterBuffer, ReorderedPacketsPlayInTimestampOrder)
{
    JitterBuffer buffer(2 * BLOCK_SAMPLES);
    const std::uint32_t start = 0xFFFFFF00;  // the timestamps wrap around mid-stream
    for (int packet : { 0, 2, 1, 3 })
        buffer.put(7, start + static_cast<std::uint32_t>(packet * BLOCK_SAMPLES), ramp(packet * BLOCK_SAMPLES, BLOCK_SAMPLES));
    take(buffer);
    take(buffer);  // the two blocks of depth before the first packet
    for (int packet = 0; packet < 4; ++packet) {
        auto block = take(buffer);
        EXPECT_EQ(block.front(), packet * BLOCK_SAMPLES) << "block " << packet;
        EXPECT_EQ(block.back(), packet * BLOCK_SAMPLES + BLOCK_SAMPLES - 1) << "block " << packet;
    }
    EXPECT_EQ(buffer.counts().late, 0);
}

TEST(JitterBuffer, LateAndTooEarlyPacketsAreDroppedAndLossIsConcealed)
{
    JitterBuffer buffer(BLOCK_SAMPLES, 4 * BLOCK_SAMPLES);
    buffer.put(7, 1000, ramp(100, BLOCK_SAMPLES));
    take(buffer);
    EXPECT_EQ(take(buffer).front(), 100);
    // Its time has been played: dropped, not played now.
    buffer.put(7, 1000, ramp(5000, BLOCK_SAMPLES));
    EXPECT_EQ(buffer.counts().late, 1);
    // Far beyond what the buffer holds: dropped.
    buffer.put(7, 1000 + 100 * BLOCK_SAMPLES, ramp(9000, BLOCK_SAMPLES));
    EXPECT_EQ(buffer.counts().too_early, 1);
    // Nothing came for this block: concealed from what came before.
    auto concealed = take(buffer);
    EXPECT_EQ(buffer.counts().concealed, 1);
    EXPECT_NE(std::count(concealed.begin(), concealed.end(), 0), BLOCK_SAMPLES);
    EXPECT_EQ(std::count(concealed.begin(), concealed.end(), 5000), 0);
}

TEST(JitterBuffer, AStreamThatJumpsIsFollowedAfterAFewPackets)
{
    JitterBuffer buffer(BLOCK_SAMPLES, 4 * BLOCK_SAMPLES);
    buffer.put(7, 0, ramp(0, BLOCK_SAMPLES));
    take(buffer);
    take(buffer);
    std::uint32_t jumped = 800000;
    for (int i = 0; i < 3; ++i)
        buffer.put(7, jumped + static_cast<std::uint32_t>(i * BLOCK_SAMPLES), ramp(i * 1000, BLOCK_SAMPLES));
    EXPECT_EQ(buffer.counts().restarts, 1);
    take(buffer);  // depth again
    // The third packet, which restarted play (its first samples are blended
    // with the concealment before it).
    EXPECT_EQ(take(buffer).back(), 2000 + BLOCK_SAMPLES - 1);
}

} // namespace
