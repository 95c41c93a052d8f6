/*
 * Reads a queued event's control file through raw descriptors. read_fully gathers fixed-size
 * blocks across short and interrupted reads. The header is always read from offset 0, and file
 * transfer records are read one after another from wherever the descriptor stands.
 */
#include "control_reader.h"

#include <cerrno>
#include <unistd.h>

OpenedFile::~OpenedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ssize_t read_fully(int fd, std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::read(fd, data + done, size - done);
        // An interrupted read is retried; end of file stops early and the short count is returned.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

std::optional<ControlFileHeader> read_control_header(int fd)
{
    HeaderBytes bytes {};
    if (!seek_to(fd, 0) || read_fully(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return std::nullopt;
    return decode_header(bytes);
}

bool seek_to(int fd, off_t offset)
{
    return ::lseek(fd, offset, SEEK_SET) == offset;
}

RecordRead read_file_record(int fd, FileTransferRecord& record)
{
    RecordBytes bytes {};
    ssize_t got = read_fully(fd, bytes.data(), bytes.size());
    if (got < 0)
        return RecordRead::failed;
    if (got < static_cast<ssize_t>(bytes.size()))
        return RecordRead::ended;
    // record is left as it was unless a whole record was read.
    record = decode_record(bytes);
    return RecordRead::complete;
}
