// The SDP of SIP calls: what we offer and answer, and what we take from the
// far end's SDP (read by sofia-sip's parser) - including SDP that tries to
// point our media elsewhere or is not SDP at all.
#include "session_description.h"

#include <gtest/gtest.h>

namespace {

// The error text is dropped; an empty optional means read_sdp refused the text.
std::optional<SessionDescription> read(const std::string& text, bool prefer_t38 = false)
{
    std::string error;
    return read_sdp(text.data(), text.size(), prefer_t38, error);
}

// Session-level lines with a connection line at 192.0.2.5. Most cases append only their m= lines,
// so their media use this address.
const std::string HEAD = "v=0\r\no=- 1 1 IN IP4 192.0.2.5\r\ns=-\r\nc=IN IP4 192.0.2.5\r\nt=0 0\r\n";

TEST(SessionDescription, OurOffersReadBackAsWritten)
{
    SessionDescription audio;
    audio.address = "192.0.2.1";
    audio.port = 40000;
    audio.pcmu = audio.pcma = true;
    std::string text = write_sdp(audio, 7, 1);
    // Both G.711 codecs are offered as 0 then 8. Reading the offer back picks SDP_PCMU, the first
    // one listed.
    EXPECT_NE(text.find("m=audio 40000 RTP/AVP 0 8\r\n"), std::string::npos) << text;
    auto back = read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, MediaKind::audio);
    EXPECT_EQ(back->address, "192.0.2.1");
    EXPECT_EQ(back->port, 40000);
    EXPECT_TRUE(back->pcmu && back->pcma);
    EXPECT_EQ(back->payload, SDP_PCMU);

    SessionDescription t38;
    t38.kind = MediaKind::t38;
    t38.address = "2001:db8::1";
    t38.ipv6 = true;
    t38.port = 40002;
    // With ipv6 set, the connection line is written as "IN IP6".
    text = write_sdp(t38, 7, 2);
    // The buffer and datagram limits are checked only for presence, not for their values.
    for (const char* line : { "m=image 40002 udptl t38", "a=T38FaxVersion:0", "a=T38MaxBitRate:14400",
                              "a=T38FaxRateManagement:transferredTCF", "a=T38FaxMaxBuffer:", "a=T38FaxMaxDatagram:",
                              "a=T38FaxUdpEC:t38UDPRedundancy", "c=IN IP6 2001:db8::1" })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    back = read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, MediaKind::t38);
    EXPECT_TRUE(back->ipv6);
    EXPECT_EQ(back->port, 40002);
}

TEST(SessionDescription, FarEndsSdpIsTakenOnlyWhereItMakesSense)
{
    struct Case {
        const char* name;
        std::string text;
        bool prefer_t38;
        bool usable;
        MediaKind kind;
        int payload;
    };
    // The payload follows the far end's order: "8 0" gives PCMA. prefer_t38 picks the image stream
    // when one exists; without it, the audio beside T.38 is taken. Refused cases include port 0,
    // no G.711, a non-T.38 image, host names, multicast, a missing connection line, non-SDP bytes,
    // control characters and 20000 extra octets.
    const Case cases[] = {
        { "PCMA preferred", HEAD + "m=audio 5004 RTP/AVP 8 0\r\n", false, true, MediaKind::audio, SDP_PCMA },
        { "PCMU only", HEAD + "m=audio 5004 RTP/AVP 0 101\r\na=rtpmap:101 telephone-event/8000\r\n", false, true,
          MediaKind::audio, SDP_PCMU },
        { "no G.711", HEAD + "m=audio 5004 RTP/AVP 18 9\r\n", false, false, MediaKind::audio, 0 },
        { "rejected audio", HEAD + "m=audio 0 RTP/AVP 0\r\n", false, false, MediaKind::audio, 0 },
        { "T.38 wanted", HEAD + "m=audio 5004 RTP/AVP 0\r\nm=image 5006 udptl t38\r\n", true, true, MediaKind::t38, 0 },
        { "audio wanted beside T.38", HEAD + "m=audio 5004 RTP/AVP 0\r\nm=image 5006 udptl t38\r\n", false, true,
          MediaKind::audio, SDP_PCMU },
        { "image that is not T.38", HEAD + "m=image 5006 udptl jpeg\r\n", true, false, MediaKind::t38, 0 },
        { "host name, not an address", "v=0\r\no=- 1 1 IN IP4 h\r\ns=-\r\nc=IN IP4 evil.example\r\nt=0 0\r\nm=audio 5004 RTP/AVP 0\r\n",
          false, false, MediaKind::audio, 0 },
        { "multicast", "v=0\r\no=- 1 1 IN IP4 h\r\ns=-\r\nc=IN IP4 224.2.1.1/127\r\nt=0 0\r\nm=audio 5004 RTP/AVP 0\r\n",
          false, false, MediaKind::audio, 0 },
        { "no connection line", "v=0\r\no=- 1 1 IN IP4 h\r\ns=-\r\nt=0 0\r\nm=audio 5004 RTP/AVP 0\r\n", false, false,
          MediaKind::audio, 0 },
        { "not SDP", "\x01\x02garbage\r\n\r\n", false, false, MediaKind::audio, 0 },
        { "control characters", HEAD + "m=audio 5004 RTP/AVP 0\x1b[2J\r\n", false, false, MediaKind::audio, 0 },
        { "huge", HEAD + std::string(20000, 'a'), false, false, MediaKind::audio, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = read(c.text, c.prefer_t38);
        // ASSERT, so the first case whose usability is wrong ends the test. The payload is
        // compared only for audio cases.
        ASSERT_EQ(got.has_value(), c.usable);
        if (!got)
            continue;
        EXPECT_EQ(got->kind, c.kind);
        if (c.kind == MediaKind::audio) {
            EXPECT_EQ(got->payload, c.payload);
        }
    }
}

TEST(SessionDescription, T38AttributesAreReadWithinLimits)
{
    auto got = read(HEAD + "m=image 5006 udptl t38\r\na=T38FaxVersion:0\r\na=T38MaxBitRate:9600\r\n"
                           "a=T38FaxRateManagement:localTCF\r\na=T38FaxMaxBuffer:262\r\na=T38FaxMaxDatagram:99999999\r\n"
                           "a=T38FaxUdpEC:t38UDPFEC\r\n", true);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->t38.max_bit_rate, 9600);
    // localTCF gives transferred_tcf false, and t38UDPFEC gives redundancy false.
    EXPECT_FALSE(got->t38.transferred_tcf);
    EXPECT_EQ(got->t38.max_buffer, 262);
    // A 99999999-octet limit is not taken; the default of 400 is used instead.
    EXPECT_EQ(got->t38.max_datagram, 400) << "an absurd datagram size falls back to the default";
    EXPECT_FALSE(got->t38.redundancy);
}

} // namespace
