// Helpers behind the page library that cnvdcx and the tests use too:
// grey images, netpbm files, scaling, dithering and careful file writing.
#pragma once

#include "pages.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// An 8-bit grey image: 0 is black, 255 white.
struct GreyImage {
    int width = 0;
    int height = 0;
    int x_dpi = 0;  // 0: unknown, square pixels assumed
    int y_dpi = 0;
    std::vector<std::uint8_t> pixels;  // height * width
};

// The largest page the library builds or accepts, in pixels each way and in
// bytes of one 1-bit page; anything larger is a lying header.
inline constexpr int PAGE_MAX_SIDE = 32767;
inline constexpr std::size_t PAGE_MAX_BYTES = 64u << 20;
// The most page memory one document may take (about 1100 fine letter
// pages); a longer document is refused with PAGE_NO_MEMORY.
inline constexpr std::size_t DOCUMENT_MAX_BYTES = 512u << 20;

// Where a page of width x height pixels at x_dpi by y_dpi lands on a fax page:
// its scaled size and left offset, and the page length.
struct PageFit {
    int width = 0;
    int height = 0;
    int left = 0;
    int page_height = 0;
};
PageFit fit_to_page(int width, int height, int x_dpi, int y_dpi, FaxResolution resolution, PaperSize paper);

// Resamples a bitmap to width x height: a target pixel is black when at least
// a third of the source area under it is black, so thin lines survive
// reduction.
Bitmap scale_bitmap(const Bitmap& page, int width, int height);

// A grey image as a fax page (fitted as by fit_to_page), Floyd-Steinberg
// dithered so that photographs keep their tones and black stays black.
Bitmap dither_to_fax(const GreyImage& image, FaxResolution resolution, PaperSize paper);
// A grey image as a bitmap of the same size: darker than mid-grey is black.
Bitmap threshold_grey(const GreyImage& image);

// Netpbm images as Ghostscript and ImageMagick write them: one or more
// binary PBM (P4) images in a row, or one binary PGM (P5).
PageResult<std::vector<Bitmap>> decode_pbm_pages(std::span<const std::uint8_t> bytes);
PageResult<GreyImage> decode_pgm(std::span<const std::uint8_t> bytes);

// Whole files, at most limit bytes (PAGE_NO_MEMORY beyond it).
inline constexpr std::size_t FILE_READ_LIMIT = 512u << 20;
PageResult<std::vector<std::uint8_t>> read_whole_file(const std::string& path, std::size_t limit = FILE_READ_LIMIT);
PageResult<std::vector<std::uint8_t>> read_whole_fd(int fd, std::size_t limit = FILE_READ_LIMIT);

// The page status for a failed system call.
PageStatus status_from_errno(int error, const std::string& what);

// A temporary file created with O_EXCL beside the path it will replace.
struct TempFile {
    int fd = -1;
    std::string path;
};
PageResult<TempFile> create_temp_beside(const std::string& final_path);
// fsync, close, rename over final_path, fsync the directory; on any failure
// the temporary file is removed.
PageStatus commit_temp(TempFile& temp, const std::string& final_path);
void discard_temp(TempFile& temp);
// Writes all bytes to fd (see write_all), as a page status.
PageStatus write_all_bytes(int fd, std::span<const std::uint8_t> bytes);
