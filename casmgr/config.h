// CASMGR.CFG, the manager's binary settings file in the CAS directory.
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
#include <filesystem>
#include <string>

constexpr std::size_t CONFIG_SIZE = 576;
constexpr std::size_t CONFIG_LOG_LIMIT_OFFSET = 574;
constexpr std::size_t CONFIG_RING_COUNT_OFFSET = 70;
constexpr const char* CONFIG_FILE_NAME = "CASMGR.CFG";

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

class StoreFiles;

// Reads CASMGR.CFG from the CAS directory, creating it with the defaults when
// absent; a file too short to hold the settings is quarantined and replaced.
bool load_config(StoreFiles& files, int cas_directory, int quarantine_directory, ManagerConfig& config,
                 std::string& error);
// Stores a new ring count in CASMGR.CFG, every other byte kept as it is on
// disk (KSLOG may have changed the log limit since the start). 0 or errno.
int save_ring_count(StoreFiles& files, int cas_directory, const ManagerConfig& config);
