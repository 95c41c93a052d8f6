// The strace sweep: the manager runs under strace and is killed at the N-th
// call of one system call (N = 1, 2, ... until it survives a whole
// submission, move and deletion), then restarted and its store checked.
#include "rel_world.h"

#include "bytes.h"
#include "cas.h"
#include "events.h"
#include "process.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace rel;

namespace {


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
    auto manager = make_manager(world, { "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e", inject });
    bool ready = manager->start();
    if (ready) {
        std::string tag = "sweep " + syscall + " " + std::to_string(n);
        std::string bytes = control_file(tag, EVENT_SEND, 1, { record_of("/tmp/doc.pcx", FILE_TYPE_PCX) }, "cover");
        fs::path path = world.scratch() / "task.tmp";
        write_file(path, bytes);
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
    // A kill that lands while the manager shuts down, or just before the
    // check, counts too: strace then ends with the manager's SIGKILL.
    bool killed = manager->exited();
    if (!killed)
        killed = manager->stop() == 128 + SIGKILL;
    auto checker = make_manager(world);
    if (!checker->start()) {
        findings.fault(syscall + " N=" + std::to_string(n) + ": the manager did not restart");
    } else {
        std::size_t before = findings.faults.size();
        check_store(world, model, findings);
        for (std::size_t i = before; i < findings.faults.size(); ++i)
            findings.faults[i] = syscall + " N=" + std::to_string(n) + ": " + findings.faults[i];
        ++checks;
    }
    checker->stop();
    return killed;
}

} // namespace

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

