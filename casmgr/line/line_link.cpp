#include "line_link.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LineLink::LineLink(int fd)
    : m_fd(fd)
{
}

LineLink::~LineLink()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LineLink::send(FrameType type, std::span<const std::uint8_t> payload)
{
    if (payload.size() > 0xFFFF)
        return false;
    std::vector<std::uint8_t> bytes(FRAME_HEADER_SIZE + payload.size());
    bytes[0] = static_cast<std::uint8_t>(type);
    bytes[1] = 0;
    bytes[2] = static_cast<std::uint8_t>(payload.size() & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(payload.size() >> 8);
    std::copy(payload.begin(), payload.end(), bytes.begin() + FRAME_HEADER_SIZE);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out { m_fd, POLLOUT, 0 };
            ::poll(&out, 1, 1000);
            continue;
        }
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool LineLink::send_text(FrameType type, const std::string& text)
{
    return send(type, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool LineLink::send_audio(const AudioFrame& samples, bool session_ended)
{
    std::array<std::uint8_t, AUDIO_PAYLOAD_SIZE> payload;
    payload[0] = session_ended ? AUDIO_SESSION_ENDED : 0;
    for (int i = 0; i < AUDIO_FRAME_SAMPLES; ++i) {
        auto sample = static_cast<std::uint16_t>(samples[static_cast<std::size_t>(i)]);
        payload[1 + 2 * i] = static_cast<std::uint8_t>(sample & 0xFF);
        payload[2 + 2 * i] = static_cast<std::uint8_t>(sample >> 8);
    }
    return send(FrameType::audio, payload);
}

bool LineLink::frame_ready(Frame& frame)
{
    std::size_t available = m_buffer.size() - m_start;
    if (available < FRAME_HEADER_SIZE)
        return false;
    const std::uint8_t* head = m_buffer.data() + m_start;
    std::size_t length = head[2] | (static_cast<std::size_t>(head[3]) << 8);
    if (available < FRAME_HEADER_SIZE + length)
        return false;
    frame.type = static_cast<FrameType>(head[0]);
    frame.payload.assign(head + FRAME_HEADER_SIZE, head + FRAME_HEADER_SIZE + length);
    m_start += FRAME_HEADER_SIZE + length;
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    return true;
}

ReadStatus LineLink::read(Frame& frame, int timeout_ms)
{
    while (!frame_ready(frame)) {
        if (m_start > 0) {
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
            m_start = 0;
        }
        std::uint8_t chunk[8192];
        // Most reads find data waiting: try first, wait only when there is none.
        ssize_t got = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            m_buffer.insert(m_buffer.end(), chunk, chunk + got);
            continue;
        }
        if (got == 0)
            return ReadStatus::closed;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return ReadStatus::closed;
        pollfd in { m_fd, POLLIN, 0 };
        int ready = ::poll(&in, 1, timeout_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return ReadStatus::timeout;
        if (ready < 0)
            return ReadStatus::closed;
        ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return ReadStatus::closed;
        m_buffer.insert(m_buffer.end(), chunk, chunk + n);
    }
    return ReadStatus::frame;
}

void decode_audio(const std::vector<std::uint8_t>& payload, AudioFrame& samples, bool& session_ended)
{
    session_ended = !payload.empty() && (payload[0] & AUDIO_SESSION_ENDED);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::size_t at = 1 + 2 * i;
        samples[i] = at + 1 < payload.size() ? static_cast<std::int16_t>(payload[at] | (payload[at + 1] << 8)) : 0;
    }
}

std::string payload_text(std::span<const std::uint8_t> payload)
{
    return std::string(payload.begin(), payload.end());
}
