/*
 * Builds the worlds the reliability runs work in, and checks them afterwards. make_world clears a
 * root and points CASMGR_RUNDIR at its run directory. seed_receptions writes received events
 * straight into the CAS directory, and make_manager wraps a manager on that directory, optionally
 * behind a command prefix such as strace. run_client and listed fork rel_client children whose
 * answers fill a Model; check_store then walks the restarted manager's queues and the CAS tree,
 * compares both with that Model and appends each mismatch to Findings. The client helpers read
 * CASMGR_RUNDIR back, so make_world must run first in the process.
 */
#include "rel_world.h"

#include "bytes.h"
#include "cas.h"
#include "control_file.h"
#include "events.h"
#include "process.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rel {

namespace {

// Collects a queue's handles through a first/next pair of calls and stops at the first negative
// handle. The handles keep the order in which the calls return them.
std::vector<int> walk(std::uint8_t queue)
{
    std::vector<int> handles;
    for (int handle = cas_find_first(0xFFFF, 0, queue).value(); handle >= 0; handle = cas_find_next(queue).value())
        handles.push_back(handle);
    return handles;
}

} // namespace

ControlFileHeader event_header(const std::string& tag, std::uint8_t event_type, std::uint16_t time)
{
    ControlFileHeader header;
    header.event_type = event_type;
    header.transfer_type = TRANSFER_FAX_STANDARD;
    header.event_status = STATUS_WAITING;
    header.event_date = 0x7A21;  // far ahead: nothing runs
    header.event_time = time;
    header.phone_number = "5551212";
    header.tag = tag;
    return header;
}

std::string control_file(const std::string& tag, std::uint8_t event_type, std::uint16_t time,
                         const std::vector<FileTransferRecord>& records, const std::string& cover)
{
    return control_file_bytes(event_header(tag, event_type, time), cover, records);
}

FileTransferRecord record_of(const std::string& path, std::uint8_t type)
{
    FileTransferRecord record;
    record.file_type = type;
    record.file_path = path;
    return record;
}

World make_world(const fs::path& root)
{
    World world { root };
    // Removes whatever an earlier run left at the root, so every world starts empty. The CAS
    // directory itself is not made here; seed_receptions creates its subdirectories.
    fs::remove_all(root);
    fs::create_directories(world.scratch());
    // Sets CASMGR_RUNDIR process-wide, overwriting any earlier value. run_client and listed read
    // it back with getenv and hand it to every child.
    fs::create_directories(world.run());
    ::setenv("CASMGR_RUNDIR", world.run().c_str(), 1);
    return world;
}

std::vector<Reception> seed_receptions(const World& world, int count, std::uint16_t first_handle)
{
    std::vector<Reception> seeded;
    fs::create_directories(world.cas() / "RECEIVE");
    fs::create_directories(world.cas() / "RECEIVED");
    for (int i = 0; i < count; ++i) {
        Reception r;
        r.handle = static_cast<std::uint16_t>(first_handle + i);
        // Handle 0x3000 is 12288, giving "FAX12288.DCX". Five digits plus the fixed text fit the
        // 16-byte buffer for any 16-bit handle.
        char name[16];
        std::snprintf(name, sizeof name, "FAX%05u.DCX", r.handle);
        r.name = name;
        // (i * 37) % 5000 is added to 100, so seeds 0, 1 and 2 carry 100, 137 and 174 padding
        // bytes after the name text, and each seeded file has a different length.
        r.contents = "received pages of " + r.name + std::string(static_cast<std::size_t>(100 + i * 37 % 5000), 'p');
        fs::path data = world.cas() / "RECEIVED" / r.name;
        write_file(data, r.contents);
        std::string bytes = control_file("received " + r.name, EVENT_RECEIVE, 0,
                                         { record_of(fs::absolute(data).string(), FILE_TYPE_DCX) });
        // Writes the reception's handle as a 32-bit value at byte 129 of the control file before
        // storing it. The stored event then carries the same handle its file name is made from.
        put_u32(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), 129, r.handle);
        write_file(world.cas() / "RECEIVE" / queued_task_file_name(r.handle), bytes);
        seeded.push_back(r);
    }
    return seeded;
}

std::unique_ptr<CasManager> make_manager(const World& world, const std::vector<std::string>& prefix, int board,
                                         const fs::path& cas, std::vector<std::string> args)
{
    // An empty cas path selects the world's CAS directory. The prefix is set even when it is
    // empty.
    auto manager = std::make_unique<CasManager>(board, cas.empty() ? world.cas() : cas, std::move(args));
    manager->set_command_prefix(prefix);
    return manager;
}

