// Crash runs against a real casmgr, driven from outside like a user would:
//
//   rel_faults crash OPERATIONS SEED   submissions, moves and deletions by
//       rel_client processes while the manager and the clients are killed with
//       SIGKILL at random moments; the manager is restarted after each kill.
//   rel_faults sweep SYSCALL [LIMIT]   the manager runs under strace, killed at
//       the N-th call of SYSCALL (N = 1, 2, ... until it survives a whole
//       submission, move and deletion, or LIMIT), then restarted.
//
// After every restart (sweep) or at the end (crash) the store is checked:
// every acknowledged submission is queued exactly once and whole, nothing
// unacknowledged is there twice, acknowledged deletions and moves took
// effect, every stored control file passes the checks, no temporary file
// remains and nothing was quarantined. Prints its figures; exit 0 when every
// check held.
#include "bytes.h"
#include "cas.h"
#include "control_check.h"
#include "control_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string bin_dir;
std::string client_path;

std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_all(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string control_file(const std::string& tag, std::uint8_t event_type, std::uint16_t time,
                         const std::vector<FileTransferRecord>& records, const std::string& cover = {})
{
    ControlFileHeader header;
    header.event_type = event_type;
    header.transfer_type = TRANSFER_FAX_STANDARD;
    header.event_status = STATUS_WAITING;
    header.event_date = 0x7A21;  // far ahead: nothing runs
    header.event_time = time;
    header.phone_number = "5551212";
    header.tag = tag;
    header.file_count = static_cast<std::uint16_t>(records.size());
    header.record_offset = static_cast<std::uint16_t>(CONTROL_HEADER_SIZE + cover.size());
    HeaderBytes encoded = encode_header(header);
    std::string bytes(encoded.begin(), encoded.end());
    bytes += cover;
    for (const auto& record : records) {
        RecordBytes r = encode_record(record);
        bytes.append(r.begin(), r.end());
    }
    return bytes;
}

FileTransferRecord record_of(const std::string& path, std::uint8_t type)
{
    FileTransferRecord record;
    record.file_type = type;
    record.file_path = path;
    return record;
}

std::string tag_of(const std::string& bytes)
{
    if (bytes.size() < CONTROL_HEADER_SIZE)
        return {};
    return get_text(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 59, 64);
}

// What the store keeps of a submission: status waiting, its own sequence
// number in bytes 129 to 132.
bool same_event(std::string stored, std::string submitted)
{
    if (stored.size() != submitted.size() || stored.size() < 133)
        return false;
    submitted[2] = 1;
    submitted[3] = 0;
    for (std::size_t i = 129; i < 133; ++i)
        stored[i] = submitted[i] = 0;
    return stored == submitted;
}

// One world: a CAS directory, a run directory, a scratch directory for the
// clients' files and move destinations.
struct World {
    fs::path root;
    fs::path cas() const { return root / "CAS"; }
    fs::path run() const { return root / "run"; }
    fs::path scratch() const { return root / "scratch"; }
    fs::path log() const { return root / "casmgr.log"; }
};

World make_world(const fs::path& root)
{
    World world { root };
    fs::remove_all(root);
    fs::create_directories(world.scratch());
    fs::create_directories(world.run());
    ::setenv("CASMGR_RUNDIR", world.run().c_str(), 1);
    return world;
}

struct Reception {
    std::uint16_t handle;
    std::string name;
    std::string contents;
};

// Received events written straight into the store before the first start,
// as the line would have left them.
std::vector<Reception> seed_receptions(const World& world, int count, std::uint16_t first_handle)
{
    std::vector<Reception> seeded;
    fs::create_directories(world.cas() / "RECEIVE");
    fs::create_directories(world.cas() / "RECEIVED");
    for (int i = 0; i < count; ++i) {
        Reception r;
        r.handle = static_cast<std::uint16_t>(first_handle + i);
        char name[16];
        std::snprintf(name, sizeof name, "FAX%05u.DCX", r.handle);
        r.name = name;
        r.contents = "received pages of " + r.name + std::string(static_cast<std::size_t>(100 + i * 37 % 5000), 'p');
        fs::path data = world.cas() / "RECEIVED" / r.name;
        write_all(data, r.contents);
        std::string bytes = control_file("received " + r.name, EVENT_RECEIVE, 0,
                                         { record_of(fs::absolute(data).string(), FILE_TYPE_DCX) });
        put_u32(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), 129, r.handle);
        write_all(world.cas() / "RECEIVE" / queued_task_file_name(r.handle), bytes);
        seeded.push_back(r);
    }
    return seeded;
}

// --- processes ------------------------------------------------------------

