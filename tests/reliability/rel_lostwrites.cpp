// Lost writes: the queue store over a file layer that remembers only what was
// made durable. At a chosen point the power fails: every file the store
// created, changed or removed outside a durable operation of the layer goes
// back to its last durable state (a file never made durable vanishes, a
// removal never made durable is undone). Then the store is opened again on
// what is left, as a restarted manager would, and every event the store
// acknowledged must be there, whole, with its received data file.
//
//   rel_lostwrites POINTS SEED    prints its figures; exit 0 when nothing was lost
#include "bytes.h"
#include "control_file.h"
#include "queue_store.h"
#include "store_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

fs::path directory_path(int fd)
{
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
}

// The disk as it would be after a power failure: path -> bytes, changed only
// by what the layer made durable (a write renamed into place and synced, a
// synced removal or move).
class DurableFiles : public StoreFiles {
public:
    std::map<fs::path, std::string> durable;

    void snapshot(const fs::path& root)
    {
        durable.clear();
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                durable[entry.path()] = read_all(entry.path());
    }

    int write_atomically(int directory, const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        int result = StoreFiles::write_atomically(directory, name, bytes);
        if (result == 0)
            durable[directory_path(directory) / name] = std::string(bytes.begin(), bytes.end());
        return result;
    }

    int remove(int directory, const std::string& name) override
    {
        int result = StoreFiles::remove(directory, name);
        if (result == 0)
            durable.erase(directory_path(directory) / name);
        return result;
    }

    int move(int from_directory, const std::string& from_name, int to_directory, const std::string& to_name) override
    {
        int result = StoreFiles::move(from_directory, from_name, to_directory, to_name);
        if (result == 0) {
            fs::path from = directory_path(from_directory) / from_name;
            if (auto it = durable.find(from); it != durable.end()) {
                durable[directory_path(to_directory) / to_name] = it->second;
                durable.erase(it);
            }
        }
        return result;
    }

    // The power fails: the tree becomes exactly the durable image.
    void power_failure(const fs::path& root) const
    {
        std::vector<fs::path> present;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                present.push_back(entry.path());
        for (const fs::path& path : present)
            if (!durable.contains(path))
                fs::remove(path);
        for (const auto& [path, bytes] : durable)
            if (!fs::exists(path) || read_all(path) != bytes) {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << bytes;
            }
    }
};

Bytes control_file(const std::string& tag, std::uint8_t event_type, const std::string& data_path)
{
    ControlFileHeader header;
    header.event_type = event_type;
    header.transfer_type = TRANSFER_FAX_STANDARD;
    header.event_status = STATUS_WAITING;
    header.event_date = 0x7A21;
    header.phone_number = "5551212";
    header.tag = tag;
    FileTransferRecord record;
    record.file_type = FILE_TYPE_DCX;
    record.file_path = data_path;
    return ControlFile::build(header, {}, { record }).take_bytes();
}

struct Acknowledged {
    std::uint8_t queue;
    std::string tag;
    std::string data;  // received data file name, or empty
};

