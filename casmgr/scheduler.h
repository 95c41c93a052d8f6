// Runs pending events on the line when their date and time come, one at a
// time, and files finished ones in the log queue. Without a line every event
// stays pending with status waiting.
#pragma once

#include "line.h"
#include "queue_store.h"

#include <ctime>

class Scheduler {
public:
    Scheduler(QueueStore& store, int log_limit);

    void attach(Line* line) { m_line = line; }
    // A held board still answers calls but starts none of its pending events.
    void hold(bool held) { m_held = held; }
    Line* line() const { return m_line; }
    // The line's activity, or an idle board when there is no line.
    const BoardActivity& activity() const;

    // One pass of the event loop: finished calls to the log, then the next
    // due event to the line.
    void run(std::time_t now);
    // How long the event loop may sleep before the next pass is due.
    int milliseconds_until_next_pass() const;

private:
    QueueStore& m_store;
    int m_log_limit;
    Line* m_line = nullptr;
    bool m_held = false;
    BoardActivity m_idle;
};
