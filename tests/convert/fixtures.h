// Image fixtures made by other tools, and independent readers of our output.
#pragma once

#include "page_tools.h"
#include "process.h"
#include "bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Runs a fixture command through sh (the commands are the tests' own);
// records a failure with its standard error when it does not exit 0.
std::string shell(const std::string& command);

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path);

// Pages of a PBM file (one or more images), as netpbm wrote them.
std::vector<Bitmap> pbm_file_pages(const std::filesystem::path& path);

// The pages of a DCX file as netpbm's pcxtoppm reads them: the page table
// is split here, every page is decoded by netpbm.
std::vector<Bitmap> dcx_pages_by_netpbm(const std::filesystem::path& path, const TempDir& scratch);

// The smallest rectangle holding every black pixel within a region.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when empty
    bool empty() const { return right < left; }
};
Box black_box(const Bitmap& page, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
long black_count(const Bitmap& page);
bool same_pixels(const Bitmap& a, const Bitmap& b);

// A box within `slack` pixels of the expected edges.
::testing::AssertionResult box_near(const Box& box, int left, int top, int right, int bottom, int slack);
