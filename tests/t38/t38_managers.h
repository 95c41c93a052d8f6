// Two or more real managers that fax each other over T.38: their CAS
// directories with settings and dial plan, netpbm pages to send, events
// submitted through the request layer, and the received pages read back
// with netpbm.
#pragma once

#include "cas.h"
#include "config.h"
#include "control_file.h"
#include "manager.h"
#include "process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace t38_test {

namespace fs = std::filesystem;

constexpr std::uint8_t RECEIVED = 1;
constexpr std::uint8_t LOG = 2;

struct QueuedEvent {
    std::uint16_t handle = 0;
    ControlFileHeader header;
    std::vector<FileTransferRecord> records;
};

inline std::string read_descriptor(int fd)
{
    std::string bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

inline QueuedEvent decode_event(std::uint16_t handle, const std::string& bytes)
{
    QueuedEvent event;
    event.handle = handle;
    HeaderBytes header {};
    std::copy_n(bytes.begin(), std::min(bytes.size(), CONTROL_HEADER_SIZE), header.begin());
    event.header = decode_header(header);
    std::size_t offset = event.header.record_offset;
    for (std::size_t i = 0; i < event.header.file_count && offset + (i + 1) * FILE_RECORD_SIZE <= bytes.size(); ++i) {
        RecordBytes record {};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset + i * FILE_RECORD_SIZE), FILE_RECORD_SIZE,
                    record.begin());
        event.records.push_back(decode_record(record));
    }
    return event;
}