// One point: a random run of `steps` store operations, the power failure,
// the recovery. Returns the faults found.
std::vector<std::string> run_point(const fs::path& root, int steps, std::mt19937& random)
{
    fs::remove_all(root);
    fs::create_directories(root);
    std::vector<std::string> faults;
    DurableFiles files;
    std::map<int, Acknowledged> live;  // handle -> what the store acknowledged
    {
        QueueStore store(files);
        std::string error;
        if (!store.open((root / "CAS").string(), error))
            return { "open: " + error };
        files.snapshot(root);
        int serial = 0;
        for (int step = 0; step < steps; ++step) {
            int kind = static_cast<int>(random() % 100);
            std::string tag = "lost " + std::to_string(++serial);
            if (kind < 40 || live.empty()) {
                int handle = store.add_pending(control_file(tag, EVENT_SEND, "/tmp/doc.pcx"));
                if (handle > 0)
                    live[handle] = { 0, tag, {} };
            } else if (kind < 60) {
                // A reception as the line files it: data file first, then the event.
                std::string name = "FAX" + std::to_string(serial) + ".DCX";
                std::string pages(static_cast<std::size_t>(200 + random() % 4000), 'p');
                if (files.write_atomically(store.received_directory_fd(), name,
                                           std::span(reinterpret_cast<const std::uint8_t*>(pages.data()), pages.size())) != 0)
                    continue;
                int handle = store.add_received(control_file(tag, EVENT_RECEIVE, store.cas_directory() + "RECEIVED/" + name));
                if (handle > 0)
                    live[handle] = { 1, tag, name };
            } else {
                auto it = std::next(live.begin(), static_cast<std::ptrdiff_t>(random() % live.size()));
                auto [handle, event] = *it;
                if (kind < 75) {
                    if (store.remove(event.queue, static_cast<std::uint16_t>(handle)) == 0) {
                        if (!event.data.empty())
                            files.remove(store.received_directory_fd(), event.data);
                        live.erase(handle);
                    }
                } else if (kind < 90 && event.queue == 0) {
                    if (store.move_to_log(static_cast<std::uint16_t>(handle), control_file(event.tag, EVENT_SEND, "/tmp/doc.pcx"), 20) == 0)
                        live[handle].queue = 2;
                } else {
                    Bytes changed = control_file(event.tag + " changed", event.queue == 1 ? EVENT_RECEIVE : EVENT_SEND,
                                                 event.data.empty() ? "/tmp/doc.pcx" : store.cas_directory() + "RECEIVED/" + event.data);
                    if (store.rewrite(event.queue, static_cast<std::uint16_t>(handle), changed) == 0)
                        live[handle].tag = event.tag + " changed";
                }
            }
        }
        // The log keeps only the newest 20: older ones may be gone by design.
        for (auto it = live.begin(); it != live.end();)
            it = it->second.queue == 2 && !store.find(2, static_cast<std::uint16_t>(it->first)) ? live.erase(it) : std::next(it);
    }
    files.power_failure(root);

    StoreFiles plain;
    QueueStore recovered(plain);
    std::string error;
    if (!recovered.open((root / "CAS").string(), error))
        return { "reopen: " + error };
    for (const auto& [handle, event] : live) {
        auto bytes = recovered.read_control_file(event.queue, static_cast<std::uint16_t>(handle));
        if (!bytes) {
            faults.push_back("event " + std::to_string(handle) + " (" + event.tag + ") lost");
            continue;
        }
        if (get_text(*bytes, 59, 64) != event.tag)
            faults.push_back("event " + std::to_string(handle) + " is not " + event.tag);
        if (!control_file_fault(*bytes).empty())
            faults.push_back("event " + std::to_string(handle) + " corrupt");
        if (!event.data.empty() && !fs::exists(root / "CAS" / "RECEIVED" / event.data))
            faults.push_back("received file " + event.data + " of event " + std::to_string(handle) + " lost");
    }
    if (!fs::is_empty(root / "CAS" / "QUARANTINE"))
        faults.push_back("something was quarantined");
    return faults;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rel_lostwrites POINTS SEED\n");
        return 2;
    }
    int points = std::atoi(argv[1]);
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 0)));
    // tmpfs when there is one: fsync costs nothing there and the image is the truth.
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path root = base / ("rel-lostwrites-" + std::to_string(::getpid()));
    int total_faults = 0, operations = 0;
    for (int point = 0; point < points; ++point) {
        int steps = 1 + static_cast<int>(random() % 40);
        operations += steps;
        for (const std::string& fault : run_point(root, steps, random)) {
            std::printf("FAULT at point %d: %s\n", point, fault.c_str());
            ++total_faults;
        }
    }
    fs::remove_all(root);
    std::printf("%d power failures after %d store operations, %d faults\n", points, operations, total_faults);
    return total_faults == 0 ? 0 : 1;
}
