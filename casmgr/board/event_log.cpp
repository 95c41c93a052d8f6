/*
 * Turns a finished event into its final queue record and its log lines. logged_control_file copies
 * the event's header and sets the ended status. When a call took place, it also sets the page
 * count and a line status built from the call outcome, then patches those call fields into a copy
 * of the stored control file bytes. log_event_end writes the call summary, the T.38 loss figures
 * and the closing complete or failed line. Both take the same cas_error and outcome and change
 * nothing shared.
 */
#include "event_log.h"

#include "board_status.h"
#include "log.h"

#include <chrono>

namespace {

// Only the three call-placing event types get their own words; any other type logs as plain
// "event".
const char* kind_text(std::uint8_t event_type)
{
    switch (event_type) {
    case EVENT_SEND: return "send";
    case EVENT_POLLED_SEND: return "polled send";
    case EVENT_POLLED_RECEIVE: return "polled receive";
    default: return "event";
    }
}

} // namespace

Bytes logged_control_file(const RunningEvent& event, std::uint16_t cas_error, const CallOutcome* outcome)
{
    ControlFileHeader header = event.header;
    header.event_status = ended_status(cas_error);
    if (outcome) {
        header.page_count = static_cast<std::uint16_t>(outcome->pages);
        LineStatus final_status;
        // Connect time counts the samples the line carried, not wall time; integer division drops
        // the fraction of a second.
        final_status.connect_seconds = static_cast<int>(outcome->line_samples / SAMPLE_RATE);
        final_status.errors = outcome->errors;
        final_status.remote_ident = outcome->remote_ident;
        put_call_progress(header, final_status);
    } else {
        header.page_count = 0;
    }
    Bytes bytes = event.control_file;
    // A control file shorter than its fixed header is returned unpatched, so patch_call_fields
    // never works on a truncated header.
    if (bytes.size() >= CONTROL_HEADER_SIZE)
        patch_call_fields(bytes, header);
    return bytes;
}

void log_event_end(const RunningEvent& event, std::uint16_t cas_error, const CallOutcome* outcome)
{
    // The reason is the call's own when there was a call. Without a call it is "not started" for a
    // failure and "done" for an event that ended without error.
    std::string what = outcome ? outcome->reason : cas_error ? "not started" : "done";
    // The summary line is written only for a call that reached a bit rate. Wall time is measured
    // on the steady clock from placed_at, so a change of system clock cannot skew it.
    if (outcome && outcome->bit_rate > 0) {
        double line_seconds = static_cast<double>(outcome->line_samples) / SAMPLE_RATE;
        double wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - event.placed_at).count();
        log_line("event %04X: %s %s, %d page(s) at %d bit/s%s, line time %.2f s, wall time %.3f s: %s", event.handle,
                 kind_text(event.header.event_type), event.header.phone_number.c_str(), outcome->pages,
                 outcome->bit_rate, outcome->ecm ? " ECM" : "", line_seconds, wall_seconds, what.c_str());
    }
    if (outcome && (outcome->t38_recovered > 0 || outcome->t38_dropped > 0))
        log_line("event %04X: T.38 packets rebuilt from redundancy: %ld; datagrams dropped by CASMGR_T38_LOSS: %ld",
                 event.handle, outcome->t38_recovered, outcome->t38_dropped);
    if (cas_error == 0)
        log_line("event %04X: complete", event.handle);
    else
        log_line("event %04X: failed with CAS code %04X (%s)", event.handle, cas_error, what.c_str());
}
