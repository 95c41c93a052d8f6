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
#pragma once

#include "fax_endpoint.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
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
};

enum class FilePart : std::uint8_t {
    begin = 1,
    data = 2,
    end = 3,
};

enum class InfoKind : std::uint8_t {
    cover_text = 1,
    sender_name = 2,
    call_kind = 3,  // text "fax" or "files"; the last info before the call proper
};

struct Frame {
    FrameType type = FrameType::hang_up;
    std::vector<std::uint8_t> payload;
};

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

// Owns the socket; one call each.
class LineLink {
public:
    explicit LineLink(int fd);
    ~LineLink();
    LineLink(const LineLink&) = delete;
    LineLink& operator=(const LineLink&) = delete;

    int fd() const { return m_fd; }
    bool send(FrameType type, std::span<const std::uint8_t> payload = {});
    bool send_text(FrameType type, const std::string& text);
    bool send_audio(const AudioFrame& samples, bool session_ended);
    // Waits up to timeout_ms (negative: for ever) for the next frame.
    ReadStatus read(Frame& frame, int timeout_ms);

private:
    bool frame_ready(Frame& frame);

    int m_fd;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_start = 0;
};

// Audio payload helpers.
// A short payload leaves the rest of the frame silent.
void decode_audio(const std::vector<std::uint8_t>& payload, AudioFrame& samples, bool& session_ended);
std::string payload_text(std::span<const std::uint8_t> payload);
