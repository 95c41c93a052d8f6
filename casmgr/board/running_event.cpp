/*
 * Builds the in-memory RunningEvent from a queue entry's bytes, and writes a finished call's
 * fields back into stored bytes. parse_running_event rejects bytes ControlFile cannot parse. It
 * also rejects a header whose records start inside the header or that counts more files than there
 * are records.
 */
#include "running_event.h"

std::optional<RunningEvent> parse_running_event(std::uint16_t handle, const Bytes& bytes)
{
    auto control_file = ControlFile::from_bytes(bytes);
    if (!control_file)
        return std::nullopt;
    RunningEvent event;
    event.handle = handle;
    event.header = control_file->header();
    if (event.header.record_offset < CONTROL_HEADER_SIZE || control_file->record_count() < event.header.file_count)
        return std::nullopt;
    event.cover_text = control_file->cover_text();
    event.records = control_file->records();
    // Taken last, after the cover text and records were copied out of control_file.
    event.control_file = control_file->take_bytes();
    return event;
}

void patch_call_fields(Bytes& bytes, const ControlFileHeader& call)
{
    // Reads the header already in `bytes`, so every field not copied below keeps its stored value.
    ControlFileHeader header = control_file_header(bytes);
    header.event_status = call.event_status;
    header.event_time = call.event_time;
    header.event_date = call.event_date;
    header.connect_seconds = call.connect_seconds;
    header.connect_minutes = call.connect_minutes;
    header.page_count = call.page_count;
    header.error_count = call.error_count;
    header.station_id = call.station_id;
    set_control_file_header(bytes, header);
}
