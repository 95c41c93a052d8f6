// A real casmgr on board 1 with a seeded store, for the queue tools' tests.
#pragma once

#include "cas.h"
#include "cas_protocol.h"
#include "control_file.h"
#include "events.h"
#include "manager.h"
#include "process.h"
#include "seed.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class QueueTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so workspace exists before cas_dir is derived from
    // it. They are destroyed in reverse order, so manager, declared last, goes before workspace
    // and run_directory.
    RunDirectory run_directory;
    TempDir workspace;
    fs::path cas_dir = workspace / "cas";
    std::unique_ptr<CasManager> manager;

    void TearDown() override
    {
        select_board(0);  // drop this process's connection before the manager goes
        if (manager)
            manager->stop();
    }

    // Runs the manager for board 1 over cas_dir. ASSERT_TRUE returns from this void helper on
    // failure and prints the manager's log, so a board is selected only once the manager has
    // started.
    void start_manager()
    {
        manager = std::make_unique<CasManager>(1, cas_dir, std::vector<std::string> { "-H" });
        ASSERT_TRUE(manager->start()) << manager->log();
        select_board(0xCB);
    }

    // A header with the fields every test needs; date 1 May 1992, 9:07.
    static ControlFileHeader header(std::uint8_t event_type, std::uint8_t transfer_type, std::int16_t status)
    {
        ControlFileHeader header;
        header.event_type = event_type;
        header.transfer_type = transfer_type;
        header.event_status = status;
        header.event_date = pack_dos_date({ 1992, 5, 1 });
        header.event_time = pack_dos_time({ 9, 7, 0 });
        header.tag = "KSSend";
        return header;
    }

    // Writes one event into cas_dir under the given queue and handle and returns the path
    // seed_event gives back. Records and cover text default to none.
    fs::path seed(std::uint8_t queue, std::uint16_t handle, const ControlFileHeader& header,
                  std::vector<FileTransferRecord> records = {}, std::string cover_text = {})
    {
        SeedEvent event;
        event.queue = queue;
        event.handle = handle;
        event.header = header;
        event.records = std::move(records);
        event.cover_text = std::move(cover_text);
        return seed_event(cas_dir, event);
    }

    // A received file in the store and the record that names it.
    FileTransferRecord received(const std::string& name, const std::string& contents, std::uint8_t file_type,
                                std::uint8_t status = FILE_NEW, std::int16_t pages = 1)
    {
        FileTransferRecord record;
        record.file_type = file_type;
        record.file_status = status;
        // The size is the byte length of contents, so the record agrees with the file
        // seed_received_file writes below.
        record.file_size = static_cast<std::int32_t>(contents.size());
        record.file_pages = pages;
        record.file_path = seed_received_file(cas_dir, name, contents).string();
        return record;
    }

    // The handles a queue holds now, in the manager's order.
    std::vector<int> handles_in(std::uint8_t queue)
    {
        std::vector<int> handles;
        // Handle 0 is kept; the walk stops only when a find yields a negative handle.
        for (int handle = cas_find_first(0xFFFF, 0, queue).value(); handle >= 0; handle = cas_find_next(queue).value())
            handles.push_back(handle);
        return handles;
    }

    // localtime_r fills the caller's struct rather than a shared one, giving today's local
    // calendar fields.
    static std::tm today()
    {
        std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        return local;
    }
};
