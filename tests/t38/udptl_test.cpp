// UDPTL datagrams byte by byte and the receiver's recovery from secondaries.
#include "udptl.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Worked layout: 0x12 0x34 is the sequence number high octet first, 0x02 the primary's length,
// 0x00 the recovery choice for secondaries, 0x02 their count, then each secondary as length and
// octets, secondaries[0] first; decoding the same bytes must give the packet back.
TEST(Udptl, EncodesTheFieldsInOrderWithTheMostRecentSecondaryFirst)
{
    UdptlPacket packet;
    packet.seq = 0x1234;
    packet.primary = { 0xAA, 0xBB };
    packet.secondaries = { { 0x01 }, { 0x02, 0x03 } };
    Bytes expected = { 0x12, 0x34, 0x02, 0xAA, 0xBB, 0x00, 0x02, 0x01, 0x01, 0x02, 0x02, 0x03 };
    EXPECT_EQ(encode_udptl(packet), expected);
    std::optional<UdptlPacket> back = decode_udptl(expected);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seq, 0x1234);
    EXPECT_EQ(back->primary, packet.primary);
    EXPECT_EQ(back->secondaries, packet.secondaries);
}

// 300 is 0x12C, so its length takes the two-octet form 0x80|0x01, 0x2C; the 127-octet secondary
// still fits the one-octet form. Total 2 seq + 2 length + 300 + choice + count + 1 length + 127 =
// 434.
TEST(Udptl, LengthsFrom128TakeTwoOctets)
{
    UdptlPacket packet;
    packet.primary.assign(300, 0x5A);
    packet.secondaries = { Bytes(127, 0x11) };
    std::optional<Bytes> datagram = encode_udptl(packet);
    ASSERT_TRUE(datagram);
    EXPECT_EQ((*datagram)[2], 0x81);  // 300 = 0x12C
    EXPECT_EQ((*datagram)[3], 0x2C);
    EXPECT_EQ((*datagram)[4 + 300], 0x00);
    EXPECT_EQ((*datagram)[5 + 300], 0x01);
    EXPECT_EQ((*datagram)[6 + 300], 127);
    EXPECT_EQ(datagram->size(), 2 + 2 + 300 + 1 + 1 + 1 + 127u);
    std::optional<UdptlPacket> back = decode_udptl(*datagram);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->primary, packet.primary);
    EXPECT_EQ(back->secondaries, packet.secondaries);
}

TEST(Udptl, FecPacketsAreCheckedAndGiveTheirPrimary)
{
    // After the two-octet primary {0x00,0x02} comes choice 0x80, a one-octet field holding 3, a
    // count of 2, then entries "abc" and "de"; only the primary is kept, but the FEC part must
    // still parse.
    Bytes fec = { 0x00, 0x07, 0x02, 0x00, 0x02, 0x80, 0x01, 0x03, 0x02, 0x03, 'a', 'b', 'c', 0x02, 'd', 'e' };
    std::optional<UdptlPacket> packet = decode_udptl(fec);
    ASSERT_TRUE(packet);
    EXPECT_TRUE(packet->forward_error_correction);
    EXPECT_EQ(packet->primary, (Bytes { 0x00, 0x02 }));
    // Dropping the last octet leaves "de" one short, so the whole datagram is refused.
    fec.pop_back();
    EXPECT_FALSE(decode_udptl(fec));
}

struct Malformed {
    const char* why;
    Bytes datagram;
};

