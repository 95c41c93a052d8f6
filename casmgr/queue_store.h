// The board's three queues on disk, and their index in memory.
//
// Layout inside the CAS directory (the tools and the tests rely on it):
//   QUEUE/<task name>     pending events, one whole control file each
//   RECEIVE/<task name>   the receive queue
//   LOG/<task name>       the log queue
//   RECEIVED/             data files of received events
//   QUARANTINE/           damaged or duplicate files found at start
//   DOCS/                 copies of the documents of other users' tasks
//   CASMGR.CFG, *.gcf     settings; group control files written by KSSEND
// The task name is queued_task_file_name(handle), e.g. B2A10000.TSK. Each
// stored control file carries its queue sequence number as a 32-bit
// little-endian value at header offset 129. The pending queue runs in order
// of (event date, event time, sequence); the others in sequence order.
//
// Every change is one atomic file operation (see StoreFiles), so that after a
// crash the directories are the truth: a start rebuilds the index from them,
// removes temporary files and quarantines what does not pass the checks.
// A handle is unique across the three queues and is not given out again
// while its event or log entry exists.
#pragma once

#include "document_copies.h"
#include "store_files.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

constexpr std::uint16_t STATUS_MATCH_ANY = 0xFFFF;
constexpr std::uint16_t HIGHEST_EVENT_HANDLE = 0x7FFF;
constexpr int QUEUE_COUNT = 3;

// Position of an event in its queue's walking order.
struct QueuePosition {
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    std::uint32_t sequence = 0;
    std::uint16_t handle = 0;
    auto operator<=>(const QueuePosition&) const = default;
};

struct QueuedEvent {
    std::uint8_t queue = 0;
    QueuePosition position;
    std::int16_t status = 0;
};

class QueueStore {
public:
    explicit QueueStore(StoreFiles& files);
    ~QueueStore();
    QueueStore(const QueueStore&) = delete;
    QueueStore& operator=(const QueueStore&) = delete;

    // Opens the CAS directory (creating it and its layout when absent), takes
    // the lock that keeps a second manager out of it, and rebuilds the queues
    // from disk. False with a message on failure.
    bool open(const std::string& cas_directory, std::string& error);

    int cas_directory_fd() const { return m_cas_directory; }
    int received_directory_fd() const { return m_received; }
    int quarantine_directory_fd() const { return m_quarantine; }
    // The CAS directory as an absolute path ending in "/".
    const std::string& cas_directory() const { return m_cas_path; }
    StoreFiles& files() { return m_files; }
    DocumentCopies& documents() { return m_documents; }

    std::uint16_t count(std::uint8_t queue) const;
    const QueuedEvent* find(std::uint8_t queue, std::uint16_t handle) const;
    // The queue an event is in, whichever it is.
    const QueuedEvent* find_anywhere(std::uint16_t handle) const;
    // The first event after `after` (or from the start) whose status matches.
    const QueuedEvent* next_match(std::uint8_t queue, const std::optional<QueuePosition>& after,
                                  std::uint16_t status_match) const;
    // The earliest pending event due at or before the given DOS date and time.
    const QueuedEvent* first_due(std::uint16_t date, std::uint16_t time) const;

    // The control file of an event: a read-only descriptor, or its bytes.
    // Failures are negated CAS codes (descriptor) or nothing.
    int open_control_file(std::uint8_t queue, std::uint16_t handle);
    std::optional<Bytes> read_control_file(std::uint8_t queue, std::uint16_t handle);

    // Queues a checked control file as a new pending event with status
    // waiting. The new handle, or a negated CAS code.
    int add_pending(Bytes control_file);
    // Adds a received event at the end of the receive queue; the data files
    // its records name must already be durable in RECEIVED/. Handle or code.
    int add_received(Bytes control_file);
    // Replaces an event's control file (the sequence number is kept).
    int rewrite(std::uint8_t queue, std::uint16_t handle, Bytes control_file);
    // Takes an event out of its queue. 0 or a negated CAS code. A pending
    // event leaves for good: its converted documents go with it.
    int remove(std::uint8_t queue, std::uint16_t handle);
    // Moves a finished pending event to the end of the log queue under the
    // same handle, with its final control file, and trims the log to
    // `log_limit` entries. 0 or a negated CAS code.
    int move_to_log(std::uint16_t handle, Bytes control_file, int log_limit);
    // True when a pending event other than `except` names `path` in one of
    // its file records or as its logo (the destinations of one group send
    // share theirs).
    bool pending_event_names(const std::string& path, std::uint16_t except);
    // The name of a document kssend converted for a task, when `path` is one:
    // directly in the CAS directory and named as kssend names them.
    std::optional<std::string> converted_document_name(const std::string& path) const;

private:
    bool open_layout(std::string& error);
    void rebuild(std::uint8_t queue);
    void remove_temporary_files(int directory);
    void quarantine(int directory, const std::string& directory_name, const std::string& name, const std::string& why);
    int allocate_handle();
    int store(std::uint8_t queue, std::uint16_t handle, Bytes& control_file, std::uint32_t sequence);
    void index(std::uint8_t queue, std::uint16_t handle, const Bytes& control_file);
    void unindex(std::uint16_t handle);
    void remove_converted_documents(std::uint16_t handle, const Bytes& control_file);
    void remove_unused_document_copies();

    StoreFiles& m_files;
    std::string m_cas_path;
    int m_cas_directory = -1;
    int m_queue_directories[QUEUE_COUNT] = { -1, -1, -1 };
    int m_received = -1;
    int m_quarantine = -1;
    DocumentCopies m_documents;
    std::map<QueuePosition, std::uint16_t> m_order[QUEUE_COUNT];
    std::unordered_map<std::uint16_t, QueuedEvent> m_events;
    std::uint32_t m_next_sequence = 1;
    std::uint16_t m_next_handle = 1;
};

// The directory name of a queue inside the CAS directory.
const char* queue_directory_name(std::uint8_t queue);
