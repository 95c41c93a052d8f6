// Control files as tests build and compare them, and events as the manager
// hands them out: the control file behind a descriptor from cas_open_file,
// decoded.
#pragma once

#include "control_file.h"

#include <cstdint>
#include <functional>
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

// The bytes of a control file as KSSEND writes it (file count and record
// offset follow from the records and the cover text).
std::string control_file_bytes(const ControlFileHeader& header, const std::string& cover_text = {},
                               const std::vector<FileTransferRecord>& records = {});

// Control-file bytes with header fields changed (for damaged files: the file
// count or record offset may then disagree with the bytes); the bytes as they
// are without a whole header.
std::string with_header_changed(const std::string& control_file, const std::function<void(ControlFileHeader&)>& change);

// The tag of control-file bytes; empty without a whole header.
std::string tag_of(const std::string& control_file);

// True when `stored` is `submitted` as the store keeps a submission: status
// waiting and the store's own sequence number, every other byte the same.
bool same_stored_event(const std::string& stored, const std::string& submitted);