TEST(Udptl, RefusesEveryDatagramThatDoesNotHoldTogether)
{
    // Each case breaks exactly one rule. Lengths must use the shortest form (0x80 0x01 for 1 is
    // refused), the fragmented form 0xC1 is refused, a count of 17 secondaries is refused, and
    // nothing may follow the last field.
    const Malformed cases[] = {
        { "empty", {} },
        { "sequence number only", { 0x00, 0x01 } },
        { "primary longer than the datagram", { 0x00, 0x01, 0x05, 0x01, 0x02 } },
        { "empty primary", { 0x00, 0x01, 0x00, 0x00, 0x00 } },
        { "no recovery choice", { 0x00, 0x01, 0x01, 0xAA } },
        { "unknown recovery choice", { 0x00, 0x01, 0x01, 0xAA, 0x40, 0x00 } },
        { "secondary missing", { 0x00, 0x01, 0x01, 0xAA, 0x00, 0x02, 0x01, 0xBB } },
        { "secondary cut short", { 0x00, 0x01, 0x01, 0xAA, 0x00, 0x01, 0x03, 0xBB } },
        { "too many secondaries", { 0x00, 0x01, 0x01, 0xAA, 0x00, 0x11 } },
        { "two-octet length cut off", { 0x00, 0x01, 0x80 } },
        { "two-octet form of a short length", { 0x00, 0x01, 0x80, 0x01, 0xAA, 0x00, 0x00 } },
        { "fragmented length", { 0x00, 0x01, 0xC1, 0xAA, 0x00, 0x00 } },
        { "bytes after the last field", { 0x00, 0x01, 0x01, 0xAA, 0x00, 0x00, 0x00 } },
        { "FEC without its data count", { 0x00, 0x01, 0x01, 0xAA, 0x80, 0x01, 0x03 } },
    };
    for (const Malformed& c : cases)
        EXPECT_FALSE(decode_udptl(c.datagram)) << c.why;
    // Size alone is enough for refusal here, whatever the zero bytes would parse as.
    EXPECT_FALSE(decode_udptl(Bytes(MAX_UDPTL_DATAGRAM + 1, 0))) << "oversized";
}

TEST(Udptl, EncoderRefusesWhatItCouldNotSendWhole)
{
    UdptlPacket packet;
    EXPECT_FALSE(encode_udptl(packet)) << "empty primary";
    // A primary of MAX_UDPTL_DATAGRAM octets can't fit once the sequence number, length and
    // recovery fields are added.
    packet.primary.assign(MAX_UDPTL_DATAGRAM, 1);
    EXPECT_FALSE(encode_udptl(packet)) << "larger than a datagram";
    packet.primary = { 1 };
    packet.secondaries = { Bytes {} };
    EXPECT_FALSE(encode_udptl(packet)) << "empty secondary";
}

TEST(Udptl, SenderNumbersFromZeroAndDropsOldSecondariesToFitADatagram)
{
    // Redundancy 3: datagram i carries IFPs i-1, i-2, i-3 as secondaries, newest first, fewer at
    // the start.
    UdptlSender sender(3);
    for (std::uint8_t i = 0; i < 5; ++i) {
        Bytes ifp = { i };
        std::optional<UdptlPacket> packet = decode_udptl(*sender.next_datagram(ifp));
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->seq, i);
        ASSERT_EQ(packet->secondaries.size(), std::min<std::size_t>(i, 3));
        for (std::size_t k = 0; k < packet->secondaries.size(); ++k)
            EXPECT_EQ(packet->secondaries[k], Bytes { static_cast<std::uint8_t>(i - 1 - k) });
    }
    // With 600-octet IFPs the third datagram has room for its primary and one secondary, so the
    // oldest (the 1s) is dropped and the 2s kept.
    UdptlSender big(3);
    big.next_datagram(Bytes(600, 1));
    big.next_datagram(Bytes(600, 2));
    std::optional<UdptlPacket> packet = decode_udptl(*big.next_datagram(Bytes(600, 3)));
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->secondaries.size(), 1u) << "two 600-octet packets fit in 1400, three do not";
    EXPECT_EQ(packet->secondaries[0], Bytes(600, 2));
    EXPECT_FALSE(big.next_datagram(Bytes {})) << "nothing to send";
}

// Sends `count` IFP packets through a sender, delivers the datagrams in
// `order` (indices; missing ones are lost) and lists what comes out.
std::vector<std::uint16_t> through(int redundancy, std::uint16_t first_seq_offset, const std::vector<int>& order,
                                   int count)
{
    UdptlSender sender(redundancy);
    std::vector<Bytes> datagrams;
    for (int i = 0; i < count; ++i)
        datagrams.push_back(*sender.next_datagram(Bytes { static_cast<std::uint8_t>(i + 1) }));
    UdptlReceiver receiver;
    std::vector<std::uint16_t> out;
    for (int index : order) {
        std::optional<UdptlPacket> packet = decode_udptl(datagrams[static_cast<std::size_t>(index)]);
        // The offset is applied after decoding, so wrapping numbers can be tested without changing
        // the sender, which starts at zero.
        packet->seq = static_cast<std::uint16_t>(packet->seq + first_seq_offset);
        for (const auto& delivered : receiver.accept(*packet)) {
            // Checks that a recovered secondary is delivered under the number it belongs to, not
            // merely that some packet arrived.
            EXPECT_EQ(delivered.ifp[0], static_cast<std::uint8_t>(delivered.seq - first_seq_offset + 1));
            out.push_back(static_cast<std::uint16_t>(delivered.seq - first_seq_offset));
        }
    }
    return out;
}

