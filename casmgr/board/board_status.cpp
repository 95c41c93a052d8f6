/*
 * Turns the line's LineStatus snapshot and the running event into what status requests report.
 * board_activity() picks the action and speed code and fills a copy of the event's header. For a
 * call in progress, that copy gets live figures from put_call_progress(), which writes connect
 * time and errors through put_call_figures().
 */
#include "board_status.h"

#include "board_text.h"

#include <algorithm>

int speed_code_of(int bit_rate)
{
    // 14400 gives 7, 3000 gives 4, and 300 gives 0.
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

void put_call_figures(ControlFileHeader& header, long long connect_seconds, int errors)
{
    // Capped at 15359 s (255:59); 4000 s becomes 66 minutes 40 seconds.
    int seconds = static_cast<int>(std::min<long long>(connect_seconds, 255 * 60 + 59));
    header.connect_minutes = static_cast<std::uint8_t>(seconds / 60);
    header.connect_seconds = static_cast<std::uint8_t>(seconds % 60);
    header.error_count = static_cast<std::int16_t>(std::min(errors, 0x7FFF));
}

void put_call_progress(ControlFileHeader& header, const LineStatus& status)
{
    put_call_figures(header, status.connect_seconds, status.errors);
    if (!status.remote_ident.empty())
        header.station_id = status.remote_ident;
    // Dialling and answering both show as dialled, and idle leaves the status alone. Every other
    // action is receiving or sending, by the call's direction.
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

BoardActivity board_activity(const LineStatus& status, const RunningEvent* running)
{
    BoardActivity activity;
    activity.action = static_cast<int>(status.action);
    // A board whose modem is out of order, or whose SIP account cannot
    // register, shows the line as disconnected: the record has no other
    // place for it (the log says why and when the next try is).
    if (!status.busy && (status.modem_down || status.sip_down))
        activity.action = static_cast<int>(LineAction::disconnect);
    // The speed code is reported only while a call is up; an idle board shows 0.
    activity.speed_code = status.busy ? speed_code_of(status.bit_rate) : 0;
    ControlFileHeader header;
    FileTransferRecord current;
    // A preparing event reports only its handle and the flag; event_status stays unset.
    if (running && running->preparing) {
        activity.preparing = true;
        activity.handle = running->handle;
    } else if (running) {
        activity.event_running = true;
        activity.handle = running->handle;
        header = running->header;
        // Live figures go only into a copy of the header, and only for outgoing calls.
        if (status.busy && !status.incoming)
            put_call_progress(header, status);
        // The file in transfer: count the cover page, then each document's pages.
        int page = status.pages - (header.cover_page && running->kind == EventKind::send_fax ? 1 : 0);
        // The cover page is removed from the count first for a fax send. With pages_per_record
        // {3,2}, a cover page and 5 pages done, page starts at 4; it becomes 1, then -1, so the
        // second record is current. If page never goes negative, the last record stays current.
        for (std::size_t i = 0; i < running->records.size(); ++i) {
            current = running->records[i];
            if (i < running->pages_per_record.size()) {
                page -= running->pages_per_record[i];
                if (page < 0)
                    break;
            }
        }
    } else if (status.busy && status.incoming && !status.ringing) {
        // An incoming call with no event behind it is shown as a receive event dated now; a call
        // still ringing is not shown.
        activity.event_running = true;
        header.event_type = EVENT_RECEIVE;
        header.transfer_type = TRANSFER_FAX_STANDARD;
        header.file_count = 1;
        std::tm local = local_time(std::time(nullptr));
        header.event_date = pack_dos_date(dos_date_from(local));
        header.event_time = pack_dos_time(dos_time_from(local));
        header.page_count = static_cast<std::uint16_t>(status.pages);  // received so far
        put_call_progress(header, status);
    }
    // Event status is filled only when something is shown as running.
    if (activity.event_running)
        activity.event_status = { header, current };
    return activity;
}
