// libFuzzer harness for what a called board reads from a caller: the byte
// stream cut into frames, the setup's number, the info frames before the
// call proper, file names of a transfer and audio payloads. Whatever comes,
// the frames lie inside the input, every text kept is printable and within
// its limit, and every file name is one the store can use safely.
#include "fuzz_check.h"
#include "line_link.h"
#include "printable.h"

#include <span>

namespace {

void check_name(const std::string& name)
{
    if (name.empty())
        return;
    FUZZ_CHECK(name.size() <= 64);
    FUZZ_CHECK(name.front() != '.' && name.front() != '-');
    FUZZ_CHECK(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
    FUZZ_CHECK(is_printable_text(name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> stream(data, size);
    CallInfo info;
    bool info_done = false;
    Frame frame;
    for (std::size_t at = 0; at < stream.size();) {
        std::size_t used = decode_frame(stream.subspan(at), frame);
        if (used == 0)
            break;
        FUZZ_CHECK(used == FRAME_HEADER_SIZE + frame.payload.size() && used <= stream.size() - at);
        at += used;
        switch (frame.type) {
        case FrameType::setup: {
            std::string number = peer_text(frame.payload, MAX_CALLER_NUMBER);
            FUZZ_CHECK(number.size() <= MAX_CALLER_NUMBER && is_printable_text(number));
            break;
        }
        case FrameType::audio: {
            AudioFrame samples {};
            bool ended = false;
            decode_audio(frame.payload, samples, ended);
            break;
        }
        case FrameType::file:
            if (!frame.payload.empty() && frame.payload[0] == static_cast<std::uint8_t>(FilePart::begin))
                check_name(safe_received_name(
                    std::string_view(reinterpret_cast<const char*>(frame.payload.data()) + 1, frame.payload.size() - 1)));
            break;
        default:
            if (!info_done) {
                InfoStep step = take_call_info(frame, info);
                info_done = step != InfoStep::more;
                FUZZ_CHECK(info.frames <= MAX_INFO_FRAMES + 1);
                FUZZ_CHECK(step != InfoStep::complete || !info.kind.empty());
            }
            break;
        }
    }
    FUZZ_CHECK(is_printable_text(info.sender_name) && info.sender_name.size() <= MAX_SENDER_NAME);
    FUZZ_CHECK(is_printable_text(info.kind) && is_printable_text(info.media_port));
    FUZZ_CHECK(info.cover_text.size() <= MAX_COVER_TEXT);
    return 0;
}
