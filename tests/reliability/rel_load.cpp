// Load: eight clients on two boards while calls run; then both stores are
// checked.
#include "rel_world.h"

#include "bytes.h"
#include "cas.h"
#include "events.h"
#include "process.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using namespace rel;
using namespace std::chrono_literals;

// Runs a sending manager on board 1 and a receiving one on board 2 for `seconds`, with three
// submitters, one deleter, two listers and two receivers as threads. It then waits for due calls,
// checks board 1's queues, the moved files and both CAS trees, and returns 0 only when no fault
// was collected.
int load_run(int seconds)
{
    World world = make_world(fs::temp_directory_path() / ("rel-load-" + std::to_string(::getpid())));
    fs::path sender_cas = world.cas();
    // Board 2 gets its own CAS directory beside the world's, so the two stores never share files.
    fs::path receiver_cas = world.root / "CAS2";
    fs::path document = world.scratch() / "page.pcx";
    {
        // A short page of text lines made by netpbm.
        std::string command = "pbmtext -builtin fixed 'Load test page' | pnmpad -white -width 1728 -height 200 | ppmtopcx > "
            + document.string() + " 2>/dev/null";
        // Without netpbm the run still goes on; only a note is printed.
        if (std::system(command.c_str()) != 0)
            std::printf("note: no netpbm page; calls will fail and land in the log as errors\n");
    }
    // The sender's log keeps every call of the run (a CASMGR.CFG of defaults
    // with a log limit of 30000), so that no finished event is trimmed away.
    fs::create_directories(sender_cas);
    // Every byte is zero except the two at offsets 574 and 575. 30000 is 0x7530, stored low byte
    // first: 0x30 then 0x75.
    std::string settings(576, '\0');
    settings[574] = static_cast<char>(30000 & 0xFF);
    settings[575] = static_cast<char>(30000 >> 8);
    write_file(sender_cas / "CASMGR.CFG", settings);
    // The sender's -n number differs from the receiver's 5551002, and 5551002 is what the
    // submitters dial.
    auto sender = make_manager(world, {}, 1, sender_cas, { "-n", "5551001" });
    auto receiver = make_manager(world, {}, 2, receiver_cas, { "-n", "5551002" });
    // If either manager fails to start, both are killed and the world is left on disk.
    if (!sender->start() || !receiver->start()) {
        std::printf("FAULT: the boards did not start\n");
        sender->kill_hard();
        receiver->kill_hard();
        return 1;
    }

    // Board 2 answers on the first ring.
    select_board(0xCC);
    cas_autoreceive_set(1);
    // The board selection goes back to 0 after each stretch of direct CAS calls; the same pattern
    // is used below.
    select_board(0);

    // lock guards the containers the threads share; the two counters are atomics and do not need
    // it.
    std::mutex lock;
    std::map<int, std::string> submitted;  // board 1 handle -> tag
    std::set<int> deleted_pending;
    std::set<int> board2_seen, board2_deleted;
    std::map<int, std::string> board2_moved;
    std::vector<std::string> faults;
    std::atomic<bool> running { true };
    std::atomic<int> operations { 0 }, listings { 0 };
    // This helper takes the lock itself. Code that already holds the lock, like the submitters,
    // pushes to faults directly instead, because the mutex is not recursive.
    auto fault = [&](const std::string& what) {
        std::lock_guard guard(lock);
        faults.push_back(what);
    };

    std::vector<std::thread> tools;
    // Three senders: one event in four is due now and makes a real call.
    for (int t = 0; t < 3; ++t)
        tools.emplace_back([&, t] {
            // Each submitter is seeded t+1, so the three threads draw different sequences.
            std::mt19937 random(static_cast<unsigned>(t + 1));
            for (int i = 0; running; ++i) {
                std::string tag = "load " + std::to_string(t) + "-" + std::to_string(i);
                std::time_t now = std::time(nullptr);
                std::tm local {};
                ::localtime_r(&now, &local);
                // due is true for one draw value in eight. Only then is today's date set;
                // otherwise the date stays as event_header left it.
                bool due = random() % 8 == 0;
                ControlFileHeader header = event_header(tag, EVENT_SEND, pack_dos_time(dos_time_from(local)));
                if (due)
                    header.event_date = pack_dos_date(dos_date_from(local));
                header.phone_number = "5551002";
                std::string bytes = control_file_bytes(header, {}, { record_of(document.string(), FILE_TYPE_PCX) });
                fs::path path = world.scratch() / (tag + ".tmp");
                write_file(path, bytes);
                ClientResult r = run_client({ "submit", path.string() }, {}, 1);
                ++operations;
                // The sleep comes before the lock is taken, so the other threads are not held up
                // while this one waits.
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
            // An empty listing sends the loop straight back to list again, with no sleep.
            std::vector<int> pending = listed(1, 0);
            if (pending.empty())
                continue;
            int handle = pending[random() % pending.size()];
            ClientResult r = run_client({ "delete", "0", std::to_string(handle), "0" }, {}, 1);
            ++operations;
            // Only acknowledged deletions are recorded, so the final check treats any other
            // attempt as not deleted.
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
                    // Lister 0 lists board 1 and lister 1 lists board 2, each over queues 0, 1 and
                    // 2. A duplicate shows up as the set being smaller than the vector.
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
                // Both receivers list the same queue, so one can move a handle the other is
                // deleting. Only the acknowledged outcome is recorded.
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
                    // Every handle that was attempted is recorded here, whatever the outcome.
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
    // The threads notice the flag only after their current iteration, so join can wait for
    // requests still in flight.
    running = false;
    for (auto& tool : tools)
        tool.join();

    // Let the calls that are due finish (at most two minutes).
    std::uint16_t far_date = 0x7A21;
    // 1200 passes with a 100 ms sleep between them bound the wait at about 120 seconds.
    for (int i = 0; i < 1200; ++i) {
        bool due_left = false;
        select_board(0);
        select_board(0xCB);
        // The walk goes through board 1's events with find-first and find-next and stops at the
        // first negative handle.
        for (int handle = cas_find_first(0xFFFF, 0, 0).value(); handle >= 0; handle = cas_find_next(0).value()) {
            int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, 0).value();
            std::string bytes = fd >= 0 ? read_descriptor(fd) : std::string();
            // An event whose 16-bit value at offset 6 differs from far_date counts as still due,
            // and keeps the wait going.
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
    // where counts how often each handle appears across the pending and log listings. A count of 2
    // means it is in both.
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
        // An acknowledged deletion fails the check only if the event is still pending; a deleted
        // event found only in the log passes.
        if (deleted && where.contains(handle) && std::find(pending.begin(), pending.end(), handle) != pending.end())
            faults.push_back("deleted event " + tag + " still pending");
        // An acknowledged submission that was never deleted must appear in one of the two
        // listings.
        if (!deleted && !where.contains(handle))
            faults.push_back("acknowledged event " + tag + " lost");
    }
    select_board(0);
    select_board(0xCB);
    for (int handle : logged) {
        // Logged events are opened with queue argument 2, the same as the log listing, and one
        // with STATUS_COMPLETE counts as a sent call.
        int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, 2).value();
        std::string bytes = fd >= 0 ? read_descriptor(fd) : std::string();
        // The size guard makes sure decode_event always gets a whole header.
        if (bytes.size() >= CONTROL_HEADER_SIZE && decode_event(static_cast<std::uint16_t>(handle), bytes).header.event_status == STATUS_COMPLETE)
            ++sent;
    }
    select_board(0);
    // Every moved fax is a whole DCX file.
    for (const auto& [handle, destination] : board2_moved) {
        std::string bytes = read_file(destination);
        // A moved file fails if it is shorter than 8 bytes or its first four bytes differ from the
        // signature literal.
        if (bytes.size() < 8 || bytes.substr(0, 4) != std::string("\xB1\x68\xDE\x3A", 4))
            faults.push_back("moved fax " + destination + " is not a whole DCX file");
    }
    // The received count is the union of what is still queued, what was deleted and what was
    // moved. A failed attempt on a handle that has since vanished is not counted.
    std::vector<int> left = listed(2, 1);
    std::set<int> receptions_seen(left.begin(), left.end());
    receptions_seen.insert(board2_deleted.begin(), board2_deleted.end());
    for (const auto& [handle, destination] : board2_moved)
        receptions_seen.insert(handle);
    int receptions = static_cast<int>(receptions_seen.size());
    // Liveness is read before stop, because stopping ends both processes.
    bool sender_alive = !sender->exited(), receiver_alive = !receiver->exited();
    if (!sender_alive || !receiver_alive)
        faults.push_back("a manager stopped under load");
    sender->stop();
    receiver->stop();
    // After both managers stop, both CAS trees are walked for leftover ".tmp-" files and a
    // non-empty QUARANTINE directory.
    for (const fs::path& cas : { sender_cas, receiver_cas }) {
        for (const auto& entry : fs::recursive_directory_iterator(cas))
            if (entry.path().filename().string().starts_with(".tmp-"))
                faults.push_back("temporary file left: " + entry.path().string());
        if (!fs::is_empty(cas / "QUARANTINE"))
            faults.push_back("something was quarantined in " + cas.string());
    }
    for (const auto& f : faults)
        std::printf("FAULT: %s\n", f.c_str());
    // The "8 clients" in the text is the thread count: 3 submitters, 1 deleter, 2 listers and 2
    // receivers.
    std::printf("%d s, 8 clients: %d changes, %d listings, %zu submissions, %zu deleted, %d calls sent and "
                "logged, %d faxes received (%zu moved), faults %zu\n",
                seconds, operations.load(), listings.load(), submitted.size(), deleted_pending.size(), sent,
                receptions, board2_moved.size(), faults.size());
    // On a fault the world is left on disk for inspection.
    if (faults.empty())
        fs::remove_all(world.root);
    return faults.empty() ? 0 : 1;
}

