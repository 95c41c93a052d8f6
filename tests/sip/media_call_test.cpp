// The media of SIP calls between two CallMedia on loopback, in real time:
// faxes over G.711 (PCMU, PCMA) arrive pixel for pixel, and the RTP itself
// is read back by our decoder and checked against what the sender put out.
#include "media_test_calls.h"

#include "line_errors.h"

#include <gtest/gtest.h>

namespace {

struct CodecCase {
    const char* name;
    int payload_type;
};

class G711Call : public MediaCalls, public testing::WithParamInterface<CodecCase> {};

TEST_P(G711Call, TwoFinePagesArrivePixelForPixel)
{
    make_fax_tiff(m_pages / "sent.tif", 2, true);
    MediaSettings settings;
    settings.detect_fax_tones = false;
    open_pair(settings, settings);
    CallResult result = run_audio_call(GetParam().payload_type, m_pages / "sent.tif", {});

    EXPECT_EQ(result.caller.cas_error, line_error::NONE) << result.caller.reason;
    EXPECT_EQ(result.answerer.cas_error, line_error::NONE) << result.answerer.reason;
    EXPECT_EQ(result.caller.pages, 2);
    EXPECT_TRUE(result.caller.sent_pages);
    EXPECT_EQ(result.caller.bit_rate, 14400);
    EXPECT_EQ(result.caller.remote_ident, "MEDIA ANSWER");
    EXPECT_EQ(result.answerer.remote_ident, "MEDIA CALL");
    EXPECT_FALSE(m_caller->counts().switched_to_t38);
    EXPECT_GT(m_caller->counts().rtp_received, 100);
    EXPECT_EQ(m_caller->counts().rtp_malformed, 0);
    expect_pages_equal(result.answerer.received_file, m_pages / "sent.tif", 2);
}

INSTANTIATE_TEST_SUITE_P(Codec, G711Call,
                         testing::Values(CodecCase { "pcmu", PAYLOAD_PCMU }, CodecCase { "pcma", PAYLOAD_PCMA }),
                         [](const testing::TestParamInfo<CodecCase>& info) { return std::string(info.param.name); });

} // namespace
