/*
 * Writes control files straight into a CAS directory's queue folders, along with received data
 * files, so a manager finds those events when it starts. seed_event stamps the queue order, builds
 * the bytes with ControlFile::build and names the file from the handle.
 */
#include "seed.h"

#include "process.h"

namespace fs = std::filesystem;

fs::path queue_directory(const fs::path& cas_directory, std::uint8_t queue)
{
    // Indexed by SeedEvent::queue: 0 selects QUEUE, 1 RECEIVE and 2 LOG.
    static const char* const NAMES[] = { "QUEUE", "RECEIVE", "LOG" };
    return cas_directory / NAMES[queue];
}

fs::path seed_event(const fs::path& cas_directory, SeedEvent event)
{
    // A zero sequence falls back to the handle, so handle 5 with sequence 0 gets queue order 5.
    event.header.queue_sequence = event.sequence != 0 ? event.sequence : event.handle;
    std::vector<std::uint8_t> bytes = ControlFile::build(event.header, event.cover_text, event.records).take_bytes();
    fs::path directory = queue_directory(cas_directory, event.queue);
    fs::create_directories(directory);
    fs::path path = directory / queued_task_file_name(event.handle);
    write_file(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

fs::path seed_received_file(const fs::path& cas_directory, const std::string& name, const std::string& contents)
{
    fs::path directory = cas_directory / "RECEIVED";
    fs::create_directories(directory);
    fs::path path = directory / name;
    write_file(path, contents);
    return path;
}
