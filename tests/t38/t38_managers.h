// Managers that fax each other over T.38: boards taking calls on a UDP port
// and routing by a dial plan, and the received pages compared with the sent
// ones by netpbm.
#pragma once

#include "boards.h"
#include "cas.h"

namespace t38_test {

namespace fs = std::filesystem;

class T38Managers : public Boards {
protected:
    // A board taking T.38 calls on `port`, routing by `dial_plan`; started
    // through `prefix` when given (a network namespace).
    CasManager* board(int number, std::uint16_t port, const std::string& dial_plan,
                      std::vector<std::string> prefix = {})
    {
        ManagerConfig config;
        config.ring_count = 1;
        config.dial_retries = 0;
        return start_board(number, config, { "-t", std::to_string(port) }, dial_plan, std::move(prefix));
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
        return submit(from, header, records);
    }

    // Each page of the DCX received as `handle` on a board, as plain PBM text
    // by netpbm, beside the pages sent, as plain PBM text by netpbm too.
    void expect_received_pages(int board_number, std::uint16_t handle, int count)
    {
        std::vector<std::string> pages = dcx_pages(received_file(board_number, handle));
        ASSERT_EQ(pages.size(), static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < pages.size(); ++i) {
            fs::path pcx = m_dir / "received-page.pcx";
            write_file(pcx, pages[i]);
            std::string pbm = (m_dir / ("page" + std::to_string(i + 1) + ".pbm")).string();
            RunResult got = run("/usr/bin/env", { "sh", "-c",
                                                  "pcxtoppm '" + pcx.string()
                                                      + "' | ppmtopgm | pgmtopbm -threshold | pnmtoplainpnm 2>/dev/null" });
            RunResult want = run("/usr/bin/env", { "sh", "-c", "pnmtoplainpnm '" + pbm + "' 2>/dev/null" });
            ASSERT_EQ(want.code, 0);
            EXPECT_TRUE(got.out == want.out) << "page " << i + 1 << " differs";
        }
    }
};

} // namespace t38_test
