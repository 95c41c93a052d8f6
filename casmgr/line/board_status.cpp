/*
 * Converts line state into request-side fields: a bit rate into the hardware speed code, and the
 * line's connect time, error count, remote ID and current action into the running event's header.
 */
#include "board_status.h"

#include <algorithm>

int speed_code_of(int bit_rate)
{
    // Rates take the highest step they reach, e.g. 14400 gives 7 and 3000 gives 4; anything under
    // 2400 gives 0.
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

void put_call_progress(ControlFileHeader& header, const LineStatus& status)
{
    // Capping at 15359 seconds keeps the minutes within a byte, e.g. 15400 seconds becomes 255
    // minutes 59 seconds.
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
    // An idle line leaves the previous event status untouched.
    case LineAction::idle:
        break;
    default:
        header.event_status = status.incoming ? STATUS_RECEIVING : STATUS_SENDING;
        break;
    }
}

