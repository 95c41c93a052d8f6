#include "fax_test_pages.h"

#include "process.h"

#include <gtest/gtest.h>
#include <tiffio.h>

void make_fax_tiff(const std::filesystem::path& path, int pages, bool fine, int height)
{
    std::vector<std::string> args;
    for (int page = 0; page < pages; ++page) {
        // Each page has its own shapes, so a swapped or repeated page shows.
        int x = 80 + page * 90;
        args.insert(args.end(), { "(", "-size", "1728x" + std::to_string(height), "xc:white", "-fill", "black",
                                  "-draw", "rectangle " + std::to_string(x) + ",40 " + std::to_string(x + 300) + ",200",
                                  "-draw", "circle 1200," + std::to_string(200 + page * 20) + " 1200,"
                                               + std::to_string(300 + page * 20),
                                  "-draw", "line 0," + std::to_string(height - 1 - page) + " 1727,0", ")" });
    }
    args.insert(args.end(), { "-density", fine ? "204x196" : "204x98", "-units", "PixelsPerInch", "-monochrome",
                              "-compress", "Group4", path.string() });
    args.insert(args.begin(), "convert");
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
        std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &page.x_dpi);
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &page.y_dpi);
        std::uint16_t unit = RESUNIT_INCH;
        TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
        if (unit == RESUNIT_CENTIMETER) {
            page.x_dpi = static_cast<float>(static_cast<int>(page.x_dpi * 2.54f + 0.5f));
            page.y_dpi = static_cast<float>(static_cast<int>(page.y_dpi * 2.54f + 0.5f));
        }
        page.width = static_cast<int>(width);
        page.height = static_cast<int>(height);
        std::vector<std::uint8_t> line(TIFFScanlineSize(tiff));
        for (std::uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(tiff, line.data(), y) < 0)
                break;
            std::vector<std::uint8_t> row(width);
            for (std::uint32_t x = 0; x < width; ++x) {
                bool set = line[x / 8] & (0x80 >> (x % 8));
                row[x] = (photometric == PHOTOMETRIC_MINISWHITE) == set ? 1 : 0;
            }
            page.rows.push_back(std::move(row));
        }
        pages.push_back(std::move(page));
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}
