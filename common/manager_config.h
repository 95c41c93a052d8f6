// CASMGR.CFG, the manager's binary settings file in the CAS directory: its
// layout and the changes the manager and KSLOG make to it.
//
// Layout (576 bytes, little-endian; bytes after 576 belong to nobody and are
// kept as they are):
//   0   4  magic "KCF1"; without it every field below 574 takes its default
//   4  32  default sender name, NUL-terminated
//  36  21  CCITT identification (the station's CSID), NUL-terminated
//  57  13  default logo file name, NUL-terminated
//  70   1  auto-answer ring count, 0 = off
//  71   1  board kind byte of the hardware status ('B' SatisFAXtion)
//  72   1  dial retries after a failed call
//  73   2  minutes between dial retries
//  75 499  reserved, zero
// 574   2  log entry limit, signed (KSLOG edits it; read at start only)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t CONFIG_SIZE = 576;
constexpr const char* CONFIG_FILE_NAME = "CASMGR.CFG";
// Larger files are not read as settings.
constexpr std::size_t CONFIG_READ_LIMIT = 1u << 20;

struct ManagerConfig {
    std::string default_sender;
    std::string ccitt_id;
    std::string default_logo;
    std::uint8_t ring_count = 0;
    char board_kind = 'B';
    std::uint8_t dial_retries = 2;
    std::uint16_t retry_minutes = 2;
    std::int16_t log_limit = 100;
};

using ConfigBlock = std::array<std::uint8_t, CONFIG_SIZE>;

ConfigBlock encode_config(const ManagerConfig& config);
// Reads every field; a block without the magic gives the defaults for all
// fields but the log limit, which is always taken from offset 574.
ManagerConfig decode_config(const ConfigBlock& block);

// The settings of a whole file; nothing when it is too short to hold them.
std::optional<ManagerConfig> config_of_file(std::span<const std::uint8_t> file);

// The whole file with a new ring count, every other byte kept as it is on
// disk (KSLOG may have changed the log limit meanwhile). A file without the
// magic gets `config`'s settings below the log limit; a short or missing one
// (empty `file`) becomes `config`'s block.
std::vector<std::uint8_t> config_with_ring_count(std::span<const std::uint8_t> file, const ManagerConfig& config);
// The whole file with a new log limit, every other byte kept; the file must
// hold the block.
std::vector<std::uint8_t> config_with_log_limit(std::span<const std::uint8_t> file, std::int16_t log_limit);