ClientResult run_client(const std::vector<std::string>& args, std::optional<std::chrono::microseconds> kill_after,
                        int board)
{
    // Everything the child needs is made before the fork: other threads may
    // hold locks that the child would wait on for ever.
    std::vector<std::string> all { REL_CLIENT };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child gets only these two variables and no inherited environment. execve does not search
    // PATH, so REL_CLIENT must name the program by path, and CASMGR_RUNDIR must already be set by
    // make_world.
    std::string board_setting = "REL_BOARD=" + std::to_string(board);
    std::string run_setting = std::string("CASMGR_RUNDIR=") + std::getenv("CASMGR_RUNDIR");
    char* envp[] = { board_setting.data(), run_setting.data(), nullptr };
    int pipe_fds[2];
    // With O_CLOEXEC both pipe ends close at exec. The dup2 copy on fd 1 does not carry the flag,
    // so the client's stdout is the only write end the child keeps.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], 1);
        ::execve(argv[0], argv.data(), envp);
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    ClientResult result;
    // kill also returns 0 for a child that has exited but not yet been reaped, so killed can be
    // set for a client that had already finished. The acknowledged branch below clears it for a
    // zero exit with output.
    if (kill_after) {
        std::this_thread::sleep_for(*kill_after);
        result.killed = ::kill(pid, SIGKILL) == 0;
    }
    // The parent closed its write end above, so this loop ends only once the client, and anything
    // that inherited its stdout, has closed the pipe.
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // value is parsed from whatever output arrived, even without a clean exit, so a killed client
    // can leave a number here; only acknowledged says the answer was complete.
    if (!out.empty())
        result.value = std::atoi(out.c_str());
    // Acknowledgement needs exit status 0 and non-empty output. A client that printed "7" and was
    // then killed by SIGKILL keeps value 7 but stays unacknowledged.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty()) {
        result.acknowledged = true;
        result.value = std::atoi(out.c_str());
        result.killed = false;
    }
    return result;
}

// Runs rel_client's list command for one queue on one board and returns the integers it prints. A
// failure to make the pipe gives an empty list, and the child's exit status is never looked at.
std::vector<int> listed(int board, int queue)
{
    std::string board_setting = "REL_BOARD=" + std::to_string(board);
    std::string run_setting = std::string("CASMGR_RUNDIR=") + std::getenv("CASMGR_RUNDIR");
    std::string queue_text = std::to_string(queue);
    char* envp[] = { board_setting.data(), run_setting.data(), nullptr };
    std::string client = REL_CLIENT;
    std::string list = "list";
    char* argv[] = { client.data(), list.data(), queue_text.data(), nullptr };
    std::vector<int> handles;
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return handles;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], 1);
        ::execve(argv[0], argv, envp);
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    ::waitpid(pid, nullptr, 0);
    // Reading stops at the first token that is not a number.
    std::istringstream lines(out);
    for (int handle; lines >> handle;)
        handles.push_back(handle);
    return handles;
}

