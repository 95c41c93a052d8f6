// Events as the manager hands them out: the control file behind a
// descriptor from cas_open_file, decoded.
#pragma once

#include "control_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct QueuedEvent {
    std::uint16_t handle = 0;
    ControlFileHeader header;
    std::string cover_text;
    std::vector<FileTransferRecord> records;
};

// Everything a descriptor returned by cas_open_file reads, then closes it.
std::string read_descriptor(int fd);

QueuedEvent decode_event(std::uint16_t handle, const std::string& bytes);
