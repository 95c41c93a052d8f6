// What every fault run shares: a world (CAS, run and scratch directories), a
// manager started in it, client processes that may be killed mid-request,
// the model of what the clients were told and the check of the store
// against it.
#pragma once

#include "control_file.h"
#include "manager.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rel {

namespace fs = std::filesystem;

// The header of a waiting event dated far ahead, so that nothing runs, and a
// whole control file with it.
ControlFileHeader event_header(const std::string& tag, std::uint8_t event_type, std::uint16_t time);
std::string control_file(const std::string& tag, std::uint8_t event_type, std::uint16_t time,
                         const std::vector<FileTransferRecord>& records, const std::string& cover = {});
FileTransferRecord record_of(const std::string& path, std::uint8_t type);

// One world: a CAS directory, a run directory, a scratch directory for the
// clients' files and move destinations.
struct World {
    fs::path root;
    fs::path cas() const { return root / "CAS"; }
    fs::path run() const { return root / "run"; }
    fs::path scratch() const { return root / "scratch"; }
};

// A fresh world at `root`; this process's clients use its run directory.
World make_world(const fs::path& root);

// The manager of a board (1 unless given) on the world's CAS directory or
// `cas`, to be started through `prefix` (strace) when given.
std::unique_ptr<CasManager> make_manager(const World& world, const std::vector<std::string>& prefix = {},
                                         int board = 1, const fs::path& cas = {}, std::vector<std::string> args = {});

struct Reception {
    std::uint16_t handle;
    std::string name;
    std::string contents;
};

// Received events written straight into the store before the first start,
// as the line would have left them.
std::vector<Reception> seed_receptions(const World& world, int count, std::uint16_t first_handle);

struct ClientResult {
    bool acknowledged = false;  // exited 0 with a result
    int value = 0;
    bool killed = false;
};

// Runs rel_client on a board; kills it after `kill_after` when given.
ClientResult run_client(const std::vector<std::string>& args, std::optional<std::chrono::microseconds> kill_after = {},
                        int board = 1);

// The handles a board's queue lists, by a client process.
std::vector<int> listed(int board, int queue);

// The model of what clients were told.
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

// Checks a running manager of board 1 and its directory against the model:
// every acknowledged submission queued exactly once and whole, nothing
// unknown, acknowledged deletions and moves done, every stored control file
// sound, no temporary file, nothing quarantined.
void check_store(const World& world, const Model& model, Findings& findings);

// Data files in RECEIVED/ that no event names any more (left by a crash
// between dropping an event and removing its file): a leak, not a loss.
int orphaned_received_files(const World& world, const Model& model);

} // namespace rel

// The runs, one file each.
int crash_run(int operations, unsigned seed);
int sweep_run(const std::string& syscall, int limit);
int error_run(const std::string& syscall, const std::string& error, int limit);
int full_run(const std::filesystem::path& mount);
int load_run(int seconds);
