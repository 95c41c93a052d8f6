/*
 * Helpers for the conversion tests: they make fixture images with outside tools and read or
 * measure bitmaps apart from the library under test. shell runs a command through /bin/sh and
 * records a non-fatal gtest failure when it exits nonzero. file_bytes and pbm_file_pages turn
 * files into Bitmaps. dcx_pages_by_netpbm splits a DCX page table itself, has netpbm convert each
 * PCX page to PBM, and reads the results with pbm_file_pages. black_box, black_count, same_pixels
 * and box_near reduce pages to values the tests can assert on.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::string shell(const std::string& command)
{
    // ADD_FAILURE below does not abort, so the caller still gets whatever standard output the
    // command produced.
    RunResult result = run("/bin/sh", { "-c", command });
    if (result.code != 0)
        ADD_FAILURE() << "fixture command failed (" << result.code << "): " << command << "\n" << result.err;
    return result.out;
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole stream; a file that cannot be opened gives an empty vector, not an error.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<Bitmap> pbm_file_pages(const std::filesystem::path& path)
{
    auto pages = decode_pbm_pages(file_bytes(path));
    if (!pages.ok()) {
        ADD_FAILURE() << "not a PBM file: " << path << ": " << pages.error().detail;
        // With no pages returned, a caller's size assertion or .at(0) fails on its own.
        return {};
    }
    return pages.value();
}

std::vector<Bitmap> dcx_pages_by_netpbm(const std::filesystem::path& path, const TempDir& scratch)
{
    std::vector<std::uint8_t> bytes = file_bytes(path);
    std::vector<std::size_t> offsets;
    // Table entries follow the 4-byte magic; the scan stops at the first zero entry or when fewer
    // than 4 bytes remain.
    for (std::size_t entry = 4; entry + 4 <= bytes.size(); entry += 4) {
        std::size_t offset = get_u32(bytes, entry);
        if (offset == 0)
            break;
        offsets.push_back(offset);
    }
    std::vector<Bitmap> pages;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // Each page runs up to the next page's offset, and the last page runs to the end of the
        // file.
        std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] : bytes.size();
        std::filesystem::path pcx = scratch / ("page" + std::to_string(i) + ".pcx");
        std::filesystem::path pbm = scratch / ("page" + std::to_string(i) + ".pbm");
        write_file(pcx, std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offsets[i]),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(end)));
        // pgmtopbm -threshold reduces the image to pure black and white, so the PBM reader can
        // produce a Bitmap.
        shell("pcxtoppm " + pcx.string() + " | ppmtopgm | pgmtopbm -threshold > " + pbm.string());
        for (Bitmap& page : pbm_file_pages(pbm))
            pages.push_back(std::move(page));
    }
    return pages;
}

Box black_box(const Bitmap& page, int x0, int y0, int x1, int y1)
{
    if (x1 < 0)
        x1 = page.width;
    if (y1 < 0)
        y1 = page.height;
    // The box starts inverted, so the first black pixel sets all four edges; with no black pixel
    // right stays -1, below left, and the box is empty.
    Box box { x1, y1, -1, -1 };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (page.black(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

long black_count(const Bitmap& page)
{
    long count = 0;
    for (std::uint8_t byte : page.bits)
        count += __builtin_popcount(byte);
    return count;
}

bool same_pixels(const Bitmap& a, const Bitmap& b)
{
    // The comparison goes pixel by pixel, so padding bits and dpi never count.
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.black(x, y) != b.black(x, y))
                return false;
    return true;
}

::testing::AssertionResult box_near(const Box& box, int left, int top, int right, int bottom, int slack)
{
    // Checks the difference both ways, so slack is symmetric: with slack 3, 100 against 104 fails.
    auto near = [slack](int a, int b) { return a - b <= slack && b - a <= slack; };
    // An empty box fails whatever edges were expected.
    if (!box.empty() && near(box.left, left) && near(box.top, top) && near(box.right, right) && near(box.bottom, bottom))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "black box (" << box.left << "," << box.top << ")-(" << box.right << ","
                                         << box.bottom << "), expected (" << left << "," << top << ")-(" << right
                                         << "," << bottom << ") within " << slack;
}
