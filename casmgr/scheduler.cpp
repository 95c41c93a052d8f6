#include "scheduler.h"

#include "cas_protocol.h"
#include "control_file.h"
#include "log.h"

#include <tuple>

Scheduler::Scheduler(QueueStore& store, int log_limit)
    : m_store(store)
    , m_log_limit(log_limit)
{
}

const BoardActivity& Scheduler::activity() const
{
    return m_line ? m_line->activity() : m_idle;
}

void Scheduler::run(std::time_t now)
{
    if (!m_line)
        return;
    m_line->service();
    while (auto finished = m_line->take_finished()) {
        int result = m_store.move_to_log(finished->handle, std::move(finished->control_file), m_log_limit);
        if (result < 0)
            log_line("event %04X could not be logged (CAS code %04X)", finished->handle, -result);
        else
            log_line("event %04X finished and logged", finished->handle);
    }
    if (m_held || m_line->activity().event_running || m_line->activity().preparing)
        return;
    std::tm local {};
    ::localtime_r(&now, &local);
    std::uint16_t date = pack_dos_date(dos_date_from(local));
    std::uint16_t time = pack_dos_time(dos_time_from(local));
    // The due events in their order; one the line cannot place now (its
    // modem is out of order) is passed over for the next, so that it holds
    // up none of the others. A bounded number a pass.
    constexpr int MAX_DUE_TRIED = 32;
    const QueuedEvent* due = m_store.first_due(date, time);
    for (int tried = 0; due && tried < MAX_DUE_TRIED; ++tried) {
        QueuePosition position = due->position;
        auto control_file = m_store.read_control_file(cas::QUEUE_PENDING, position.handle);
        if (control_file && m_line->start(position.handle, *control_file)) {
            log_line("event %04X started", position.handle);
            return;
        }
        due = m_store.next_match(cas::QUEUE_PENDING, position, static_cast<std::uint16_t>(STATUS_WAITING));
        if (due && std::tie(due->position.date, due->position.time) > std::tie(date, time))
            return;
    }
}

int Scheduler::milliseconds_until_next_pass() const
{
    if (!m_line)
        return -1;
    int line_wants = m_line->milliseconds_until_service();
    // Due times have minute resolution; a pass a second is plenty.
    constexpr int SCHEDULE_CHECK_MS = 1000;
    return line_wants >= 0 && line_wants < SCHEDULE_CHECK_MS ? line_wants : SCHEDULE_CHECK_MS;
}
