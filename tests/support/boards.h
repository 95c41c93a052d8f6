// Real managers that fax each other: each board in a CAS directory of its
// own with its settings, pages drawn as PBM and made into PCX by netpbm,
// events submitted through the request layer and the queues read back.
#pragma once

#include "config.h"
#include "control_file.h"
#include "events.h"
#include "manager.h"
#include "process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A fax page as PBM, 1728 pixels wide, with shapes of its own per page number.
std::string page_pbm(int page, int height);

// The pages of a DCX file, each the bytes of one PCX image.
std::vector<std::string> dcx_pages(const std::string& dcx);

class Boards : public testing::Test {
protected:
    static constexpr std::uint8_t RECEIVED = 1;  // the queues by number
    static constexpr std::uint8_t LOG = 2;

    // Starts board `number` in m_dir/boardN with `config` as its CASMGR.CFG
    // (station ID "BOARD N" unless set), `dial_plan` as DIALPLAN when given,
    // through `prefix` when given (a network namespace). Null when the
    // manager did not come up (recorded as a failure); the board is kept in
    // m_boards either way.
    CasManager* start_board(int number, ManagerConfig config, std::vector<std::string> args,
                            const std::string& dial_plan = {}, std::vector<std::string> prefix = {});

    // A fine page (page_pbm) as a 1-bit PCX made by netpbm, with the fax
    // resolution in its header; the PBM stays beside it as pageN.pbm.
    std::filesystem::path pcx_page(int page, int height = 400);

    // Submits a control file dated now to a board; the handle, or -1 when refused.
    int submit(int board_number, ControlFileHeader header, const std::vector<FileTransferRecord>& records,
               const std::string& cover_text = {});

    // The events of a board's queue once it holds `count` (waits up to `seconds`).
    static std::vector<QueuedEvent> wait_for_events(int board_number, std::uint8_t queue, std::size_t count,
                                                    int seconds = 60);

    // A file of a received event, read through the manager.
    static std::string received_file(int board_number, std::uint16_t handle, int file = 1);

    // Waits up to 10 s for text in a board's log.
    static bool log_shows(const CasManager& board, const std::string& text);

    RunDirectory m_run;
    TempDir m_dir;
    std::vector<std::unique_ptr<CasManager>> m_boards;
    int m_tasks = 0;
};
