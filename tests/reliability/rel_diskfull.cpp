// Disk full and injected I/O errors: every refusal is a CAS error, the
// store holds exactly what was acknowledged and the manager keeps running.
#include "rel_world.h"

#include "bytes.h"
#include "cas.h"
#include "events.h"
#include "process.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace rel;

namespace {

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
    auto probe = make_manager(world);
    probe->start();  // the layout and CASMGR.CFG exist before the faults start
    probe->stop();
    // The calls of a start are counted first, so that the errors land in the
    // requests: a manager that cannot start is not what is tested here.
    fs::path counted = world.root / "count.out";
    probe = make_manager(world, { "strace", "-f", "-qq", "-o", counted.string(), "-e", "trace=" + syscall });
    probe->start();
    probe->stop();
    int start_calls = 0;
    std::string trace = read_file(counted);
    for (std::size_t at = trace.find(syscall + "("); at != std::string::npos; at = trace.find(syscall + "(", at + 1))
        ++start_calls;
    std::string inject = "inject=" + syscall + ":error=" + error + ":when=" + std::to_string(start_calls + n);
    auto manager = make_manager(world, { "strace", "-f", "-qq", "-o", world.root.string() + "/strace.out", "-e",
                                           "trace=" + syscall, "-e", inject });
    if (!manager->start()) {
        findings.fault(syscall + " " + error + " N=" + std::to_string(n) + ": the manager did not start");
        return false;
    }
    std::string tag = "error " + syscall + " " + std::to_string(n);
    std::string bytes = control_file(tag, EVENT_SEND, 1, { record_of("/tmp/doc.pcx", FILE_TYPE_PCX) }, "cover");
    fs::path path = world.scratch() / "task.tmp";
    write_file(path, bytes);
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
    bool alive = !manager->exited() && cas_installed() == 0xFF;
    select_board(0);
    if (!alive)
        findings.fault(syscall + " " + error + " N=" + std::to_string(n) + ": the manager stopped");
    bool landed = read_file(world.root / "strace.out").find("(INJECTED)") != std::string::npos;
    manager->stop();
    auto checker = make_manager(world);
    if (checker->start()) {
        std::size_t before = findings.faults.size();
        check_store(world, model, findings);
        for (std::size_t i = before; i < findings.faults.size(); ++i)
            findings.faults[i] = syscall + " " + error + " N=" + std::to_string(n) + ": " + findings.faults[i];
    } else {
        findings.fault(syscall + " N=" + std::to_string(n) + ": no restart");
    }
    checker->stop();
    return landed;
}

} // namespace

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
    auto manager = make_manager(world);
    if (!manager->start()) {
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
        write_file(path, bytes);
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
    if (manager->exited() || cas_installed() != 0xFF)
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
    write_file(outside / "task.tmp", bytes);
    model.submitted[tag] = bytes;
    ClientResult after = run_client({ "submit", (outside / "task.tmp").string() });
    if (!after.acknowledged)
        findings.fault("no submission accepted after space was freed");
    else
        model.acknowledged_submissions[tag] = after.value;
    manager->stop();
    auto checker = make_manager(world);
    if (checker->start())
        check_store(world, model, findings);
    else
        findings.fault("no restart after the disk filled");
    checker->stop();
    fs::remove_all(outside);
    if (refused > 0 && disk_full_codes == 0)
        findings.fault("no refusal said 0501h Insufficient disk space");
    for (const auto& fault : findings.faults)
        std::printf("FAULT: %s\n", fault.c_str());
    std::printf("%s: %d submissions accepted, %d requests refused with a CAS error (%d of them 0501h), faults %zu\n",
                mount.c_str(), accepted, refused, disk_full_codes, findings.faults.size());
    return findings.faults.empty() ? 0 : 1;
}

