// Writes events straight into a CAS directory in casmgr's store layout, for
// tests that need received or logged events before a manager starts:
//   QUEUE/<task name>    pending events      RECEIVE/<task name>  receive queue
//   LOG/<task name>      log queue           RECEIVED/            received data files
// Each is a whole control file; the store keeps its queue order in a 32-bit
// sequence number at header offset 129 (a field the tools do not use).
#pragma once

#include "control_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SeedEvent {
    std::uint8_t queue = 1;  // 0 pending, 1 receive, 2 log
    std::uint16_t handle = 1;
    std::uint32_t sequence = 0;  // 0: the handle
    ControlFileHeader header;
    std::string cover_text;
    std::vector<FileTransferRecord> records;
};

// The directory of a queue inside a CAS directory.
std::filesystem::path queue_directory(const std::filesystem::path& cas_directory, std::uint8_t queue);

// Writes the event's control file; the header's file count and record offset
// are set from the records and the cover text.
std::filesystem::path seed_event(const std::filesystem::path& cas_directory, SeedEvent event);

// Writes a received data file under RECEIVED/ and returns its full path.
std::filesystem::path seed_received_file(const std::filesystem::path& cas_directory, const std::string& name,
                                         const std::string& contents);