void check_store(const World& world, const Model& model, Findings& findings)
{
    select_board(0);
    select_board(0xCB);
    // Maps each tag to the handle it was found under in the pending queue. A tag seen twice is
    // reported, and the later handle is kept.
    std::map<std::string, int> queued;
    for (int handle : walk(0)) {
        int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, 0).value();
        if (fd < 0) {
            findings.fault("pending event " + std::to_string(handle) + " cannot be opened");
            continue;
        }
        std::string stored = read_descriptor(fd);
        std::string tag = tag_of(stored);
        auto it = model.submitted.find(tag);
        if (it == model.submitted.end())
            findings.fault("unknown pending event " + std::to_string(handle) + " tag '" + tag + "'");
        else if (!same_stored_event(stored, it->second))
            findings.fault("pending event " + tag + " differs from what was submitted");
        if (queued.contains(tag))
            findings.fault(tag + " queued twice");
        queued[tag] = handle;
        if (model.deleted.contains(tag))
            findings.fault("deleted event " + tag + " is back");
    }
    // An acknowledged submission may be missing only when a deletion of it was sent and never
    // answered. If it is present, it must sit under the handle the client was given.
    for (const auto& [tag, handle] : model.acknowledged_submissions) {
        if (model.deleted.contains(tag))
            continue;
        if (!queued.contains(tag) && !model.delete_tried.contains(tag))
            findings.fault("acknowledged " + tag + " (handle " + std::to_string(handle) + ") lost");
        else if (queued.contains(tag) && queued.at(tag) != handle)
            findings.fault(tag + " under another handle");
    }

    // Queue 1 holds the receptions: one deleted with acknowledgement must be gone, and a missing
    // one is excused only when a deletion of it was tried.
    std::set<int> received;
    for (int handle : walk(1))
        received.insert(handle);
    for (const auto& [handle, reception] : model.receptions) {
        bool deleted = model.deleted_receptions.contains(handle);
        if (deleted) {
            if (received.contains(handle))
                findings.fault("deleted reception " + std::to_string(handle) + " is back");
            continue;
        }
        if (!received.contains(handle)) {
            if (!model.reception_delete_tried.contains(handle))
                findings.fault("reception " + std::to_string(handle) + " lost");
            continue;
        }
        // A failed open leaves stored empty, which the size test below reports as unreadable.
        int fd = cas_open_file(handle, 0, 1).value();
        std::string stored = fd >= 0 ? read_descriptor(fd) : std::string();
        std::vector<FileTransferRecord> records = decode_event(static_cast<std::uint16_t>(handle), stored).records;
        if (stored.size() < CONTROL_HEADER_SIZE || records.empty()) {
            findings.fault("reception " + std::to_string(handle) + " unreadable");
            continue;
        }
        const FileTransferRecord& record = records.front();
        // Only the first record is judged, and the model decides first. An acknowledged move needs
        // FILE_MOVED, the destination path and the original bytes there; an acknowledged file
        // deletion needs FILE_DELETED. Otherwise the record's own status picks the check, and
        // statuses other than new, read or moved are not checked.
        if (auto move = model.moved.find(handle); move != model.moved.end()) {
            if (record.file_status != FILE_MOVED || record.file_path != move->second)
                findings.fault("acknowledged move of " + std::to_string(handle) + " not recorded");
            if (read_file(move->second) != reception.contents)
                findings.fault("moved file " + move->second + " is not the received file");
        } else if (model.deleted_reception_files.contains(handle)) {
            if (record.file_status != FILE_DELETED)
                findings.fault("acknowledged file deletion of " + std::to_string(handle) + " not recorded");
        } else if (record.file_status == FILE_NEW || record.file_status == FILE_READ) {
            // The seeded data file must still hold exactly the bytes written at seeding.
            if (read_file(world.cas() / "RECEIVED" / reception.name) != reception.contents)
                findings.fault("received file of " + std::to_string(handle) + " damaged or gone");
        } else if (record.file_status == FILE_MOVED) {
            // An unacknowledged move that went through: the copy is whole.
            if (read_file(record.file_path) != reception.contents)
                findings.fault("unacknowledged move of " + std::to_string(handle) + " left a partial file");
        }
    }
    select_board(0);

    // Any ".tmp-" file anywhere under CAS is a fault. recursive_directory_iterator throws if the
    // CAS directory does not exist.
    for (const auto& entry : fs::recursive_directory_iterator(world.cas())) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(".tmp-"))
            findings.fault("temporary file left: " + entry.path().string());
    }
    // Every file in these three directories must pass control_file_fault. directory_iterator
    // throws if one of the directories is missing, so seeding or the manager must have created all
    // three.
    for (const char* queue : { "QUEUE", "RECEIVE", "LOG" })
        for (const auto& entry : fs::directory_iterator(world.cas() / queue)) {
            std::string bytes = read_file(entry.path());
            std::string fault =
                control_file_fault(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            if (!fault.empty())
                findings.fault("corrupt " + entry.path().string() + ": " + fault);
        }
    // fs::is_empty also throws when QUARANTINE does not exist.
    if (!fs::is_empty(world.cas() / "QUARANTINE"))
        findings.fault("something was quarantined (see " + (world.cas() / "QUARANTINE").string() + ")");
}

// Counts seeded data files still in RECEIVED whose event was deleted, moved, or had its file
// deleted, all with acknowledgement. A move that left its original behind counts too; receptions
// whose deletion was only tried are not counted.
int orphaned_received_files(const World& world, const Model& model)
{
    int orphans = 0;
    for (const auto& [handle, reception] : model.receptions) {
        bool gone = model.deleted_receptions.contains(handle) || model.moved.contains(handle)
            || model.deleted_reception_files.contains(handle);
        if (gone && fs::exists(world.cas() / "RECEIVED" / reception.name))
            ++orphans;
    }
    return orphans;
}

} // namespace rel
