#include "board_status.h"

#include <algorithm>
#include <tuple>

int speed_code_of(int bit_rate)
{
    if (bit_rate >= 9600)
        return 7;
    if (bit_rate >= 7200)
        return 6;
    if (bit_rate >= 4800)
        return 5;
    if (bit_rate >= 2400)
        return 4;
    return 0;
}

void put_line_state(std::array<std::uint8_t, 128>& hardware_status, LineAction action, int bit_rate)
{
    auto action_bits = static_cast<std::uint8_t>(static_cast<int>(action) & 0x07);
    auto speed_bits = static_cast<std::uint8_t>(speed_code_of(bit_rate) & 0x07);
    hardware_status[1] = static_cast<std::uint8_t>((hardware_status[1] & 0xC0) | (speed_bits << 3) | action_bits);
    hardware_status[5] = static_cast<std::uint8_t>((hardware_status[5] & 0xF8) | action_bits);
    hardware_status[6] = static_cast<std::uint8_t>((hardware_status[6] & 0x8F) | (speed_bits << 4));
}

void put_call_progress(ControlFileHeader& header, const LineStatus& status)
{
    int seconds = std::min(status.connect_seconds, 255 * 60 + 59);
    header.connect_minutes = static_cast<std::uint8_t>(seconds / 60);
    header.connect_seconds = static_cast<std::uint8_t>(seconds % 60);
    header.error_count = static_cast<std::int16_t>(std::min(status.errors, 0x7FFF));
    if (!status.remote_ident.empty())
        header.station_id = status.remote_ident;
    switch (status.action) {
    case LineAction::dial:
    case LineAction::answer:
        header.event_status = STATUS_DIALED;
        break;
    case LineAction::idle:
        break;
    default:
        header.event_status = status.incoming ? STATUS_RECEIVING : STATUS_SENDING;
        break;
    }
}

bool event_due(const ControlFileHeader& header, const std::tm& now_local)
{
    DosDate date = unpack_dos_date(header.event_date);
    DosTime time = unpack_dos_time(header.event_time);
    auto event = std::make_tuple(date.year, date.month, date.day, time.hour, time.minute, time.second);
    auto now = std::make_tuple(now_local.tm_year + 1900, now_local.tm_mon + 1, now_local.tm_mday, now_local.tm_hour,
                               now_local.tm_min, now_local.tm_sec);
    return event <= now;
}
