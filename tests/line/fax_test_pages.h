// Fax pages for the line tests: drawn by ImageMagick, read back with libtiff,
// so that our own page code is never its own oracle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One page as rows of pixels, 1 = black.
struct PagePixels {
    int width = 0;
    int height = 0;
    float x_dpi = 0;
    float y_dpi = 0;
    std::vector<std::vector<std::uint8_t>> rows;
    bool operator==(const PagePixels&) const = default;
};

// Writes a multi-page G4 TIFF of `pages` distinct fax pages (1728 wide) at
// 204x98 (standard) or 204x196 (fine) dpi with ImageMagick.
void make_fax_tiff(const std::filesystem::path& path, int pages, bool fine, int height = 600);

// Every page of a TIFF; an unreadable file gives no pages.
std::vector<PagePixels> read_tiff_pages(const std::filesystem::path& path);
