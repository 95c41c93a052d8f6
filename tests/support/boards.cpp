/*
 * Supports end-to-end fax tests across several boards. It draws test pages as PBM and converts
 * them to PCX, starts managers whose files all live under the fixture's m_dir, submits control
 * files, and polls each board's queues until events arrive. The fixture holds the run directory,
 * the started managers and a task counter. Before any request-layer call (cas_submit_task,
 * cas_find_first, cas_open_file), the code selects the board's multiplex id, 0xCA plus the board
 * number.
 */
#include "boards.h"

#include "bytes.h"
#include "cas.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

// Draws two shapes. The first is a filled rectangle on rows 30 to 179 that moves 120 columns right
// per page (page 0 covers x 100..399, page 1 covers 220..519). The second is a diagonal line whose
// end column moves 7 pixels left per page.
std::string page_pbm(int page, int height)
{
    constexpr int width = 1728;
    // P4 packs eight pixels per byte, so a 1728-pixel row is exactly 216 bytes with no padding.
    std::string bits(static_cast<std::size_t>(width / 8) * height, '\0');
    auto set = [&](int x, int y) {
        // Pixel x sets bit 7-(x%8) of byte x/8 in row y. For example, x=100 hits byte 12 with mask
        // 0x08.
        bits[static_cast<std::size_t>(y) * (width / 8) + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    };
    for (int y = 30; y < 180; ++y)
        for (int x = 100 + page * 120; x < 400 + page * 120; ++x)
            set(x, y);
    for (int y = 0; y < height; ++y)
        set(static_cast<int>(static_cast<long>(y) * (width - 1 - 7 * page) / height), y);
    return "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n" + bits;
}

std::vector<std::string> dcx_pages(const std::string& dcx)
{
    // Reads a 32-bit field at a byte offset, or returns 0 when fewer than four bytes remain, so a
    // scan that runs off the end ends the offset table.
    auto u32 = [&](std::size_t at) {
        return at + 4 <= dcx.size() ? get_u32(std::span(reinterpret_cast<const std::uint8_t*>(dcx.data()), dcx.size()), at)
                                    : 0u;
    };
    std::vector<std::string> pages;
    // Input without the magic number yields no pages.
    if (u32(0) != 987654321u)
        return pages;
    std::vector<std::uint32_t> offsets;
    // Offsets are collected until a zero entry or 1024 entries, whichever comes first.
    for (std::size_t at = 4; u32(at) != 0 && offsets.size() < 1024; at += 4)
        offsets.push_back(u32(at));
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // Page i runs from its offset to the next offset, and the last page runs to the end of the
        // file.
        std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] : dcx.size();
        // Stops at the first offset that goes backwards or points past the data, keeping the pages
        // already cut.
        if (offsets[i] > end || end > dcx.size())
            break;
        pages.push_back(dcx.substr(offsets[i], end - offsets[i]));
    }
    return pages;
}

CasManager* Boards::start_board(int number, ManagerConfig config, std::vector<std::string> args,
                                const std::string& dial_plan, std::vector<std::string> prefix)
{
    fs::path cas = m_dir / ("board" + std::to_string(number));
    fs::create_directories(cas);
    if (config.ccitt_id.empty())
        config.ccitt_id = "BOARD " + std::to_string(number);
    // The encoded settings go to CASMGR.CFG before start, since the manager reads them from its
    // CAS directory.
    ConfigBlock block = encode_config(config);
    write_file(cas / "CASMGR.CFG", std::string(block.begin(), block.end()));
    if (!dial_plan.empty())
        write_file(cas / "DIALPLAN", dial_plan);
    // The manager is stored before start, so the fixture's destructor stops it even if start
    // fails.
    m_boards.push_back(std::make_unique<CasManager>(number, cas, std::move(args)));
    // The prefix must be set before start(), which builds the command line from it.
    m_boards.back()->set_command_prefix(std::move(prefix));
    bool started = m_boards.back()->start();
    EXPECT_TRUE(started) << m_boards.back()->log();
    return started ? m_boards.back().get() : nullptr;
}

fs::path Boards::pcx_page(int page, int height)
{
    fs::path pbm = m_dir / ("page" + std::to_string(page) + ".pbm");
    write_file(pbm, page_pbm(page, height));
    // ppmtopcx runs through sh, and its standard output, the PCX bytes, is captured.
    RunResult made = run("/usr/bin/env", { "sh", "-c", "ppmtopcx '" + pbm.string() + "' 2>/dev/null" });
    EXPECT_EQ(made.code, 0);
    std::string pcx = made.out;
    // Shorter output is written as it is.
    if (pcx.size() >= 16) {
        // netpbm writes the size in pixels where the resolution goes.
        pcx[12] = static_cast<char>(204);  // horizontal dpi, 16-bit
        // PCX stores each 16-bit field low byte first, and 204 and 196 both fit in the low byte,
        // so each high byte is zero.
        pcx[13] = 0;
        pcx[14] = static_cast<char>(196);  // vertical dpi
        pcx[15] = 0;
    }
    fs::path path = m_dir / ("page" + std::to_string(page) + ".pcx");
    write_file(path, pcx);
    return path;
}

int Boards::submit(int board_number, ControlFileHeader header, const std::vector<FileTransferRecord>& records,
                   const std::string& cover_text)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // The event is dated to the current local minute, with seconds zeroed.
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time({ local.tm_hour, local.tm_min, 0 });
    // The counter gives task1.tmp, task2.tmp and so on, so one submission's file never overwrites
    // another's.
    fs::path path = m_dir / ("task" + std::to_string(++m_tasks) + ".tmp");
    write_file(path, control_file_bytes(header, cover_text, records));
    select_board(static_cast<std::uint8_t>(0xCA + board_number));
    return cas_submit_task(path).value();
}

std::vector<QueuedEvent> Boards::wait_for_events(int board_number, std::uint8_t queue, std::size_t count, int seconds)
{
    select_board(static_cast<std::uint8_t>(0xCA + board_number));
    std::vector<QueuedEvent> events;
    // Scans seconds*50 times with 20 ms sleeps, so 60 seconds allows 3000 scans.
    for (int i = 0; i < seconds * 50; ++i) {
        // Each scan rebuilds the list, so the result reflects one complete pass over the queue.
        events.clear();
        for (int handle = cas_find_first(0xFFFF, 0, queue).value(); handle >= 0; handle = cas_find_next(queue).value()) {
            int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, queue).value();
            // Handles whose file cannot be opened are skipped rather than counted.
            if (fd >= 0)
                events.push_back(decode_event(static_cast<std::uint16_t>(handle), read_descriptor(fd)));
        }
        // At least count events is enough; extras are returned too.
        if (events.size() >= count)
            return events;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On timeout the failure is recorded and the last scan's events are still returned.
    ADD_FAILURE() << "queue " << int(queue) << " of board " << board_number << " holds " << events.size()
                  << " events, not " << count;
    return events;
}

std::string Boards::received_file(int board_number, std::uint16_t handle, int file)
{
    select_board(static_cast<std::uint8_t>(0xCA + board_number));
    int fd = cas_open_file(handle, static_cast<std::uint16_t>(file), RECEIVED).value();
    EXPECT_GE(fd, 0);
    // A failed open gives an empty string, alongside the recorded failure.
    return fd >= 0 ? read_descriptor(fd) : std::string {};
}

bool Boards::log_shows(const CasManager& board, const std::string& text)
{
    // Rereads the whole log up to 1000 times, 10 ms apart.
    for (int i = 0; i < 1000; ++i) {
        if (board.log().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
