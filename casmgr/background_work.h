// Work that leaves the manager's request thread. A worker thread takes jobs
// in the order they were given and posts what each one found back to the
// manager's thread; an eventfd that the ppoll loop watches wakes it, and it
// runs the posted results in the order they came.
//
// A job works only on copies and on descriptors of its own; everything that
// touches the queue store or a client happens in its result, on the
// manager's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The manager's side: results waiting to run on its thread.
class WorkResults {
public:
    WorkResults();
    ~WorkResults();
    WorkResults(const WorkResults&) = delete;
    WorkResults& operator=(const WorkResults&) = delete;

    // False (errno set) when the eventfd cannot be made.
    bool open();
    // Readable when results wait; -1 before open.
    int descriptor() const { return m_event_fd; }
    // From any thread.
    void post(std::function<void()> result);
    // On the manager's thread: runs every result posted so far, in order.
    void run_posted();

private:
    int m_event_fd = -1;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_posted;
};

class Worker {
public:
    // Runs on the worker thread and returns the result to run on the
    // manager's thread (or nothing). `stopping` turns true when the manager
    // stops; a long job may give up then.
    using Job = std::function<std::function<void()>(const std::atomic<bool>& stopping)>;

    explicit Worker(WorkResults& results);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool start(std::string& error);
    void submit(Job job);
    // Waits for the job at hand; jobs not begun are dropped with their results.
    void stop();

private:
    void run();

    WorkResults& m_results;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::atomic<bool> m_stopping { false };
};
