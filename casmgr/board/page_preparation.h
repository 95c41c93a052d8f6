// The pages of an outgoing fax: the cover page, then each document of the
// control file, with the header line unless the event asks for none, written
// as one TIFF into the line's spool.
//
// A job carries copies of everything it needs and touches neither the store
// nor the board, so that it can run away from the manager's request thread.
#pragma once

#include "control_file.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// What the documents of one event may become. A document beyond them is
// refused before its pages take the memory: a small file can describe
// gigabytes of pages.
inline constexpr std::size_t DOCUMENT_MAX_PAGES = 1023;
inline constexpr long long PAGE_MAX_ROWS = 256LL * 196;          // 256 inches at fine resolution
inline constexpr std::size_t PREPARED_MAX_BYTES = 256u << 20;    // all pages of the event, normalised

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

// Never throws: a failed allocation fails the event with "Insufficient
// memory". `stopping` (when given) ends the work early as the manager stops.
PreparedPages prepare_pages(const PagePreparationJob& job, const std::atomic<bool>* stopping = nullptr);
