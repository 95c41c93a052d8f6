// The wire between two boards: a Unix stream socket carrying framed call
// signalling and 8 kHz audio blocks. Frame layout: 0 type, 1 zero, 2 payload
// length (16-bit little-endian), payload.
//
// A call: the caller sends `setup` (its own number); the called board answers
// `ringing` or `busy`. The caller, standing in for the exchange, sends `ring`
// once per ring period until the called board sends `answer` or the caller
// gives up. After `answer` the caller sends `info` frames (cover text, sender
// name) and then the call kind. A fax call: both ends exchange `audio` frames
// in lock-step, one block each way per step; `hang_up` or the end of the
// stream ends the call. A file transfer: the caller sends each file as `file`
// frames (begin with the name, data, end) and then `files_done`; the called
// board answers `files_done` once every file is stored, and both hang up.
//
// Between managers on different hosts the same frames run over TCP to the
// peer's port from the dial plan. A T.38 call (kind "t38", after the caller's
// UDP port in a `media_port` info) carries no audio: the T.38 packets go as
// UDPTL over UDP between the caller's port and the called board's port, and
// each end sends a `tick` frame per step of the call instead, which paces the
// two ends against each other when calls run faster than real time and says
// when an end's session has ended.
#pragma once

#include "fax_endpoint.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class FrameType : std::uint8_t {
    setup = 1,    // payload: the caller's number
    ringing = 2,
    busy = 3,
    ring = 4,
    answer = 5,
    audio = 6,    // payload: 1 flag byte (bit 0: this end's fax session has ended), then
                  // AUDIO_FRAME_BLOCKS blocks of 160 samples (16-bit LE)
    info = 7,     // payload: 1 kind byte (InfoKind), text
    hang_up = 8,
    file = 9,     // payload: 1 part byte (FilePart), then the name (begin) or bytes (data)
    files_done = 10,
    tick = 11,    // T.38 calls: payload 1 flag byte as for audio; one per step of the call
};

enum class FilePart : std::uint8_t {
    begin = 1,
    data = 2,
    end = 3,
};

enum class InfoKind : std::uint8_t {
    cover_text = 1,
    sender_name = 2,
    call_kind = 3,  // text "fax", "t38", "t38-rt" or "files"; the last info before the call proper
    media_port = 4, // T.38 calls: the caller's UDP port, in decimal
};

struct Frame {
    FrameType type = FrameType::hang_up;
    std::vector<std::uint8_t> payload;
};

// T.38 call kinds: the caller runs in the fast mode or in real time, and the
// called board keeps the caller's clock.
constexpr const char* T38_FAST_CALL = "t38";
constexpr const char* T38_REAL_TIME_CALL = "t38-rt";

constexpr std::size_t FRAME_HEADER_SIZE = 4;
// Blocks carried per audio frame: the wire adds this much delay (80 ms each
// way, well inside what T.30 allows for a long-distance line) and saves the
// round trips between the two boards that would otherwise bound the speed.
constexpr int AUDIO_FRAME_BLOCKS = 4;
constexpr int AUDIO_FRAME_SAMPLES = AUDIO_FRAME_BLOCKS * BLOCK_SAMPLES;
constexpr std::size_t AUDIO_PAYLOAD_SIZE = 1 + 2 * AUDIO_FRAME_SAMPLES;
using AudioFrame = std::array<std::int16_t, AUDIO_FRAME_SAMPLES>;
constexpr std::uint8_t AUDIO_SESSION_ENDED = 0x01;

enum class ReadStatus { frame, timeout, closed };

// How long one frame may take to go out, all of it, before the line counts
// as dropped: a far end that stops reading cannot hold the worker.
constexpr int SEND_TIMEOUT_MS = 10000;
// The longest a wait of the link sleeps before it looks at its cancel check
// again (so that a stop or an abort is seen within this time).
constexpr int LINK_CHECK_MS = 50;

// Owns the socket; one call each. The socket is made non-blocking: every
// wait is a poll with a deadline for the whole frame, however the far end
// trickles its bytes.
class LineLink {
public:
    explicit LineLink(int fd);
    ~LineLink();
    LineLink(const LineLink&) = delete;
    LineLink& operator=(const LineLink&) = delete;

    // Every wait of the link ends, as if the line had closed, once this
    // returns true (the worker's stop and abort).
    void set_cancel_check(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

    int fd() const { return m_fd; }
    // Sends one frame within timeout_ms (0: only what the socket takes at
    // once); false when it did not all go out.
    bool send(FrameType type, std::span<const std::uint8_t> payload = {}, int timeout_ms = SEND_TIMEOUT_MS);
    bool send_text(FrameType type, const std::string& text, int timeout_ms = SEND_TIMEOUT_MS);
    bool send_audio(const AudioFrame& samples, bool session_ended);
    // Waits for the next frame; the whole frame must have come within
    // timeout_ms (0: only what is waiting now). Bytes of a frame that did
    // not come in time stay for the next read.
    ReadStatus read(Frame& frame, int timeout_ms);

private:
    bool cancelled() const { return m_cancelled && m_cancelled(); }

    int m_fd;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_start = 0;
    std::function<bool()> m_cancelled;
};

// The frame at the front of `bytes`: the number of bytes it takes (header
// and payload) when all of it is there, else 0.
std::size_t decode_frame(std::span<const std::uint8_t> bytes, Frame& frame);

// Audio payload helpers.
// A short payload leaves the rest of the frame silent.
void decode_audio(const std::vector<std::uint8_t>& payload, AudioFrame& samples, bool& session_ended);

// Text from the far end as it may be stored, logged and shown: printable
// characters only, at most `limit` bytes.
std::string peer_text(std::span<const std::uint8_t> payload, std::size_t limit);

// Limits on what a caller tells before the call proper.
constexpr std::size_t MAX_CALLER_NUMBER = 40;
constexpr std::size_t MAX_SENDER_NAME = 64;
constexpr std::size_t MAX_COVER_TEXT = 60000;
constexpr int MAX_INFO_FRAMES = 16;

// What a caller tells after the answer, before the call proper: info
// frames, the call kind last.
struct CallInfo {
    std::string cover_text;
    std::string sender_name;
    std::string kind;
    std::string media_port;
    int frames = 0;
};
enum class InfoStep { more, complete, refused };
// Takes one frame of that phase: `complete` once the kind has come,
// `refused` for a hang-up, a kind that is not printable or too many frames.
InfoStep take_call_info(const Frame& frame, CallInfo& info);

// The name a transferred file is stored under, from the name the far end
// gave: its last part, printable, and never one that hides (a leading dot),
// reads as an option (a leading dash) or looks like the store's own
// temporary files: those leading characters become '_'. Characters outside
// letters, digits and "._-+=,@" become '_' too; at most 64 bytes with the
// extension kept. Empty when nothing usable is left.
std::string safe_received_name(std::string_view name);
