// The pages of an outgoing fax: the cover page, then each document of the
// control file, with the header line unless the event asks for none, written
// as one TIFF into the line's spool.
//
// A job carries copies of everything it needs and touches neither the store
// nor the board, so that it can run away from the manager's request thread.
#pragma once

#include "control_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct PagePreparationJob {
    std::uint16_t handle = 0;  // for the log
    ControlFileHeader header;
    std::string cover_text;
    std::vector<FileTransferRecord> records;
    std::string default_station_id;  // CASMGR.CFG's, when the event has none
    std::string tiff_path;           // where the pages go
};

struct PreparedPages {
    std::uint16_t cas_error = 0;        // 0: the pages are in the TIFF
    int page_count = 0;
    std::vector<int> pages_per_record;  // each document's pages, in order
};

PreparedPages prepare_pages(const PagePreparationJob& job);
