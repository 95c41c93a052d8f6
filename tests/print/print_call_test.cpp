// A fax really received: board 1 calls board 2 on the local exchange, and
// KSPRINT -a on board 2 prints it back to the sent pixels, logs it and
// deletes it.
#include "cas.h"
#include "control_file.h"
#include "events.h"
#include "fax_fixtures.h"
#include "manager.h"
#include "process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace fixtures;

// Two managers run on separate stores with their own numbers. Board 1 sends a two-page fine fax to
// board 2's number, and the test waits for it before printing board 2's queue.
TEST(PrintReceivedCall, AFaxFromAnotherBoardPrintsLogsAndIsDeleted)
{
    RunDirectory run_directory;
    TempDir work;
    CasManager sender(1, work / "board1", { "-n", "5552001" });
    CasManager receiver(2, work / "board2", { "-n", "5552002" });
    ASSERT_TRUE(sender.start()) << sender.log();
    ASSERT_TRUE(receiver.start()) << receiver.log();
    select_board(0xCC);
    // Autoreceive is set on the board selected just above, before the task is submitted.
    ASSERT_GE(cas_autoreceive_set(1).value(), 0);

    // Two fine pages from netpbm, marked 204x196 dpi as fax PCX files are.
    std::vector<Page> pages { make_page(work.path(), "one", "pbmnoise -randomseed=21 1728 120"),
                              make_page(work.path(), "two",
                                        "pbmtext -builtin fixed 'CALLED FAX' | pnmpad -white -width 1728 -height 80") };
    FileTransferRecord records[2];
    for (int i = 0; i < 2; ++i) {
        std::string pcx = pages[static_cast<std::size_t>(i)].pcx;
        // Bytes 12 to 15 are two little-endian 16-bit fields, written here as 204 and 196.
        pcx[12] = static_cast<char>(204), pcx[13] = 0, pcx[14] = static_cast<char>(196), pcx[15] = 0;
        fs::path path = work / ("page" + std::to_string(i) + ".pcx");
        write_file(path, pcx);
        records[i].file_type = FILE_TYPE_PCX;
        records[i].file_path = path.string();
    }
    ControlFileHeader header;
    header.event_type = EVENT_SEND;
    header.transfer_type = TRANSFER_FAX_FINE;
    header.phone_number = "5552002";
    header.no_headers = 1;
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    header.event_date = pack_dos_date(dos_date_from(local));
    // The event is dated the current local minute, with seconds zeroed.
    header.event_time = pack_dos_time({ local.tm_hour, local.tm_min, 0 });
    write_file(work / "task.tmp", control_file_bytes(header, {}, { records[0], records[1] }));
    select_board(0xCB);
    ASSERT_GT(cas_submit_task((work / "task.tmp").string()).value(), 0);

    // Wait (up to a minute) for the complete fax in board 2's receive queue.
    select_board(0xCC);
    bool received = false;
    // 3000 polls 20 ms apart make up the minute; the first event found in queue 1 counts as
    // received.
    for (int i = 0; i < 3000 && !received; ++i) {
        received = cas_find_first(0, 0, 1).value() >= 0;
        if (!received)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(received) << sender.log() << receiver.log();

    RunOptions options;
    options.cwd = work.path();
    // Board 2's output goes to out.pcl through -o:2.
    RunResult result = run("ksprint", { "-a", "-e", "-x", "-b", "2", "-g", "print.log", "-o:2", "out.pcl" }, options);
    ASSERT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("Printing fax from "), std::string::npos) << result.out;

    auto printed = read_pcl(read_file(work / "out.pcl"), 2400);
    ASSERT_EQ(printed.size(), 2u);
    // The received pixels are compared with the sent netpbm images after the same stretch and
    // padding to 2400 dots used by the other print tests.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(printed[i].dots == widened(stretched(pages[i].image), 2400)) << "page " << i + 1;

    std::string log = read_file(work / "print.log");
    // The log entry begins with the board number, here 2.
    EXPECT_NE(log.find("\n 2  "), std::string::npos) << log;
    EXPECT_NE(log.find("\n    DELETED from fax board queue\n"), std::string::npos) << log;
    EXPECT_LT(cas_find_first(0xFFFF, 0, 1).value(), 0) << "the receive queue is empty";
}
