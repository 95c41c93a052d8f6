// The fixed records the manager fills for a client: the hardware status, the
// status of the running event and the external data block. Each is encoded
// (by the manager) and decoded (by the tools) here only.
#pragma once

#include "control_file.h"

#include <array>
#include <cstdint>
#include <string>

constexpr std::size_t EXTERNAL_DATA_SIZE = 256;
constexpr std::size_t EVENT_STATUS_SIZE = 511;
constexpr std::size_t HARDWARE_STATUS_SIZE = 128;

using ExternalDataBytes = std::array<std::uint8_t, EXTERNAL_DATA_SIZE>;
using EventStatusBytes = std::array<std::uint8_t, EVENT_STATUS_SIZE>;
using HardwareStatusBytes = std::array<std::uint8_t, HARDWARE_STATUS_SIZE>;

// The ExternalDataBlock.
struct ExternalData {
    std::uint8_t version_major = 0;
    std::uint8_t version_minor = 0;
    std::string cas_directory;  // ends in "/"
    std::string default_logo;
    std::string default_sender;
    std::string ccitt_id;
};
ExternalDataBytes encode_external_data(const ExternalData& data);
ExternalData decode_external_data(const ExternalDataBytes& bytes);

// The running event as the manager reports it: its control file header and
// the record of the file in transfer.
struct EventStatus {
    ControlFileHeader header;
    FileTransferRecord current_file;
};
EventStatusBytes encode_event_status(const EventStatus& status);
EventStatus decode_event_status(const EventStatusBytes& bytes);

// The HardwareStatus. Every board kind keeps the line's action (0 idle .. 7
// disconnect) and speed code in its own places: kind 'A' in bytes 5 and 6,
// kinds 'B' and 'D' in byte 1; the manager writes both places.
struct HardwareStatus {
    char board_kind = 'B';       // byte 20
    std::uint8_t action = 0;     // 0..7
    std::uint8_t speed_code = 0; // 0 300, 4 2400, 5 4800, 6 7200, 7 9600 bit/s
};
HardwareStatusBytes encode_hardware_status(const HardwareStatus& status);
HardwareStatus decode_hardware_status(const HardwareStatusBytes& bytes);

// The bit rate of a speed code; 0 for a code without one.
int line_speed_from_code(int speed_code);