TEST(Udptl, ReceiverRecoversLostAndLatePacketsFromSecondaries)
{
    using Seqs = std::vector<std::uint16_t>;
    EXPECT_EQ(through(3, 0, { 0, 1, 2, 3, 4 }, 5), (Seqs { 0, 1, 2, 3, 4 }));
    // Datagram 3 carries 2, 1 and 0 as secondaries, so 1 and 2 are delivered, in order, before 3.
    EXPECT_EQ(through(3, 0, { 0, 3, 4 }, 5), (Seqs { 0, 1, 2, 3, 4 })) << "two lost";
    EXPECT_EQ(through(3, 0, { 1, 0, 2 }, 3), (Seqs { 0, 1, 2 })) << "swapped: the late one is a repeat";
    EXPECT_EQ(through(3, 0, { 0, 0, 1, 1 }, 2), (Seqs { 0, 1 })) << "repeats";
    // Redundancy 1: datagram 3 carries only 2, so 1 is never recovered, and datagram 2 arriving
    // afterwards is a repeat.
    EXPECT_EQ(through(1, 0, { 0, 3, 2 }, 4), (Seqs { 0, 2, 3 })) << "beyond redundancy: a gap, the late one dropped";
    EXPECT_EQ(through(0, 0, { 1, 2 }, 3), (Seqs { 1, 2 })) << "no redundancy";
    // The numbers run 65534, 65535, 0, 1; datagram 2 (seq 0) restores 65535 from its secondaries
    // despite the wrap.
    EXPECT_EQ(through(3, 65534, { 0, 2, 3 }, 4), (Seqs { 0, 1, 2, 3 })) << "across the wrap of the numbers";
    // A receiver with no history still takes secondaries older than the first primary it sees.
    EXPECT_EQ(through(3, 0, { 2 }, 3), (Seqs { 0, 1, 2 })) << "the first packets of the call lost";
}

// A datagram with the peer's address but a number far from the call's (one
// an attacker spoofed) must not make the genuine packets after it count as
// old; a peer that really moved on is followed after a short consistent run.
TEST(Udptl, ReceiverKeepsToItsWindowAndResynchronisesOnlyOnAConsistentRun)
{
    // Each packet has a primary and no secondaries, so only primaries can be delivered and nothing
    // is recovered.
    auto packet = [](std::uint16_t seq) {
        UdptlPacket p;
        p.seq = seq;
        p.primary = { static_cast<std::uint8_t>(seq & 0xFF), static_cast<std::uint8_t>(seq >> 8) };
        return p;
    };
    auto feed = [&](UdptlReceiver& receiver, const std::vector<std::uint16_t>& seqs) {
        std::vector<std::uint16_t> out;
        for (std::uint16_t seq : seqs)
            for (const auto& delivered : receiver.accept(packet(seq)))
                out.push_back(delivered.seq);
        return out;
    };
    using Seqs = std::vector<std::uint16_t>;
    struct Case {
        const char* what;
        Seqs in;
        Seqs out;
    };
    // Traced: numbers far from the window are dropped (0, 1, 2 after 5000; 100 to 102 after 500;
    // 1000 to 1002 after 1), and delivery resumes at the next number in the run. The repeated 1001
    // is not delivered, yet 1003 still is. Scattered far numbers (9000, 20000, 40000) never
    // resume. A jump of 60 is within the window.
    const Case cases[] = {
        { "one spoofed packet far ahead", { 0, 1, 30000, 2, 3, 4 }, { 0, 1, 2, 3, 4 } },
        { "spoofed packets far ahead, not in a run", { 0, 1, 9000, 2, 20000, 3, 40000, 4 }, { 0, 1, 2, 3, 4 } },
        { "a spoofed first packet", { 5000, 0, 1, 2, 3, 4, 5 }, { 5000, 3, 4, 5 } },
        { "a gap the window explains", { 0, 60, 61 }, { 0, 60, 61 } },
        { "a peer that moved on", { 0, 1, 1000, 1001, 1001, 1002, 1003, 1004 }, { 0, 1, 1003, 1004 } },
        { "far behind, then a consistent run", { 500, 100, 101, 102, 103, 104 }, { 500, 103, 104 } },
    };
    for (const Case& c : cases) {
        // A fresh receiver for each case, so no window carries over between cases.
        UdptlReceiver receiver;
        EXPECT_EQ(feed(receiver, c.in), c.out) << c.what;
    }
}

} // namespace
