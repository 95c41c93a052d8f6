// The checks a control file passes before the manager queues or keeps it.
#pragma once

#include "control_file.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Header offset of the store's queue sequence number (32-bit little-endian),
// four of the bytes the tools leave unused.
constexpr std::size_t HEADER_SEQUENCE_OFFSET = 129;

// Empty when the bytes are a sound control file: sizes and offsets agree
// with the length, every text is NUL-terminated inside its field, and the
// event, transfer and file types are known ones. Otherwise a short reason.
std::string control_file_fault(std::span<const std::uint8_t> bytes);

// True for a single path component: not empty, not "." or "..", no "/".
bool plain_file_name(const std::string& name);
