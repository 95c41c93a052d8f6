/*
 * Packs and unpacks the fixed status records at fixed byte offsets. Each encoder starts from a
 * zeroed array, so bytes it does not write are zero, and each decoder reads only bytes that the
 * matching encoder writes.
 */
#include "status_records.h"

#include "bytes.h"

#include <algorithm>

ExternalDataBytes encode_external_data(const ExternalData& data)
{
    ExternalDataBytes bytes {};
    bytes[0] = data.version_major;
    bytes[1] = data.version_minor;
    // The four text fields run back to back from byte 2 to byte 256 and fill the whole block.
    put_text(bytes, 2, 81, data.cas_directory);
    put_text(bytes, 83, 13, data.default_logo);
    put_text(bytes, 96, 32, data.default_sender);
    put_text(bytes, 128, 128, data.ccitt_id);
    return bytes;
}

ExternalData decode_external_data(const ExternalDataBytes& bytes)
{
    ExternalData data;
    data.version_major = bytes[0];
    data.version_minor = bytes[1];
    data.cas_directory = get_text(bytes, 2, 81);
    data.default_logo = get_text(bytes, 83, 13);
    data.default_sender = get_text(bytes, 96, 32);
    data.ccitt_id = get_text(bytes, 128, 128);
    return data;
}

EventStatusBytes encode_event_status(const EventStatus& status)
{
    EventStatusBytes bytes {};
    std::span<std::uint8_t> all(bytes);
    encode_header_into(all.first<CONTROL_HEADER_SIZE>(), status.header);
    // These are fixed-extent subspans, so if the header and record sizes together ever exceed
    // EVENT_STATUS_SIZE this no longer compiles.
    encode_record_into(all.subspan<CONTROL_HEADER_SIZE, FILE_RECORD_SIZE>(), status.current_file);
    return bytes;
}

EventStatus decode_event_status(const EventStatusBytes& bytes)
{
    std::span<const std::uint8_t> all(bytes);
    return { decode_header(all.first<CONTROL_HEADER_SIZE>()),
             decode_record(all.subspan<CONTROL_HEADER_SIZE, FILE_RECORD_SIZE>()) };
}

HardwareStatusBytes encode_hardware_status(const HardwareStatus& status)
{
    HardwareStatusBytes bytes {};
    // Both values are masked to three bits, so a speed code of 9 is stored as 1. Action 3 with
    // speed 7 gives byte 1 = 0x3B, byte 5 = 3 and byte 6 = 0x70.
    auto action = static_cast<std::uint8_t>(status.action & 7);
    auto speed = static_cast<std::uint8_t>(status.speed_code & 7);
    bytes[1] = static_cast<std::uint8_t>(action | speed << 3);
    bytes[5] = action;
    bytes[6] = static_cast<std::uint8_t>(speed << 4);
    bytes[20] = static_cast<std::uint8_t>(status.board_kind);
    return bytes;
}

HardwareStatus decode_hardware_status(const HardwareStatusBytes& bytes)
{
    HardwareStatus status;
    status.board_kind = static_cast<char>(bytes[20]);
    switch (status.board_kind) {
    case 'A':
        status.action = bytes[5] & 7;
        status.speed_code = (bytes[6] >> 4) & 7;
        break;
    case 'B':
    case 'D':
        status.action = bytes[1] & 7;
        status.speed_code = (bytes[1] >> 3) & 7;
        break;
    // Any other board kind leaves action and speed at 0.
    default:
        break;
    }
    return status;
}

int line_speed_from_code(int speed_code)
{
    switch (speed_code) {
    case 0:
        return 300;
    case 4:
        return 2400;
    case 5:
        return 4800;
    case 6:
        return 7200;
    case 7:
        return 9600;
    // Codes 1 to 3 have no rate and give 0.
    default:
        return 0;
    }
}
