// The board's fax line as the rest of the manager sees it. The request
// server reads its activity (event status, hardware status) and asks it to
// abort; the scheduler hands it due events and collects finished ones.
#pragma once

#include "status_records.h"
#include "store_files.h"

#include <array>
#include <cstdint>
#include <optional>

// What the board is doing now; the line keeps it current during a call.
struct BoardActivity {
    int action = 0;      // 0 idle, 1 dial, 2 answer, 3 transmit, 4 receive, 5 pre-message, 6 post-message, 7 disconnect
    int speed_code = 0;  // 0 = 300, 4 = 2400, 5 = 4800, 6 = 7200, 7 = 9600 bit/s
    bool event_running = false;
    // The event's pages are being prepared: it holds the board but is not on
    // the line yet (the status requests show it once it is).
    bool preparing = false;
    std::uint16_t handle = 0;  // of the running or preparing event
    // The running event's control file header and the record of the file
    // in transfer.
    EventStatus event_status;
};

// A call that ended: the event and its final control file (status 0 or the
// negated CAS code, page count, connect time).
struct FinishedEvent {
    std::uint16_t handle = 0;
    Bytes control_file;
};

class Line {
public:
    virtual ~Line() = default;
    // Begins running a pending event; false when the line cannot take it now.
    virtual bool start(std::uint16_t handle, const Bytes& control_file) = 0;
    // Cancels the running call: >= 0 when accepted, else a negated CAS code.
    virtual int abort() = 0;
    virtual const BoardActivity& activity() const = 0;
    // A call that ended since the last look, for the log queue.
    virtual std::optional<FinishedEvent> take_finished() = 0;
    // The line's own descriptor for the event loop to watch (or -1), and the
    // work to do when it is ready or when the line's timer runs out.
    virtual int descriptor() const { return -1; }
    virtual int milliseconds_until_service() const { return -1; }
    virtual void service() {}
};
