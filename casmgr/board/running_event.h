// The pending event the board is running: its control file as stored, split
// into header, cover text and file records, and what the board has made of it.
#pragma once

#include "control_file.h"
#include "store_files.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Event kinds: send (fax pages, or files for transfer type 2), polled
// receive (call and collect what the called board holds), manual receive
// (phone "M": answer the call ringing now) and polled send (hold the pages
// until a caller polls). Group events become one of these per destination.
enum class EventKind { send_fax, send_files, poll_receive, manual_receive, polled_send };

struct RunningEvent {
    EventKind kind = EventKind::send_fax;
    std::uint16_t handle = 0;
    Bytes control_file;
    ControlFileHeader header;
    std::string cover_text;
    std::vector<FileTransferRecord> records;
    std::vector<int> pages_per_record;  // of the prepared pages, for the current file
    std::string tiff;                   // prepared or polled pages in the spool
    std::chrono::steady_clock::time_point placed_at;
    bool preparing = false;        // its pages are being prepared on the worker
    bool abort_requested = false;  // cancelled while preparing
    bool ending = false;           // its call has ended; what came is being stored
};

// The control file split into its parts. The store has checked the file
// before queueing it; nothing when it is too short for what it claims.
std::optional<RunningEvent> parse_running_event(std::uint16_t handle, const Bytes& control_file);

// Writes the fields a call changes (status, time and date, connect time,
// page and error counts, station ID) into a control file; every other field
// (the store's sequence number, the attempt counts) stays as it is there.
void patch_call_fields(Bytes& bytes, const ControlFileHeader& header);
