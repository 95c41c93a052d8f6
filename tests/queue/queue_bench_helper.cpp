// The store and the peer of the queue-tools benchmark:
//   kestro-queue-bench seed CASDIR N   N waiting events and N received faxes
//   kestro-queue-bench walk QUEUE      find, open and read every event of a
//                                      queue as the tools do, printing nothing
//                                      but the number of events walked
#include "cas.h"
#include "control_file.h"
#include "seed.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Seeds count pairs. Each pair is a waiting fax send in queue 0 with handle i and a received fax
// in queue 1 with handle count + i, so the two queues never share a handle. With count 3, queue 0
// holds handles 1 to 3 and queue 1 holds 4 to 6.
int seed(const std::filesystem::path& cas_directory, int count)
{
    for (int i = 1; i <= count; ++i) {
        SeedEvent pending;
        pending.queue = 0;
        pending.handle = static_cast<std::uint16_t>(i);
        pending.header.event_type = EVENT_SEND;
        pending.header.transfer_type = TRANSFER_FAX_STANDARD;
        pending.header.event_status = STATUS_WAITING;
        pending.header.event_date = pack_dos_date({ 1992, 5, 1 });
        pending.header.phone_number = "5551212";
        pending.header.addressee = "Smith";
        pending.header.tag = "bench " + std::to_string(i);
        FileTransferRecord document;
        document.file_type = FILE_TYPE_PCX;
        document.file_path = "/home/fax/REPORT.PCX";
        pending.records = { document };
        seed_event(cas_directory, pending);

        SeedEvent received;
        received.queue = 1;
        received.handle = static_cast<std::uint16_t>(count + i);
        received.header.event_type = EVENT_RECEIVE;
        received.header.transfer_type = TRANSFER_FAX_STANDARD;
        received.header.event_date = pack_dos_date({ 1992, 5, 1 });
        received.header.station_id = "+1 555 0100";
        FileTransferRecord fax;
        fax.file_type = FILE_TYPE_DCX;
        fax.file_pages = 1;
        fax.file_size = 4;
        // The stored file holds the four bytes "fax\n", which is why file_size is set to 4 above.
        // The record names whatever path seed_received_file returns.
        fax.file_path = seed_received_file(cas_directory, "F" + std::to_string(i) + ".DCX", "fax\n").string();
        received.records = { fax };
        seed_event(cas_directory, received);
    }
    return 0;
}

int walk(std::uint8_t queue)
{
    int events = 0;
    // The walk goes on while a find yields a positive handle and ends at the first zero or
    // negative one.
    for (int handle = cas_find_first(0xFFFF, 0, queue); handle > 0; handle = cas_find_next(queue)) {
        int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, queue);
        if (fd < 0)
            return 1;
        HeaderBytes header {};
        // The fixed-size header must be read whole first. Its decoded file_count and record_offset
        // then give the size and place of the record block. For example, two records are read as 2
        // * FILE_RECORD_SIZE bytes starting at record_offset.
        if (::read(fd, header.data(), header.size()) != static_cast<ssize_t>(header.size()))
            return 1;
        ControlFileHeader decoded = decode_header(header);
        std::vector<std::uint8_t> records(decoded.file_count * FILE_RECORD_SIZE);
        if (::pread(fd, records.data(), records.size(), decoded.record_offset) != static_cast<ssize_t>(records.size()))
            return 1;
        ::close(fd);
        ++events;
    }
    // Standard output carries nothing but this count; any failed open or short read exits with 1
    // before it.
    std::printf("%d\n", events);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A known mode with the wrong argument count falls through to the usage message and exit
    // status 2. atoi turns a non-numeric N or QUEUE into 0.
    std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "seed")
        return seed(argv[2], std::atoi(argv[3]));
    if (argc == 3 && mode == "walk")
        return walk(static_cast<std::uint8_t>(std::atoi(argv[2])));
    std::fprintf(stderr, "usage: kestro-queue-bench seed CASDIR N | walk QUEUE\n");
    return 2;
}