pid_t start_manager(const World& world, const std::vector<std::string>& prefix)
{
    std::vector<std::string> args = prefix;
    for (std::string a : { bin_dir + "/casmgr", std::string("-b"), std::string("1"), std::string("-d"),
                           world.cas().string() })
        args.push_back(a);
    pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, so that a stop or kill reaches the manager
        // under strace as well as strace itself.
        ::setpgid(0, 0);
        int log = ::open(world.log().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(log, 2);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

bool exited(pid_t pid)
{
    int status;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// Waits until the manager answers; false when it ended first.
bool wait_ready(pid_t& pid)
{
    for (int i = 0; i < 1000; ++i) {
        if (exited(pid)) {
            pid = -1;
            return false;
        }
        select_board(0);
        select_board(0xCB);
        bool ready = cas_installed() == 0xFF;
        select_board(0);
        if (ready)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

void kill_manager(pid_t& pid)
{
    if (pid > 0) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

bool stop_manager(pid_t& pid)
{
    if (pid <= 0)
        return false;
    ::kill(-pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ClientResult {
    bool acknowledged = false;  // exited 0 with a result
    int value = 0;
    bool killed = false;
};

// Runs rel_client; kills it after `kill_after` when given.
ClientResult run_client(const std::vector<std::string>& args, std::optional<std::chrono::microseconds> kill_after = {},
                        int board = 1)
{
    // Everything the child needs is made before the fork: other threads may
    // hold locks that the child would wait on for ever.
    std::vector<std::string> all { client_path };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string board_setting = "REL_BOARD=" + std::to_string(board);
    std::string run_setting = std::string("CASMGR_RUNDIR=") + std::getenv("CASMGR_RUNDIR");
    char* envp[] = { board_setting.data(), run_setting.data(), nullptr };
    int pipe_fds[2];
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
    if (kill_after) {
        std::this_thread::sleep_for(*kill_after);
        result.killed = ::kill(pid, SIGKILL) == 0;
    }
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!out.empty())
        result.value = std::atoi(out.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty()) {
        result.acknowledged = true;
        result.value = std::atoi(out.c_str());
        result.killed = false;
    }
    return result;
}

// --- the model of what clients were told, and the check ---------------------

struct Model {
    std::map<std::string, std::string> submitted;        // tag -> bytes
    std::map<std::string, int> acknowledged_submissions;  // tag -> handle
    std::set<std::string> deleted;                        // acknowledged deletions, by tag
    std::set<std::string> delete_tried;                   // deletions whose answer never came
    std::map<std::uint16_t, Reception> receptions;        // seeded
    std::set<int> deleted_receptions;                     // acknowledged, whole event
    std::set<int> reception_delete_tried;                 // answer never came
    std::set<int> deleted_reception_files;                // acknowledged, file 1 only
    std::map<int, std::string> moved;                     // acknowledged: handle -> destination
};

struct Findings {
    std::vector<std::string> faults;
    void fault(const std::string& what) { faults.push_back(what); }
};

std::string read_descriptor(int fd)
{
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

std::vector<int> walk(std::uint8_t queue)
{
    std::vector<int> handles;
    for (int handle = cas_find_first(0xFFFF, 0, queue); handle >= 0; handle = cas_find_next(queue))
        handles.push_back(handle);
    return handles;
}

// Checks a running manager's queues and the directory against the model.
void check_store(const World& world, const Model& model, Findings& findings)
{
    select_board(0);
    select_board(0xCB);
    std::map<std::string, int> queued;
    for (int handle : walk(0)) {
        int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, 0);
        if (fd < 0) {
            findings.fault("pending event " + std::to_string(handle) + " cannot be opened");
            continue;
        }
        std::string stored = read_descriptor(fd);
        std::string tag = tag_of(stored);
        auto it = model.submitted.find(tag);
        if (it == model.submitted.end())
            findings.fault("unknown pending event " + std::to_string(handle) + " tag '" + tag + "'");
        else if (!same_event(stored, it->second))
            findings.fault("pending event " + tag + " differs from what was submitted");
        if (queued.contains(tag))
            findings.fault(tag + " queued twice");
        queued[tag] = handle;
        if (model.deleted.contains(tag))
            findings.fault("deleted event " + tag + " is back");
    }
    for (const auto& [tag, handle] : model.acknowledged_submissions) {
        if (model.deleted.contains(tag))
            continue;
        if (!queued.contains(tag) && !model.delete_tried.contains(tag))
            findings.fault("acknowledged " + tag + " (handle " + std::to_string(handle) + ") lost");
        else if (queued.contains(tag) && queued.at(tag) != handle)
            findings.fault(tag + " under another handle");
    }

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
        int fd = cas_open_file(handle, 0, 1);
        std::string stored = fd >= 0 ? read_descriptor(fd) : std::string();
        if (stored.size() < CONTROL_HEADER_SIZE + FILE_RECORD_SIZE) {
            findings.fault("reception " + std::to_string(handle) + " unreadable");
            continue;
        }
        RecordBytes rb {};
        std::copy_n(stored.begin() + CONTROL_HEADER_SIZE, FILE_RECORD_SIZE, rb.begin());
        FileTransferRecord record = decode_record(rb);
        if (auto move = model.moved.find(handle); move != model.moved.end()) {
            if (record.file_status != FILE_MOVED || record.file_path != move->second)
                findings.fault("acknowledged move of " + std::to_string(handle) + " not recorded");
            if (read_all(move->second) != reception.contents)
                findings.fault("moved file " + move->second + " is not the received file");
        } else if (model.deleted_reception_files.contains(handle)) {
            if (record.file_status != FILE_DELETED)
                findings.fault("acknowledged file deletion of " + std::to_string(handle) + " not recorded");
        } else if (record.file_status == FILE_NEW || record.file_status == FILE_READ) {
            if (read_all(world.cas() / "RECEIVED" / reception.name) != reception.contents)
                findings.fault("received file of " + std::to_string(handle) + " damaged or gone");
        } else if (record.file_status == FILE_MOVED) {
            // An unacknowledged move that went through: the copy is whole.
            if (read_all(record.file_path) != reception.contents)
                findings.fault("unacknowledged move of " + std::to_string(handle) + " left a partial file");
        }
    }
    select_board(0);

    for (const auto& entry : fs::recursive_directory_iterator(world.cas())) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(".tmp-"))
            findings.fault("temporary file left: " + entry.path().string());
    }
    for (const char* queue : { "QUEUE", "RECEIVE", "LOG" })
        for (const auto& entry : fs::directory_iterator(world.cas() / queue)) {
            std::string bytes = read_all(entry.path());
            std::string fault =
                control_file_fault(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            if (!fault.empty())
                findings.fault("corrupt " + entry.path().string() + ": " + fault);
        }
    if (!fs::is_empty(world.cas() / "QUARANTINE"))
        findings.fault("something was quarantined (see " + (world.cas() / "QUARANTINE").string() + ")");
}

// Data files in RECEIVED/ that no event names any more (left by a crash
// between dropping an event and removing its file): a leak, not a loss.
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

// --- the random-kill loop ---------------------------------------------------

int crash_run(int operations, unsigned seed)
{
    World world = make_world(fs::temp_directory_path() / ("rel-crash-" + std::to_string(::getpid())));
    Model model;
    for (const auto& r : seed_receptions(world, 400, 0x2000))
        model.receptions[r.handle] = r;
    std::mt19937 random(seed);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };

    int done = 0, manager_kills = 0, client_kills = 0, acknowledged = 0, serial = 0, move_serial = 0;
    std::vector<std::pair<int, std::string>> pending;  // acknowledged, not yet deleted
    std::vector<std::uint16_t> receptions;
    for (const auto& [handle, r] : model.receptions)
        receptions.push_back(handle);
    Findings findings;
    while (done < operations) {
        pid_t manager = start_manager(world, {});
        if (!wait_ready(manager)) {
            findings.fault("the manager did not start after a kill; log: " + world.log().string());
            break;
        }
        // The manager dies at a random moment of this round, wherever it is
        // in a request: the kill comes from a process of its own.
        auto lifetime = std::chrono::microseconds(random() % 60000);
        pid_t killer = ::fork();
        if (killer == 0) {
            std::this_thread::sleep_for(lifetime);
            ::kill(-manager, SIGKILL);
            ::_exit(0);
        }
        while (done < operations) {
            if (exited(manager)) {
                manager = -1;
                break;
            }
            std::optional<std::chrono::microseconds> client_kill;
            if (chance(15))
                client_kill = std::chrono::microseconds(random() % 3000);
            int kind = static_cast<int>(random() % 100);
            ++done;
            if (kind < 50) {
                std::string tag = "crash " + std::to_string(++serial);
                std::string cover(static_cast<std::size_t>(random() % 2000), 'c');
                std::string bytes = control_file(tag, EVENT_SEND, static_cast<std::uint16_t>(serial), {
                    record_of("/tmp/doc" + std::to_string(serial) + ".pcx", FILE_TYPE_PCX) }, cover);
                fs::path path = world.scratch() / ("task" + std::to_string(serial) + ".tmp");
                write_all(path, bytes);
                model.submitted[tag] = bytes;
                ClientResult r = run_client({ "submit", path.string() }, client_kill);
                if (r.acknowledged) {
                    model.acknowledged_submissions[tag] = r.value;
                    pending.emplace_back(r.value, tag);
                }
                client_kills += r.killed;
                acknowledged += r.acknowledged;
            } else if (kind < 65 && !pending.empty()) {
                std::size_t pick = random() % pending.size();
                auto [handle, tag] = pending[pick];
                ClientResult r = run_client({ "delete", "0", std::to_string(handle), "0" }, client_kill);
                if (r.acknowledged)
                    model.deleted.insert(tag);
                else
                    model.delete_tried.insert(tag);
                // Tried once either way: a deleted event's handle may be given
                // to a new event after a restart, which a retry would hit.
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(pick));
                client_kills += r.killed;
                acknowledged += r.acknowledged;
            } else if (!receptions.empty()) {
                std::size_t pick = random() % receptions.size();
                std::uint16_t handle = receptions[pick];
                ClientResult r;
                if (kind < 85) {
                    std::string destination = (world.scratch() / ("moved" + std::to_string(++move_serial) + ".dcx")).string();
                    r = run_client({ "move", std::to_string(handle), "1", destination }, client_kill);
                    if (r.acknowledged)
                        model.moved[handle] = destination;
                } else if (kind < 93) {
                    r = run_client({ "delete", "1", std::to_string(handle), "0" }, client_kill);
                    if (r.acknowledged)
                        model.deleted_receptions.insert(handle);
                    else
                        model.reception_delete_tried.insert(handle);
                } else {
                    r = run_client({ "delete", "1", std::to_string(handle), "1" }, client_kill);
                    if (r.acknowledged)
                        model.deleted_reception_files.insert(handle);
                }
                // A reception is changed at most once, so the model stays exact.
                if (r.acknowledged)
                    receptions.erase(receptions.begin() + static_cast<std::ptrdiff_t>(pick));
                client_kills += r.killed;
                acknowledged += r.acknowledged;
            }
        }
        ::waitpid(killer, nullptr, 0);
        kill_manager(manager);
        ++manager_kills;
    }
    pid_t manager = start_manager(world, {});
    if (!wait_ready(manager))
        findings.fault("the manager did not start at the end");
    else
        check_store(world, model, findings);
    stop_manager(manager);
    int orphans = orphaned_received_files(world, model);
    for (const auto& fault : findings.faults)
        std::printf("FAULT: %s\n", fault.c_str());
    std::printf("operations %d, acknowledged %d, manager kills %d, client kills %d, "
                "orphaned received files %d, faults %zu\n",
                done, acknowledged, manager_kills, client_kills, orphans, findings.faults.size());
    if (findings.faults.empty())
        fs::remove_all(world.root);
    return findings.faults.empty() ? 0 : 1;
}

// --- the strace sweep -------------------------------------------------------

// One point of the sweep: a fresh store, the manager killed at the N-th call,
// a submission, a move, a deletion of each kind. Returns whether the kill
// happened (false: the manager outlived the calls, the sweep is over).
bool sweep_point(const std::string& syscall, int n, const fs::path& root, int& checks, Findings& findings)
{
    World world = make_world(root);
    Model model;
    for (const auto& r : seed_receptions(world, 3, 0x3000))
        model.receptions[r.handle] = r;
    std::string inject = "inject=" + syscall + ":signal=KILL:when=" + std::to_string(n);
    pid_t manager = start_manager(world, { "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e", inject });
    bool ready = wait_ready(manager);
    if (ready) {
        std::string tag = "sweep " + syscall + " " + std::to_string(n);
        std::string bytes = control_file(tag, EVENT_SEND, 1, { record_of("/tmp/doc.pcx", FILE_TYPE_PCX) }, "cover");
        fs::path path = world.scratch() / "task.tmp";
        write_all(path, bytes);
        model.submitted[tag] = bytes;
        if (ClientResult r = run_client({ "submit", path.string() }); r.acknowledged)
            model.acknowledged_submissions[tag] = r.value;
        std::string destination = (world.scratch() / "moved.dcx").string();
        if (run_client({ "move", "0x3000", "1", destination }).acknowledged)
            model.moved[0x3000] = destination;
        if (run_client({ "delete", "1", "0x3001", "0" }).acknowledged)
            model.deleted_receptions.insert(0x3001);
        else
            model.reception_delete_tried.insert(0x3001);
        if (run_client({ "delete", "1", "0x3002", "1" }).acknowledged)
            model.deleted_reception_files.insert(0x3002);
        if (auto it = model.acknowledged_submissions.find(tag); it != model.acknowledged_submissions.end()) {
            if (run_client({ "delete", "0", std::to_string(it->second), "0" }).acknowledged)
                model.deleted.insert(tag);
            else
                model.delete_tried.insert(tag);
        }
    }
    bool killed = manager <= 0 || exited(manager);
    if (!killed) {
        stop_manager(manager);
    } else {
        manager = -1;
    }
    pid_t checker = start_manager(world, {});
    if (!wait_ready(checker)) {
        findings.fault(syscall + " N=" + std::to_string(n) + ": the manager did not restart");
    } else {
        std::size_t before = findings.faults.size();
        check_store(world, model, findings);
        for (std::size_t i = before; i < findings.faults.size(); ++i)
            findings.faults[i] = syscall + " N=" + std::to_string(n) + ": " + findings.faults[i];
        ++checks;
    }
    stop_manager(checker);
    return killed;
}

int sweep_run(const std::string& syscall, int limit)
{
    fs::path root = fs::temp_directory_path() / ("rel-sweep-" + std::to_string(::getpid()));
    Findings findings;
    int points = 0, checks = 0;
    for (int n = 1; n <= limit; ++n) {
        if (!sweep_point(syscall, n, root, checks, findings))
            break;
        ++points;
    }
    for (const auto& fault : findings.faults)
        std::printf("FAULT: %s\n", fault.c_str());
    std::printf("%s: %d kill points, %d restarts checked, faults %zu\n", syscall.c_str(), points, checks,
                findings.faults.size());
    if (findings.faults.empty())
        fs::remove_all(root);
    return findings.faults.empty() ? 0 : 1;
}

// --- disk full and injected I/O errors -----------------------------------

// Every answer is an acknowledgement or a CAS error: negative, never a
// success that did not happen (checked against the store afterwards).
bool cas_error(const ClientResult& r)
{
    return !r.acknowledged;
}

// One point of the error sweep: the manager under strace, the N-th call of
// SYSCALL failing with ERRNO; the manager must keep running and the store
// must hold exactly what was acknowledged. Returns whether the error landed
// (false: the calls ran out before N).
bool error_point(const std::string& syscall, const std::string& error, int n, const fs::path& root, Findings& findings,
                 int& refusals)
{
    World world = make_world(root);
    Model model;
    for (const auto& r : seed_receptions(world, 3, 0x3000))
        model.receptions[r.handle] = r;
    pid_t probe = start_manager(world, {});
    wait_ready(probe);  // the layout and CASMGR.CFG exist before the faults start
    stop_manager(probe);
    // The calls of a start are counted first, so that the errors land in the
    // requests: a manager that cannot start is not what is tested here.
    fs::path counted = world.root / "count.out";
    probe = start_manager(world, { "strace", "-f", "-qq", "-o", counted.string(), "-e", "trace=" + syscall });
    wait_ready(probe);
    stop_manager(probe);
    int start_calls = 0;
    std::string trace = read_all(counted);
    for (std::size_t at = trace.find(syscall + "("); at != std::string::npos; at = trace.find(syscall + "(", at + 1))
        ++start_calls;
    std::string inject = "inject=" + syscall + ":error=" + error + ":when=" + std::to_string(start_calls + n);
    pid_t manager = start_manager(world, { "strace", "-f", "-qq", "-o", world.root.string() + "/strace.out", "-e",
                                           "trace=" + syscall, "-e", inject });
    if (!wait_ready(manager)) {
        findings.fault(syscall + " " + error + " N=" + std::to_string(n) + ": the manager did not start");
        return false;
    }
    std::string tag = "error " + syscall + " " + std::to_string(n);
    std::string bytes = control_file(tag, EVENT_SEND, 1, { record_of("/tmp/doc.pcx", FILE_TYPE_PCX) }, "cover");
    fs::path path = world.scratch() / "task.tmp";
    write_all(path, bytes);
    model.submitted[tag] = bytes;
    std::vector<ClientResult> results;
    results.push_back(run_client({ "submit", path.string() }));
    if (results.back().acknowledged)
        model.acknowledged_submissions[tag] = results.back().value;
    std::string destination = (world.scratch() / "moved.dcx").string();
    results.push_back(run_client({ "move", "0x3000", "1", destination }));
    if (results.back().acknowledged)
        model.moved[0x3000] = destination;
    else if (fs::exists(destination))
        findings.fault(syscall + " N=" + std::to_string(n) + ": a refused move left its destination");
    results.push_back(run_client({ "delete", "1", "0x3001", "0" }));
    if (results.back().acknowledged)
        model.deleted_receptions.insert(0x3001);
    else
        model.reception_delete_tried.insert(0x3001);
    for (const ClientResult& r : results)
        refusals += cas_error(r);
    // The manager is still there and answers.
    select_board(0);
    select_board(0xCB);
    bool alive = !exited(manager) && cas_installed() == 0xFF;
    select_board(0);
    if (!alive)
        findings.fault(syscall + " " + error + " N=" + std::to_string(n) + ": the manager stopped");
    bool landed = read_all(world.root / "strace.out").find("(INJECTED)") != std::string::npos;
    stop_manager(manager);
    pid_t checker = start_manager(world, {});
    if (wait_ready(checker)) {
        std::size_t before = findings.faults.size();
        check_store(world, model, findings);
        for (std::size_t i = before; i < findings.faults.size(); ++i)
            findings.faults[i] = syscall + " " + error + " N=" + std::to_string(n) + ": " + findings.faults[i];
    } else {
        findings.fault(syscall + " N=" + std::to_string(n) + ": no restart");
    }
    stop_manager(checker);
    return landed;
}

int error_run(const std::string& syscall, const std::string& error, int limit)
{
    fs::path root = fs::temp_directory_path() / ("rel-errors-" + std::to_string(::getpid()));
    Findings findings;
    int points = 0, refusals = 0;
    for (int n = 1; n <= limit; ++n) {
        if (!error_point(syscall, error, n, root, findings, refusals))
            break;
        ++points;
    }
    for (const auto& fault : findings.faults)
        std::printf("FAULT: %s\n", fault.c_str());
    std::printf("%s %s: %d injection points, %d requests refused with a CAS error, faults %zu\n", syscall.c_str(),
                error.c_str(), points, refusals, findings.faults.size());
    if (findings.faults.empty())
        fs::remove_all(root);
    return findings.faults.empty() ? 0 : 1;
}

// The CAS directory on a small file system that the caller mounted at
// `mount`: submissions and moves until it is full, then a check, then space
// freed and one more submission that must succeed.
int full_run(const fs::path& mount)
{
    World world = make_world(mount / "world");
    Model model;
    for (const auto& r : seed_receptions(world, 20, 0x4000))
        model.receptions[r.handle] = r;
    // The clients' own files live off the small file system.
    fs::path outside = fs::temp_directory_path() / ("rel-full-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    Findings findings;
    pid_t manager = start_manager(world, {});
    if (!wait_ready(manager)) {
        std::printf("FAULT: the manager did not start on %s\n", mount.c_str());
        return 1;
    }
    int accepted = 0, refused = 0, disk_full_codes = 0;
    std::vector<int> handles;
    for (int i = 0; i < 2000 && refused < 20; ++i) {
        std::string tag = "full " + std::to_string(i);
        std::string cover(20000 + static_cast<std::size_t>(i % 7) * 3000, 'f');
        std::string bytes = control_file(tag, EVENT_SEND, static_cast<std::uint16_t>(i), { record_of("/tmp/doc.pcx", FILE_TYPE_PCX) }, cover);
        fs::path path = outside / "task.tmp";
        write_all(path, bytes);
        model.submitted[tag] = bytes;
        ClientResult r = run_client({ "submit", path.string() });
        if (r.acknowledged) {
            ++accepted;
            model.acknowledged_submissions[tag] = r.value;
            handles.push_back(r.value);
        } else {
            ++refused;
            disk_full_codes += r.value == -0x0501;
        }
    }
    // A move into the full file system fails and keeps the received file.
    std::string destination = (world.scratch() / "moved.dcx").string();
    ClientResult move = run_client({ "move", "0x4000", "1", destination });
    if (move.acknowledged)
        model.moved[0x4000] = destination;
    else
        ++refused;
    select_board(0);
    select_board(0xCB);
    if (exited(manager) || cas_installed() != 0xFF)
        findings.fault("the manager stopped when the disk filled");
    check_store(world, model, findings);  // nothing partial, nothing lost
    // Space freed: the manager works again.
    for (std::size_t i = 0; i < handles.size() && i < 10; ++i)
        if (run_client({ "delete", "0", std::to_string(handles[i]), "0" }).acknowledged) {
            for (auto& [tag, handle] : model.acknowledged_submissions)
                if (handle == handles[i])
                    model.deleted.insert(tag);
        }
    std::string tag = "after freeing";
    std::string bytes = control_file(tag, EVENT_SEND, 1, { record_of("/tmp/doc.pcx", FILE_TYPE_PCX) }, "cover");
    write_all(outside / "task.tmp", bytes);
    model.submitted[tag] = bytes;
    ClientResult after = run_client({ "submit", (outside / "task.tmp").string() });
    if (!after.acknowledged)
        findings.fault("no submission accepted after space was freed");
    else
        model.acknowledged_submissions[tag] = after.value;
    stop_manager(manager);
    pid_t checker = start_manager(world, {});
    if (wait_ready(checker))
        check_store(world, model, findings);
    else
        findings.fault("no restart after the disk filled");
    stop_manager(checker);
    fs::remove_all(outside);
    if (refused > 0 && disk_full_codes == 0)
        findings.fault("no refusal said 0501h Insufficient disk space");
    for (const auto& fault : findings.faults)
        std::printf("FAULT: %s\n", fault.c_str());
    std::printf("%s: %d submissions accepted, %d requests refused with a CAS error (%d of them 0501h), faults %zu\n",
                mount.c_str(), accepted, refused, disk_full_codes, findings.faults.size());
    return findings.faults.empty() ? 0 : 1;
}

// --- load: eight clients on two boards while calls run --------------------

pid_t start_board(const World& world, int board, const fs::path& cas, const std::string& number)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        int log = ::open((world.root / ("board" + std::to_string(board) + ".log")).c_str(),
                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(log, 2);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        std::string program = bin_dir + "/casmgr";
        std::string b = std::to_string(board);
        std::string d = cas.string();
        ::execl(program.c_str(), program.c_str(), "-b", b.c_str(), "-d", d.c_str(), "-n", number.c_str(), nullptr);
        ::_exit(127);
    }
    return pid;
}

bool board_ready(pid_t& pid, int board)
{
    for (int i = 0; i < 1000; ++i) {
        if (exited(pid)) {
            pid = -1;
            return false;
        }
        select_board(0);
        select_board(static_cast<std::uint8_t>(0xCA + board));
        bool ready = cas_installed() == 0xFF;
        select_board(0);
        if (ready)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::vector<int> listed(int board, int queue)
{
    std::string board_setting = "REL_BOARD=" + std::to_string(board);
    std::string run_setting = std::string("CASMGR_RUNDIR=") + std::getenv("CASMGR_RUNDIR");
    std::string queue_text = std::to_string(queue);
    char* envp[] = { board_setting.data(), run_setting.data(), nullptr };
    std::string list = "list";
    char* argv[] = { client_path.data(), list.data(), queue_text.data(), nullptr };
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
    std::istringstream lines(out);
    for (int handle; lines >> handle;)
        handles.push_back(handle);
    return handles;
}

int load_run(int seconds)
{
    World world = make_world(fs::temp_directory_path() / ("rel-load-" + std::to_string(::getpid())));
    fs::path sender_cas = world.cas();
    fs::path receiver_cas = world.root / "CAS2";
    fs::path document = world.scratch() / "page.pcx";
    {
        // A short page of text lines made by netpbm.
        std::string command = "pbmtext -builtin fixed 'Load test page' | pnmpad -white -width 1728 -height 200 | ppmtopcx > "
            + document.string() + " 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            std::printf("note: no netpbm page; calls will fail and land in the log as errors\n");
    }
    // The sender's log keeps every call of the run (a CASMGR.CFG of defaults
    // with a log limit of 30000), so that no finished event is trimmed away.
    fs::create_directories(sender_cas);
    std::string settings(576, '\0');
    settings[574] = static_cast<char>(30000 & 0xFF);
    settings[575] = static_cast<char>(30000 >> 8);
    write_all(sender_cas / "CASMGR.CFG", settings);
    pid_t sender = start_board(world, 1, sender_cas, "5551001");
    pid_t receiver = start_board(world, 2, receiver_cas, "5551002");
    if (!board_ready(sender, 1) || !board_ready(receiver, 2)) {
        std::printf("FAULT: the boards did not start\n");
        kill_manager(sender);
        kill_manager(receiver);
        return 1;
    }

    // Board 2 answers on the first ring.
    select_board(0xCC);
    cas_autoreceive_set(1);
    select_board(0);

    std::mutex lock;
    std::map<int, std::string> submitted;  // board 1 handle -> tag
    std::set<int> deleted_pending;
    std::set<int> board2_seen, board2_deleted;
    std::map<int, std::string> board2_moved;
    std::vector<std::string> faults;
    std::atomic<bool> running { true };
    std::atomic<int> operations { 0 }, listings { 0 };
    auto fault = [&](const std::string& what) {
        std::lock_guard guard(lock);
        faults.push_back(what);
    };

    std::vector<std::thread> tools;
    // Three senders: one event in four is due now and makes a real call.
    for (int t = 0; t < 3; ++t)
        tools.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t + 1));
            for (int i = 0; running; ++i) {
                std::string tag = "load " + std::to_string(t) + "-" + std::to_string(i);
                std::time_t now = std::time(nullptr);
                std::tm local {};
                ::localtime_r(&now, &local);
                bool due = random() % 8 == 0;
                std::string bytes = control_file(tag, EVENT_SEND, pack_dos_time(dos_time_from(local)),
                                                 { record_of(document.string(), FILE_TYPE_PCX) });
                std::uint16_t date = due ? pack_dos_date(dos_date_from(local)) : 0x7A21;
                put_u16(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), 6, date);
                bytes.replace(12, 7, "5551002");
                fs::path path = world.scratch() / (tag + ".tmp");
                write_all(path, bytes);
                ClientResult r = run_client({ "submit", path.string() }, {}, 1);
                ++operations;
                std::this_thread::sleep_for(100ms);
                std::lock_guard guard(lock);
                if (r.acknowledged) {
                    if (submitted.contains(r.value))
                        faults.push_back("handle " + std::to_string(r.value) + " given twice");
                    submitted[r.value] = tag;
                }
            }
        });
    // One deleter of pending events on board 1.
    tools.emplace_back([&] {
        std::mt19937 random(11);
        while (running) {
            std::vector<int> pending = listed(1, 0);
            if (pending.empty())
                continue;
            int handle = pending[random() % pending.size()];
            ClientResult r = run_client({ "delete", "0", std::to_string(handle), "0" }, {}, 1);
            ++operations;
            if (r.acknowledged) {
                std::lock_guard guard(lock);
                deleted_pending.insert(handle);
            }
            std::this_thread::sleep_for(50ms);
        }
    });
    // Two listers: a listing never names an event twice, and never one that
    // nobody submitted.
    for (int t = 0; t < 2; ++t)
        tools.emplace_back([&, t] {
            while (running) {
                for (int queue = 0; queue < 3; ++queue) {
                    std::vector<int> handles = listed(t == 0 ? 1 : 2, queue);
                    ++listings;
                    std::set<int> unique(handles.begin(), handles.end());
                    if (unique.size() != handles.size())
                        fault("a listing of queue " + std::to_string(queue) + " named an event twice");
                }
            }
        });
    // Two receivers on board 2: move or delete what arrives.
    for (int t = 0; t < 2; ++t)
        tools.emplace_back([&, t] {
            int moves = 0;
            while (running) {
                for (int handle : listed(2, 1)) {
                    ClientResult r;
                    std::string destination;
                    if (t == 0) {
                        destination = (world.scratch() / ("received-" + std::to_string(++moves) + ".dcx")).string();
                        r = run_client({ "move", std::to_string(handle), "1", destination }, {}, 2);
                    } else {
                        r = run_client({ "delete", "1", std::to_string(handle), "0" }, {}, 2);
                    }
                    ++operations;
                    std::lock_guard guard(lock);
                    board2_seen.insert(handle);
                    if (r.acknowledged && t == 0)
                        board2_moved[handle] = destination;
                    if (r.acknowledged && t == 1)
                        board2_deleted.insert(handle);
                }
                std::this_thread::sleep_for(100ms);
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    running = false;
    for (auto& tool : tools)
        tool.join();

    // Let the calls that are due finish (at most two minutes).
    std::uint16_t far_date = 0x7A21;
    for (int i = 0; i < 1200; ++i) {
        bool due_left = false;
        select_board(0);
        select_board(0xCB);
        for (int handle = cas_find_first(0xFFFF, 0, 0); handle >= 0; handle = cas_find_next(0)) {
            int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, 0);
            std::string bytes = fd >= 0 ? read_descriptor(fd) : std::string();
            if (bytes.size() >= 8 && get_u16(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 6) != far_date)
                due_left = true;
        }
        select_board(0);
        if (!due_left)
            break;
        std::this_thread::sleep_for(100ms);
    }

    // Every acknowledged submission is pending or logged exactly once, unless
    // its deletion was acknowledged; nothing else is there.
    std::vector<int> pending = listed(1, 0), logged = listed(1, 2);
    std::map<int, int> where;
    int sent = 0;
    for (int handle : pending)
        ++where[handle];
    for (int handle : logged)
        ++where[handle];
    for (const auto& [handle, count] : where) {
        if (count > 1)
            faults.push_back("event " + std::to_string(handle) + " in two queues");
        if (!submitted.contains(handle))
            faults.push_back("unknown event " + std::to_string(handle) + " on board 1");
    }
    for (const auto& [handle, tag] : submitted) {
        bool deleted = deleted_pending.contains(handle);
        if (deleted && where.contains(handle) && std::find(pending.begin(), pending.end(), handle) != pending.end())
            faults.push_back("deleted event " + tag + " still pending");
        if (!deleted && !where.contains(handle))
            faults.push_back("acknowledged event " + tag + " lost");
    }
    select_board(0);
    select_board(0xCB);
    for (int handle : logged) {
        int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, 2);
        std::string bytes = fd >= 0 ? read_descriptor(fd) : std::string();
        if (bytes.size() >= 4 && bytes[2] == 0 && bytes[3] == 0)
            ++sent;
    }
    select_board(0);
    // Every moved fax is a whole DCX file.
    for (const auto& [handle, destination] : board2_moved) {
        std::string bytes = read_all(destination);
        if (bytes.size() < 8 || bytes.substr(0, 4) != std::string("\xB1\x68\xDE\x3A", 4))
            faults.push_back("moved fax " + destination + " is not a whole DCX file");
    }
    std::vector<int> left = listed(2, 1);
    std::set<int> receptions_seen(left.begin(), left.end());
    receptions_seen.insert(board2_deleted.begin(), board2_deleted.end());
    for (const auto& [handle, destination] : board2_moved)
        receptions_seen.insert(handle);
    int receptions = static_cast<int>(receptions_seen.size());
    bool sender_alive = !exited(sender), receiver_alive = !exited(receiver);
    if (!sender_alive || !receiver_alive)
        faults.push_back("a manager stopped under load");
    stop_manager(sender);
    stop_manager(receiver);
    for (const fs::path& cas : { sender_cas, receiver_cas }) {
        for (const auto& entry : fs::recursive_directory_iterator(cas))
            if (entry.path().filename().string().starts_with(".tmp-"))
                faults.push_back("temporary file left: " + entry.path().string());
        if (!fs::is_empty(cas / "QUARANTINE"))
            faults.push_back("something was quarantined in " + cas.string());
    }
    for (const auto& f : faults)
        std::printf("FAULT: %s\n", f.c_str());
    std::printf("%d s, 8 clients: %d changes, %d listings, %zu submissions, %zu deleted, %d calls sent and "
                "logged, %d faxes received (%zu moved), faults %zu\n",
                seconds, operations.load(), listings.load(), submitted.size(), deleted_pending.size(), sent,
                receptions, board2_moved.size(), faults.size());
    if (faults.empty())
        fs::remove_all(world.root);
    return faults.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    bin_dir = KESTRO_BIN_DIR;
    client_path = REL_CLIENT;
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "crash" && argc == 4)
        return crash_run(std::atoi(argv[2]), static_cast<unsigned>(std::strtoul(argv[3], nullptr, 0)));
    if (mode == "errors" && (argc == 4 || argc == 5))
        return error_run(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 400);
    if (mode == "load" && argc == 3)
        return load_run(std::atoi(argv[2]));
    if (mode == "full" && argc == 3)
        return full_run(argv[2]);
    if (mode == "sweep" && (argc == 3 || argc == 4))
        return sweep_run(argv[2], argc == 4 ? std::atoi(argv[3]) : 400);
    std::fprintf(stderr, "usage: rel_faults crash OPERATIONS SEED | sweep SYSCALL [LIMIT] | errors SYSCALL ERRNO [LIMIT]"
                         " | full MOUNTED_DIRECTORY | load SECONDS\n");
    return 2;
}
