// The CAS requests, one function each, as the request table lists them.
#pragma once

#include "cas_protocol.h"
#include "config.h"
#include "control_file.h"
#include "queue_store.h"
#include "scheduler.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// What one client connection remembers between requests: its queue walk, so
// that two tools walking at once do not disturb each other.
struct ClientSession {
    struct Walk {
        std::uint8_t queue = 0;
        std::uint16_t status_match = STATUS_MATCH_ANY;
        QueuePosition last;
    };
    std::optional<Walk> walk;

    // A client of another user (a member of the manager's group): the
    // documents of its tasks are the copies of what it passes, never files
    // opened by the paths it names.
    bool documents_by_descriptor = false;
    struct AttachedDocument {
        std::uint16_t number = 0;   // record number, 0 for the logo
        std::string named_path;     // as the control file names it
        std::string copy_path;
        dev_t device = 0;           // of the file the client passed
        ino_t inode = 0;
        bool used = false;
    };
    // Copied for the client's next task.
    std::vector<AttachedDocument> attached;
};

// A reply and the descriptor that goes with it (owned by the caller once
// returned; -1 for none).
struct Answer {
    cas::Reply reply;
    int descriptor = -1;
};

class RequestServer {
public:
    RequestServer(QueueStore& store, Scheduler& scheduler, ManagerConfig& config);

    // Answers one request. `descriptor` is the one the client passed with it
    // (or -1); it stays the caller's to close.
    Answer answer(const cas::Request& request, int descriptor, ClientSession& session);
    // A client has gone: what it passed for a task it never queued goes.
    void end_session(ClientSession& session);

private:
    Answer install_check();
    using AttachedDocument = ClientSession::AttachedDocument;
    Answer attach_document(const cas::Request& request, int descriptor, ClientSession& session);
    Answer submit_task(const cas::Request& request, int descriptor, ClientSession& session);
    Answer queue_task(const std::string& path, int descriptor, const std::optional<std::string>& station_id,
                      bool documents_by_descriptor, std::vector<AttachedDocument>& attached);
    int name_copies(ControlFile& control_file, std::vector<AttachedDocument>& attached);
    void remove_converted_originals(const std::vector<AttachedDocument>& attached);
    Answer abort_event();
    Answer find_first(const cas::Request& request, ClientSession& session);
    Answer find_next(const cas::Request& request, ClientSession& session);
    Answer open_file(const cas::Request& request, const ClientSession& session);
    Answer delete_file(const cas::Request& request);
    Answer external_data();
    Answer autoreceive(const cas::Request& request);
    Answer event_status();
    Answer queue_status(const cas::Request& request);
    Answer hardware_status();
    Answer move_received_file(const cas::Request& request, int descriptor);

    Answer open_group_list(std::uint16_t handle);
    Answer open_event_file(std::uint8_t queue, std::uint16_t handle, std::uint16_t file_number,
                           const ClientSession& session);
    Answer found_event(std::uint8_t queue, std::uint16_t handle);
    // A queued event's control file, as the store keeps it.
    std::optional<ControlFile> stored_control_file(std::uint8_t queue, std::uint16_t handle);
    // The name of a received data file inside RECEIVED/, when the record's
    // path really points there.
    std::optional<std::string> received_file_name(const std::string& record_path) const;

    QueueStore& m_store;
    Scheduler& m_scheduler;
    ManagerConfig& m_config;
};
