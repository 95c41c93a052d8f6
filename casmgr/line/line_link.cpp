/*
 * Frames a byte stream socket into typed messages and reads them back, with the helpers that pack
 * audio and clean up what a peer sends. A frame is a type byte, a zero byte and a little-endian
 * 16-bit payload length, followed by the payload. LineLink owns a non-blocking descriptor. Its
 * send and read loop over short polls up to a deadline and check cancelled() between them. read
 * keeps a buffer of received bytes and hands out one decoded frame per call. take_call_info,
 * peer_text and safe_received_name bound and filter peer text before any of it is stored.
 */
#include "line_link.h"

#include "printable.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds to the deadline, never below 0.
int left_until(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

} // namespace

// Takes over fd, which the destructor closes. A negative fd is kept as it is. The socket is made
// non-blocking so that send and read can wait with poll under their own deadlines. If F_GETFL
// fails, the flags are left as they were.
LineLink::LineLink(int fd)
    : m_fd(fd)
{
    if (m_fd >= 0) {
        int flags = ::fcntl(m_fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    }
}

LineLink::~LineLink()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LineLink::send(FrameType type, std::span<const std::uint8_t> payload, int timeout_ms)
{
    // The length field has 16 bits, so a payload over 65535 bytes cannot be framed and is refused
    // before any byte is written.
    if (payload.size() > 0xFFFF)
        return false;
    std::vector<std::uint8_t> bytes(FRAME_HEADER_SIZE + payload.size());
    bytes[0] = static_cast<std::uint8_t>(type);
    bytes[1] = 0;
    // Length little-endian: a 300-byte payload (0x012C) gives 0x2C in byte 2 and 0x01 in byte 3.
    bytes[2] = static_cast<std::uint8_t>(payload.size() & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(payload.size() >> 8);
    std::copy(payload.begin(), payload.end(), bytes.begin() + FRAME_HEADER_SIZE);
    // A timeout_ms of 0 still makes at least one attempt, because the deadline is only checked
    // after a send would block.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE, so the failure comes back here as
        // an error.
        ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        int left = left_until(deadline);
        // Waits in slices of at most LINK_CHECK_MS, so a cancellation is seen even while the peer
        // is not reading.
        if (left == 0 || cancelled())
            return false;
        pollfd out { m_fd, POLLOUT, 0 };
        ::poll(&out, 1, std::min(left, LINK_CHECK_MS));
    }
    return true;
}

bool LineLink::send_text(FrameType type, const std::string& text, int timeout_ms)
{
    return send(type, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), timeout_ms);
}

bool LineLink::send_audio(const AudioFrame& samples, bool session_ended)
{
    std::array<std::uint8_t, AUDIO_PAYLOAD_SIZE> payload;
    // Payload: a flags byte, then each sample as 16-bit two's complement, little-endian, so -2
    // goes out as 0xFE 0xFF.
    payload[0] = session_ended ? AUDIO_SESSION_ENDED : 0;
    for (int i = 0; i < AUDIO_FRAME_SAMPLES; ++i) {
        auto sample = static_cast<std::uint16_t>(samples[static_cast<std::size_t>(i)]);
        payload[1 + 2 * i] = static_cast<std::uint8_t>(sample & 0xFF);
        payload[2 + 2 * i] = static_cast<std::uint8_t>(sample >> 8);
    }
    return send(FrameType::audio, payload);
}

// Returns 0 and leaves frame untouched while the header or the payload is still incomplete.
// Otherwise it fills frame and returns the number of bytes used. Byte 1 is not looked at.
std::size_t decode_frame(std::span<const std::uint8_t> bytes, Frame& frame)
{
    if (bytes.size() < FRAME_HEADER_SIZE)
        return 0;
    std::size_t length = bytes[2] | (static_cast<std::size_t>(bytes[3]) << 8);
    // bytes holds at least the header at this point, so the subtraction cannot wrap.
    if (bytes.size() - FRAME_HEADER_SIZE < length)
        return 0;
    frame.type = static_cast<FrameType>(bytes[0]);
    frame.payload.assign(bytes.begin() + FRAME_HEADER_SIZE,
                         bytes.begin() + static_cast<std::ptrdiff_t>(FRAME_HEADER_SIZE + length));
    return FRAME_HEADER_SIZE + length;
}

