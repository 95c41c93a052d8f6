#include "events.h"

#include <algorithm>
#include <unistd.h>

std::string read_descriptor(int fd)
{
    std::string bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

QueuedEvent decode_event(std::uint16_t handle, const std::string& bytes)
{
    std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    raw.resize(std::max(raw.size(), CONTROL_HEADER_SIZE));
    ControlFile file = *ControlFile::from_bytes(std::move(raw));
    QueuedEvent event;
    event.handle = handle;
    event.header = file.header();
    if (event.header.record_offset <= bytes.size()) {
        std::span<const std::uint8_t> cover = file.cover_bytes();
        event.cover_text.assign(cover.begin(), cover.end());
    }
    event.records = file.records();
    return event;
}
