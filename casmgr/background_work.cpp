/*
 * Runs jobs on a background thread and hands their results back to the owning thread.
 * Worker::submit queues a Job under a mutex and wakes the thread. The thread lowers its own
 * priority, runs each job and posts any non-empty result function to WorkResults.
 * WorkResults::post queues the result and signals an eventfd; run_posted drains that fd and runs
 * the queued results on the calling thread. open must succeed before anything is posted, and stop
 * joins the thread while dropping any jobs still queued.
 */
#include "background_work.h"

#include "fd.h"

#include <cerrno>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int WORKER_NICENESS = 10;

} // namespace

WorkResults::WorkResults() = default;

WorkResults::~WorkResults()
{
    if (m_event_fd >= 0)
        ::close(m_event_fd);
}

bool WorkResults::open()
{
    // The fd is non-blocking, so drain_fd in run_posted cannot block when nothing is pending.
    m_event_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return m_event_fd >= 0;
}

void WorkResults::post(std::function<void()> result)
{
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(result));
    }
    signal_fd(m_event_fd);
}

void WorkResults::run_posted()
{
    // The fd is drained before the swap, so a post that lands after the swap raises the fd again
    // and its result is not stranded.
    drain_fd(m_event_fd);
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(m_mutex);
        ready.swap(m_posted);
    }
    // Results run outside the lock, so a result may itself call post without deadlocking.
    for (auto& result : ready)
        result();
}

Worker::Worker(WorkResults& results)
    : m_results(results)
{
}

Worker::~Worker()
{
    stop();
}

bool Worker::start(std::string& error)
{
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error& failure) {
        error = std::string("cannot start a worker thread: ") + failure.what();
        return false;
    }
    return true;
}

void Worker::submit(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void Worker::stop()
{
    // run checks m_stopping before looking at the queue, so jobs still waiting when stop is called
    // are never run.
    m_stopping = true;
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void Worker::run()
{
    // Background work gives way to the request thread and the line.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), WORKER_NICENESS);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The job receives m_stopping so it can check for shutdown while it runs. An empty result
        // is not posted.
        if (auto result = job(m_stopping))
            m_results.post(std::move(result));
    }
}
