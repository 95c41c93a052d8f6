#include "seed.h"

#include "bytes.h"
#include "process.h"

namespace fs = std::filesystem;

fs::path queue_directory(const fs::path& cas_directory, std::uint8_t queue)
{
    static const char* const NAMES[] = { "QUEUE", "RECEIVE", "LOG" };
    return cas_directory / NAMES[queue];
}

fs::path seed_event(const fs::path& cas_directory, SeedEvent event)
{
    event.header.file_count = static_cast<std::uint16_t>(event.records.size());
    event.header.record_offset = static_cast<std::uint16_t>(CONTROL_HEADER_SIZE + event.cover_text.size());
    HeaderBytes header = encode_header(event.header);
    put_u32(header, 129, event.sequence != 0 ? event.sequence : event.handle);
    std::string bytes(header.begin(), header.end());
    bytes += event.cover_text;
    for (const auto& record : event.records) {
        RecordBytes encoded = encode_record(record);
        bytes.append(encoded.begin(), encoded.end());
    }
    fs::path directory = queue_directory(cas_directory, event.queue);
    fs::create_directories(directory);
    fs::path path = directory / queued_task_file_name(event.handle);
    write_file(path, bytes);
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
