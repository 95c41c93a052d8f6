// Reading the control file of a queued event from the descriptor that
// cas_open_file hands back: the header, then the file transfer records.
#pragma once

#include "control_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sys/types.h>

// Owns a descriptor from cas_open_file and closes it on every way out.
class OpenedFile {
public:
    explicit OpenedFile(int fd)
        : m_fd(fd)
    {
    }
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Reads until `size` bytes are in or the file ends; the count read, or -1
// when a read fails.
ssize_t read_fully(int fd, std::uint8_t* data, std::size_t size);

// The 383-byte header from offset 0; nothing when it cannot be read whole.
std::optional<ControlFileHeader> read_control_header(int fd);

bool seek_to(int fd, off_t offset);

enum class RecordRead {
    complete,  // 128 bytes: the record is valid
    ended,     // fewer than 128 bytes: the file holds no more records
    failed,    // the read itself failed
};
RecordRead read_file_record(int fd, FileTransferRecord& record);
