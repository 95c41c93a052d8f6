// The random-kill loop: submissions, moves and deletions by rel_client
// processes while the manager and the clients are killed with SIGKILL at
// random moments; the manager is restarted after each kill and the store is
// checked at the end.
#include "rel_world.h"

#include "bytes.h"
#include "cas.h"
#include "events.h"
#include "process.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <csignal>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace rel;

int crash_run(int operations, unsigned seed)
{
    // The root directory name carries the process id, so runs started side by side each get their
    // own world.
    World world = make_world(fs::temp_directory_path() / ("rel-crash-" + std::to_string(::getpid())));
    Model model;
    // The 400 seeded receptions get handles counted from 0x2000, and each is recorded in the model
    // so that check_store can compare against it at the end.
    for (const auto& r : seed_receptions(world, 400, 0x2000))
        model.receptions[r.handle] = r;
    std::mt19937 random(seed);
    // chance(15) is true when the draw modulo 100 lands in 0 to 14, which is 15 values out of 100.
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };

    // done counts every attempted request, even one whose client was killed or refused;
    // acknowledged counts only the requests the client confirmed.
    int done = 0, manager_kills = 0, client_kills = 0, acknowledged = 0, serial = 0, move_serial = 0;
    std::vector<std::pair<int, std::string>> pending;  // acknowledged, not yet deleted
    // Handles of receptions that no acknowledged request has changed yet; only these can still be
    // picked.
    std::vector<std::uint16_t> receptions;
    for (const auto& [handle, r] : model.receptions)
        receptions.push_back(handle);
    Findings findings;
    // Each outer round is one manager life: start it, schedule its kill, run requests until it is
    // gone, then restart.
    while (done < operations) {
        auto manager = make_manager(world);
        // A failed start ends the loop, but the final start and store check below still run.
        if (!manager->start()) {
            findings.fault("the manager did not start after a kill; log: " + manager->log_path().string());
            break;
        }
        // The manager dies at a random moment of this round, wherever it is
        // in a request: the kill comes from a process of its own.
        auto lifetime = std::chrono::microseconds(random() % 60000);
        // The child signals the negative pid, which is the manager's whole process group, and
        // leaves through _exit so that none of the parent's exit handlers or destructors run in
        // the child.
        pid_t killer = ::fork();
        if (killer == 0) {
            std::this_thread::sleep_for(lifetime);
            ::kill(-manager->pid(), SIGKILL);
            ::_exit(0);
        }
        // Requests continue until the manager is seen to have exited, normally because of the
        // killer.
        while (done < operations) {
            if (manager->exited())
                break;
            // Roughly 15 percent of requests also have their client killed, after a delay under 3
            // milliseconds.
            std::optional<std::chrono::microseconds> client_kill;
            if (chance(15))
                client_kill = std::chrono::microseconds(random() % 3000);
            // kind 0-49 submits, 50-64 deletes a pending submission, 65-84 moves a reception,
            // 85-92 and 93-99 delete a reception. When pending is empty, 50-64 falls through to
            // the reception branch and becomes a move.
            int kind = static_cast<int>(random() % 100);
            // The count is raised before the request, so a killed request still uses up one of the
            // operations.
            ++done;
            if (kind < 50) {
                std::string tag = "crash " + std::to_string(++serial);
                std::string cover(static_cast<std::size_t>(random() % 2000), 'c');
                std::string bytes = control_file(tag, EVENT_SEND, static_cast<std::uint16_t>(serial), {
                    record_of("/tmp/doc" + std::to_string(serial) + ".pcx", FILE_TYPE_PCX) }, cover);
                fs::path path = world.scratch() / ("task" + std::to_string(serial) + ".tmp");
                write_file(path, bytes);
                // The bytes are recorded before the client runs, so the model knows about a
                // submission even when a kill loses its acknowledgement.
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
                    // move_serial gives each move its own destination, so two moves never write
                    // the same file.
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
                    // Only here is the last argument 1. An unacknowledged attempt of this kind is
                    // not recorded in the model.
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
        manager->kill_hard();
        ++manager_kills;
    }
    // The final check runs under a freshly started manager after the last kill.
    auto manager = make_manager(world);
    if (!manager->start())
        findings.fault("the manager did not start at the end");
    else
        check_store(world, model, findings);
    manager->stop();
    // The orphan count is printed but does not add to the faults.
    int orphans = orphaned_received_files(world, model);
    for (const auto& fault : findings.faults)
        std::printf("FAULT: %s\n", fault.c_str());
    std::printf("operations %d, acknowledged %d, manager kills %d, client kills %d, "
                "orphaned received files %d, faults %zu\n",
                done, acknowledged, manager_kills, client_kills, orphans, findings.faults.size());
    // On a fault the world is left on disk for inspection.
    if (findings.faults.empty())
        fs::remove_all(world.root);
    return findings.faults.empty() ? 0 : 1;
}