// A whole frame already in the buffer is returned before the socket is touched. With timeout_ms 0,
// read takes in what has arrived and returns timeout without waiting. A peer close, a hard error,
// cancelled() or a failed poll all give closed.
ReadStatus LineLink::read(Frame& frame, int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        std::size_t used = decode_frame(std::span(m_buffer).subspan(m_start), frame);
        if (used > 0) {
            m_start += used;
            if (m_start == m_buffer.size()) {
                m_buffer.clear();
                m_start = 0;
            }
            return ReadStatus::frame;
        }
        // Bytes of frames already returned are dropped before more are read, so the buffer starts
        // at the unfinished frame.
        if (m_start > 0) {
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
            m_start = 0;
        }
        // A frame is at most 64 KiB, so the buffer never holds more than one
        // frame and one read.
        std::uint8_t chunk[8192];
        ssize_t got = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            m_buffer.insert(m_buffer.end(), chunk, chunk + got);
            continue;
        }
        if (got == 0)
            return ReadStatus::closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return ReadStatus::closed;
        if (cancelled())
            return ReadStatus::closed;
        int left = left_until(deadline);
        if (left == 0)
            return ReadStatus::timeout;
        pollfd in { m_fd, POLLIN, 0 };
        if (::poll(&in, 1, std::min(left, LINK_CHECK_MS)) < 0 && errno != EINTR)
            return ReadStatus::closed;
    }
}

void decode_audio(const std::vector<std::uint8_t>& payload, AudioFrame& samples, bool& session_ended)
{
    // An empty payload means the session has not ended.
    session_ended = !payload.empty() && (payload[0] & AUDIO_SESSION_ENDED);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::size_t at = 1 + 2 * i;
        // Sample i needs bytes 1+2i and 2+2i. A 5-byte payload fills samples 0 and 1 and sets the
        // rest to 0 instead of reading past its end.
        samples[i] = at + 1 < payload.size() ? static_cast<std::int16_t>(payload[at] | (payload[at + 1] << 8)) : 0;
    }
}

namespace {

std::string_view as_text(std::span<const std::uint8_t> payload, std::size_t limit)
{
    return std::string_view(reinterpret_cast<const char*>(payload.data()), std::min(payload.size(), limit));
}

// Cut to `limit` bytes without leaving half a UTF-8 character at the end.
std::string cut(std::string text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // text[end] is the first byte dropped. While it is a continuation byte (10xxxxxx), the cut
    // moves back. "abé" (4 bytes) with limit 3 gives "ab".
    while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

} // namespace

std::string peer_text(std::span<const std::uint8_t> payload, std::size_t limit)
{
    // Only the first limit bytes are read, and the cut afterwards keeps the result within limit
    // bytes whatever printable_text returns.
    return cut(printable_text(as_text(payload, limit)), limit);
}

// Called once per frame during call setup. A hang_up, or more than MAX_INFO_FRAMES frames, refuses
// the call. Frames that are not info, or that have an empty payload, are counted and otherwise
// skipped. The first payload byte picks the field, and unknown kinds are skipped. A call_kind ends
// the exchange, and an empty kind refuses the call.
InfoStep take_call_info(const Frame& frame, CallInfo& info)
{
    if (frame.type == FrameType::hang_up || ++info.frames > MAX_INFO_FRAMES)
        return InfoStep::refused;
    if (frame.type != FrameType::info || frame.payload.empty())
        return InfoStep::more;
    // The payload is not empty here, so subspan(1) stays in range.
    std::span<const std::uint8_t> text = std::span(frame.payload).subspan(1);
    switch (static_cast<InfoKind>(frame.payload[0])) {
    case InfoKind::cover_text:
        // A page of the fax (it may be drawn in code page 437), not a line of
        // text: the tools that show it clean it.
        info.cover_text.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), MAX_COVER_TEXT)));
        break;
    case InfoKind::sender_name: info.sender_name = peer_text(text, MAX_SENDER_NAME); break;
    case InfoKind::media_port: info.media_port = peer_text(text, 8); break;
    case InfoKind::call_kind:
        info.kind = peer_text(text, 16);
        return info.kind.empty() ? InfoStep::refused : InfoStep::complete;
    }
    return InfoStep::more;
}

// Keeps only the last path part after / or \, and turns every byte outside letters, digits and
// ._-+=,@ into _. Leading dots and dashes also become _. A name left with nothing but _ gives an
// empty string, as does an empty name.
std::string safe_received_name(std::string_view name)
{
    std::size_t slash = name.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    std::string safe;
    for (char c : base) {
        bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || std::string_view("._-+=,@").find(c) != std::string_view::npos;
        safe += kept ? c : '_';
    }
    // Nothing hidden, nothing that reads as an option, nothing the store
    // takes for its own temporary file.
    for (char& c : safe) {
        // "..-a.tif" becomes "___a.tif". The loop stops at the first other character.
        if (c != '.' && c != '-')
            break;
        c = '_';
    }
    if (safe.find_first_not_of('_') == std::string::npos)
        return {};
    constexpr std::size_t MAX_NAME = 64;
    if (safe.size() > MAX_NAME) {
        std::size_t dot = safe.rfind('.');
        // An extension of up to 9 bytes, dot included, survives the cut: a 70-byte name ending in
        // .tif keeps its first 60 bytes plus .tif.
        std::string extension = dot != std::string::npos && safe.size() - dot <= 9 ? safe.substr(dot) : "";
        safe = safe.substr(0, MAX_NAME - extension.size()) + extension;
    }
    return safe;
}
