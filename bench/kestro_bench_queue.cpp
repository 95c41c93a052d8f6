// The manager's side of the queue benchmarks, and the plain-file peer of the
// submission benchmark:
//   kestro-bench-queue seed CASDIR N     N pending events in the store layout
//   kestro-bench-queue seed-received CASDIR N
//                                        N received faxes (handles N+1 to 2N)
//   kestro-bench-queue walk [QUEUE]      walk a queue (default pending) as
//                                        KSNEXT -a and KSRECV do
//   kestro-bench-queue submit DIR N      N submissions through cas_submit_task
//   kestro-bench-queue create DIR N      N 1 KB files, each created and fsync'd
#include "cas.h"
#include "control_file.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A send event of about 1 KB: header, a few lines of cover text, two files.
std::vector<std::uint8_t> control_file(int serial)
{
    ControlFileHeader header;
    header.event_type = EVENT_SEND;
    header.transfer_type = TRANSFER_FAX_STANDARD;
    header.event_status = STATUS_WAITING;
    header.event_date = 0x5A21;
    header.event_time = static_cast<std::uint16_t>(serial & 0xFFFF);
    header.phone_number = "5551212";
    header.tag = "bench " + std::to_string(serial);
    header.addressee = "Smith";
    std::string cover = "Quarterly figures attached.\nPlease call back.\n";
    header.queue_sequence = static_cast<std::uint32_t>(serial);
    std::vector<FileTransferRecord> records;
    for (int i = 0; i < 2; ++i) {
        FileTransferRecord record;
        record.file_type = FILE_TYPE_PCX;
        record.file_path = "/home/fax/REPORT" + std::to_string(i) + ".PCX";
        records.push_back(record);
    }
    return ControlFile::build(header, cover, records).take_bytes();
}

bool write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes, bool sync)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (sync)
        ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

int seed(const fs::path& cas_directory, int count)
{
    fs::create_directories(cas_directory / "QUEUE");
    for (int handle = 1; handle <= count; ++handle)
        if (!write_file(cas_directory / "QUEUE" / queued_task_file_name(static_cast<std::uint16_t>(handle)),
                        control_file(handle), false))
            return 1;
    return 0;
}

// A received fax: header and one DCX record naming its file in RECEIVED/.
std::vector<std::uint8_t> received_control_file(int serial, const std::string& fax_path)
{
    ControlFileHeader header;
    header.event_type = EVENT_RECEIVE;
    header.transfer_type = TRANSFER_FAX_STANDARD;
    header.event_date = 0x5A21;
    header.event_time = static_cast<std::uint16_t>(serial & 0xFFFF);
    header.station_id = "+1 555 0100";
    header.queue_sequence = static_cast<std::uint32_t>(serial);
    FileTransferRecord record;
    record.file_type = FILE_TYPE_DCX;
    record.file_pages = 1;
    record.file_size = 4;
    record.file_path = fax_path;
    return ControlFile::build(header, "", { record }).take_bytes();
}

int seed_received(const fs::path& cas_directory, int count)
{
    fs::path received = fs::absolute(cas_directory) / "RECEIVED";
    fs::create_directories(cas_directory / "RECEIVE");
    fs::create_directories(received);
    std::vector<std::uint8_t> fax { 'f', 'a', 'x', '\n' };
    for (int i = 1; i <= count; ++i) {
        fs::path fax_path = received / ("F" + std::to_string(i) + ".DCX");
        std::uint16_t handle = static_cast<std::uint16_t>(count + i);
        if (!write_file(fax_path, fax, false)
            || !write_file(cas_directory / "RECEIVE" / queued_task_file_name(handle),
                           received_control_file(count + i, fax_path.string()), false))
            return 1;
    }
    return 0;
}

// What KSNEXT -a does per event: the header, then the file records.
int walk(std::uint8_t queue)
{
    int events = 0;
    for (int handle = cas_find_first(0xFFFF, 0, queue).value(); handle > 0; handle = cas_find_next(queue).value()) {
        std::optional<ControlFile> control_file = cas_read_control_file(static_cast<std::uint16_t>(handle), queue);
        if (!control_file || control_file->record_count() != control_file->header().file_count)
            return 1;
        ++events;
    }
    std::printf("%d\n", events);
    return 0;
}

int submit(const fs::path& directory, int count)
{
    for (int i = 1; i <= count; ++i) {
        fs::path temporary = directory / ("SUBMIT" + std::to_string(i) + ".TMP");
        if (!write_file(temporary, control_file(i), false))
            return 1;
        CasResult submitted = cas_submit_task(temporary.string());
        ::unlink(temporary.c_str());
        if (!submitted.ok()) {
            std::fprintf(stderr, "submission %d failed: %04X\n", i, cas_value(submitted.code()));
            return 1;
        }
    }
    return 0;
}

int create(const fs::path& directory, int count)
{
    std::vector<std::uint8_t> kilobyte(1024, 'k');
    for (int i = 1; i <= count; ++i)
        if (!write_file(directory / ("FILE" + std::to_string(i)), kilobyte, true))
            return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "walk")
        return walk(static_cast<std::uint8_t>(argc > 2 ? std::atoi(argv[2]) : 0));
    if (argc == 4 && mode == "seed")
        return seed(argv[2], std::atoi(argv[3]));
    if (argc == 4 && mode == "seed-received")
        return seed_received(argv[2], std::atoi(argv[3]));
    if (argc == 4 && mode == "submit")
        return submit(argv[2], std::atoi(argv[3]));
    if (argc == 4 && mode == "create")
        return create(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: kestro-bench-queue seed CASDIR N | seed-received CASDIR N | walk [QUEUE] | submit DIR N | create DIR N\n");
    return 2;
}
