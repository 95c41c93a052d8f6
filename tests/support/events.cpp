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
    QueuedEvent event;
    event.handle = handle;
    HeaderBytes header {};
    std::copy_n(bytes.begin(), std::min(bytes.size(), CONTROL_HEADER_SIZE), header.begin());
    event.header = decode_header(header);
    std::size_t offset = event.header.record_offset;
    if (offset > CONTROL_HEADER_SIZE && offset <= bytes.size())
        event.cover_text = bytes.substr(CONTROL_HEADER_SIZE, offset - CONTROL_HEADER_SIZE);
    for (std::size_t i = 0; i < event.header.file_count && offset + (i + 1) * FILE_RECORD_SIZE <= bytes.size(); ++i) {
        RecordBytes record {};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset + i * FILE_RECORD_SIZE), FILE_RECORD_SIZE,
                    record.begin());
        event.records.push_back(decode_record(record));
    }
    return event;
}
