/*
 * Draws fax test pages as raw PBM bitmaps, has ImageMagick's convert join them into one multi-page
 * Group 4 TIFF at fax resolution, and reads TIFFs back with libtiff. Each page is written to its
 * own PBM next to the target, and all of them go to a single convert run. Reading walks every TIFF
 * directory in turn, so pages come back in file order with 1 meaning black whatever the
 * photometric tag says.
 */
#include "fax_test_pages.h"

#include "process.h"

#include <gtest/gtest.h>
#include <tiffio.h>

// Pages are drawn here as PBM (drawing with ImageMagick is far too slow for
// fax-sized pages); ImageMagick turns them into the G4 TIFF that is sent.
void make_fax_tiff(const std::filesystem::path& path, int pages, bool fine, int height)
{
    // Rows are 1728 / 8 = 216 bytes. set turns on bits most significant first, as P4 stores them
    // with 1 for black, so x = 9 sets mask 0x40 in byte 1.
    constexpr int width = 1728;
    std::vector<std::string> args { "convert" };
    for (int page = 0; page < pages; ++page) {
        std::string bits(static_cast<std::size_t>(width / 8) * height, '\0');
        auto set = [&](int x, int y) { bits[static_cast<std::size_t>(y) * (width / 8) + x / 8] |= static_cast<char>(0x80 >> (x % 8)); };
        // Each page has its own shapes, so a swapped or repeated page shows.
        for (int y = 40; y < std::min(height, 200); ++y)
            for (int x = 80 + page * 90; x < 380 + page * 90; ++x)
                set(x, y);
        // A diagonal whose slope depends on the page. On page 0 of a 600-row page, the last row
        // sets column 599 * 1727 / 600 = 1724.
        for (int y = 0; y < height; ++y)
            set(static_cast<int>(static_cast<long>(y) * (width - 1 - page) / height), y);
        // A checker band at mid-page, at most 64 rows and clipped to the height, with squares 4 +
        // page pixels wide.
        for (int y = height / 2; y < std::min(height, height / 2 + 64); ++y)
            for (int x = 1000; x < 1600; ++x)
                if (((x / (4 + page)) + (y / 8)) % 2)
                    set(x, y);
        std::filesystem::path pbm = path.string() + "." + std::to_string(page) + ".pbm";
        write_file(pbm, "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n" + bits);
        args.push_back(pbm.string());
    }
    // fine gives 196 lines per inch and standard gives 98. The output path is the last argument
    // convert receives.
    args.insert(args.end(), { "-density", fine ? "204x196" : "204x98", "-units", "PixelsPerInch", "-compress",
                              "Group4", path.string() });
    RunResult result = run("/usr/bin/env", args);
    ASSERT_EQ(result.code, 0) << result.err;
}

std::vector<PagePixels> read_tiff_pages(const std::filesystem::path& path)
{
    std::vector<PagePixels> pages;
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return pages;
    do {
        PagePixels page;
        std::uint32_t width = 0, height = 0;
        // These defaults apply when a tag is missing: min-is-white photometric here and inches
        // below. The resolutions stay 0 when their tags are absent.
        std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &page.x_dpi);
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &page.y_dpi);
        std::uint16_t unit = RESUNIT_INCH;
        TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
        if (unit == RESUNIT_CENTIMETER) {
            // Centimetre resolutions become whole dots per inch: 80.3 per cm gives 203.96, and
            // adding 0.5 then truncating gives 204.
            page.x_dpi = static_cast<float>(static_cast<int>(page.x_dpi * 2.54f + 0.5f));
            page.y_dpi = static_cast<float>(static_cast<int>(page.y_dpi * 2.54f + 0.5f));
        }
        page.width = static_cast<int>(width);
        page.height = static_cast<int>(height);
        std::vector<std::uint8_t> line(TIFFScanlineSize(tiff));
        for (std::uint32_t y = 0; y < height; ++y) {
            // A failed scanline ends the page early, so rows can hold fewer entries than height.
            if (TIFFReadScanline(tiff, line.data(), y) < 0)
                break;
            std::vector<std::uint8_t> row(width);
            for (std::uint32_t x = 0; x < width; ++x) {
                bool set = line[x / 8] & (0x80 >> (x % 8));
                // Under min-is-white a set bit is black; under any other photometric a clear bit
                // is black.
                row[x] = (photometric == PHOTOMETRIC_MINISWHITE) == set ? 1 : 0;
            }
            page.rows.push_back(std::move(row));
        }
        pages.push_back(std::move(page));
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}