// A fax page as PBM with shapes of its own per page number.
inline std::string page_pbm(int page, int height)
{
    constexpr int width = 1728;
    std::string bits(static_cast<std::size_t>(width / 8) * height, '\0');
    auto set = [&](int x, int y) {
        bits[static_cast<std::size_t>(y) * (width / 8) + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    };
    for (int y = 30; y < 180; ++y)
        for (int x = 100 + page * 120; x < 400 + page * 120; ++x)
            set(x, y);
    for (int y = 0; y < height; ++y)
        set(static_cast<int>(static_cast<long>(y) * (width - 1 - 7 * page) / height), y);
    return "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n" + bits;
}

class T38Managers : public testing::Test {
protected:
    // A board taking T.38 calls on `port`, routing by `dial_plan`; started
    // through `prefix` when given (a network namespace).
    CasManager* board(int number, std::uint16_t port, const std::string& dial_plan,
                      std::vector<std::string> prefix = {})
    {
        fs::path cas = m_dir / ("board" + std::to_string(number));
        fs::create_directories(cas);
        ManagerConfig config;
        config.ccitt_id = "BOARD " + std::to_string(number);
        config.ring_count = 1;
        config.dial_retries = 0;
        ConfigBlock block = encode_config(config);
        write_file(cas / "CASMGR.CFG", std::string(block.begin(), block.end()));
        write_file(cas / "DIALPLAN", dial_plan);
        m_boards.push_back(
            std::make_unique<CasManager>(number, cas, std::vector<std::string> { "-t", std::to_string(port) }));
        m_boards.back()->set_command_prefix(std::move(prefix));
        bool started = m_boards.back()->start();
        EXPECT_TRUE(started) << m_boards.back()->log();
        return started ? m_boards.back().get() : nullptr;
    }

    // 1-bit PCX at 204x196 dpi made by netpbm; the PBM stays beside it.
    fs::path pcx_page(int page, int height = 400)
    {
        fs::path pbm = m_dir / ("page" + std::to_string(page) + ".pbm");
        write_file(pbm, page_pbm(page, height));
        RunResult made = run("/usr/bin/env", { "sh", "-c", "ppmtopcx '" + pbm.string() + "' 2>/dev/null" });
        EXPECT_EQ(made.code, 0);
        std::string pcx = made.out;
        pcx[12] = static_cast<char>(204), pcx[13] = 0, pcx[14] = static_cast<char>(196), pcx[15] = 0;
        fs::path path = m_dir / ("page" + std::to_string(page) + ".pcx");
        write_file(path, pcx);
        return path;
    }

    // Sends pages 1..count as PCX documents to `number` from board `from`.
    int send_pages(int from, const std::string& number, int count)
    {
        std::vector<FileTransferRecord> records;
        for (int page = 1; page <= count; ++page) {
            FileTransferRecord record;
            record.file_type = FILE_TYPE_PCX;
            record.file_path = pcx_page(page).string();
            records.push_back(record);
        }
        ControlFileHeader header;
        header.event_type = EVENT_SEND;
        header.transfer_type = TRANSFER_FAX_FINE;
        header.phone_number = number;
        header.tag = "t38 test";
        header.sender = "Smith";
        header.no_headers = 1;
        header.file_count = static_cast<std::uint16_t>(records.size());
        header.record_offset = static_cast<std::uint16_t>(CONTROL_HEADER_SIZE);
        std::time_t now = std::time(nullptr);
        std::tm local {};
        ::localtime_r(&now, &local);
        header.event_date = pack_dos_date(dos_date_from(local));
        header.event_time = pack_dos_time({ local.tm_hour, local.tm_min, 0 });
        HeaderBytes encoded = encode_header(header);
        std::string bytes(encoded.begin(), encoded.end());
        for (const FileTransferRecord& record : records) {
            RecordBytes r = encode_record(record);
            bytes.append(r.begin(), r.end());
        }
        fs::path path = m_dir / ("task" + std::to_string(++m_tasks) + ".tmp");
        write_file(path, bytes);
        select_board(static_cast<std::uint8_t>(0xCA + from));
        return cas_submit_task(path);
    }

    // The events of a queue once it holds `count` (waits up to `seconds`).
    static std::vector<QueuedEvent> wait_for_events(int board_number, std::uint8_t queue, std::size_t count,
                                                    int seconds = 60)
    {
        select_board(static_cast<std::uint8_t>(0xCA + board_number));
        std::vector<QueuedEvent> events;
        for (int i = 0; i < seconds * 50; ++i) {
            events.clear();
            for (int handle = cas_find_first(0xFFFF, 0, queue); handle >= 0; handle = cas_find_next(queue)) {
                int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, queue);
                if (fd >= 0)
                    events.push_back(decode_event(static_cast<std::uint16_t>(handle), read_descriptor(fd)));
            }
            if (events.size() >= count)
                return events;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "queue " << int(queue) << " of board " << board_number << " holds " << events.size()
                      << " events, not " << count;
        return events;
    }

    // Each page of the DCX received as `handle` on a board, as plain PBM text
    // by netpbm, beside the pages sent, as plain PBM text by netpbm too.
    void expect_received_pages(int board_number, std::uint16_t handle, int count)
    {
        select_board(static_cast<std::uint8_t>(0xCA + board_number));
        int fd = cas_open_file(handle, 1, RECEIVED);
        ASSERT_GE(fd, 0);
        std::string dcx = read_descriptor(fd);
        auto u32 = [&](std::size_t at) {
            std::uint32_t value = 0;
            for (int i = 3; i >= 0 && at + 4 <= dcx.size(); --i)
                value = value << 8 | static_cast<std::uint8_t>(dcx[at + static_cast<std::size_t>(i)]);
            return value;
        };
        ASSERT_EQ(u32(0), 987654321u) << "DCX magic";
        std::vector<std::uint32_t> offsets;
        for (std::size_t at = 4; u32(at) != 0 && offsets.size() < 1024; at += 4)
            offsets.push_back(u32(at));
        ASSERT_EQ(offsets.size(), static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] : dcx.size();
            fs::path pcx = m_dir / "received-page.pcx";
            write_file(pcx, dcx.substr(offsets[i], end - offsets[i]));
            std::string pbm = (m_dir / ("page" + std::to_string(i + 1) + ".pbm")).string();
            RunResult got = run("/usr/bin/env", { "sh", "-c",
                                                  "pcxtoppm '" + pcx.string()
                                                      + "' | ppmtopgm | pgmtopbm -threshold | pnmtoplainpnm 2>/dev/null" });
            RunResult want = run("/usr/bin/env", { "sh", "-c", "pnmtoplainpnm '" + pbm + "' 2>/dev/null" });
            ASSERT_EQ(want.code, 0);
            EXPECT_TRUE(got.out == want.out) << "page " << i + 1 << " differs";
        }
    }

    RunDirectory m_run;
    TempDir m_dir;
    std::vector<std::unique_ptr<CasManager>> m_boards;
    int m_tasks = 0;
};

} // namespace t38_test
