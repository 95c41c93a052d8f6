// Test-side fax fixtures: bilevel pages made by netpbm, PCX pages written by
// netpbm's ppmtopcx, DCX files gathered from them, and a small PCL reader
// that renders raster output back into dots.
#pragma once

#include "process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

// A bilevel image: rows of bits, a set bit is black.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::vector<bool>> rows;

    bool operator==(const Bitmap&) const = default;
};

inline void shell(const std::string& command)
{
    RunResult result = run("/bin/sh", { "-c", command });
    ASSERT_EQ(result.code, 0) << command << "\n" << result.err;
}

// Reads a raw PBM (P4) file.
inline Bitmap read_pbm(const std::filesystem::path& path)
{
    std::string bytes = read_file(path);
    Bitmap image;
    std::size_t at = 0;
    auto next_token = [&]() {
        while (at < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
            if (bytes[at] == '#')
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
            else
                ++at;
        }
        std::size_t start = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        return bytes.substr(start, at - start);
    };
    EXPECT_EQ(next_token(), "P4");
    image.width = std::stoi(next_token());
    image.height = std::stoi(next_token());
    ++at;
    std::size_t row_bytes = static_cast<std::size_t>(image.width + 7) / 8;
    for (int y = 0; y < image.height; ++y) {
        std::vector<bool> row(static_cast<std::size_t>(image.width));
        for (int x = 0; x < image.width; ++x) {
            unsigned char byte = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x / 8)]);
            row[static_cast<std::size_t>(x)] = byte & (0x80 >> (x % 8));
        }
        image.rows.push_back(std::move(row));
    }
    return image;
}

// The page as a 300-dpi printer would show it after the 4/3 x 3/2 stretch:
// every third pixel doubled across, every second line repeated.
inline Bitmap stretched(const Bitmap& source)
{
    Bitmap result;
    result.width = source.width + source.width / 3;
    for (int y = 0; y < source.height; ++y) {
        std::vector<bool> row(static_cast<std::size_t>(result.width));
        for (int m = 0; m < source.width; ++m) {
            if (!source.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(m)])
                continue;
            int d = m + m / 3;
            row[static_cast<std::size_t>(d)] = true;
            if (m % 3 == 2)
                row[static_cast<std::size_t>(d) + 1] = true;
        }
        result.rows.push_back(row);
        if (y % 2 == 1)
            result.rows.push_back(row);
    }
    result.height = static_cast<int>(result.rows.size());
    return result;
}

// One page of PCL output, as read back.
struct PrintedPage {
    std::string setup;        // everything before the first raster row (empty: no rows)
    Bitmap dots;              // rows as sent, widened to `width`
    int ejects = 0;
    bool closing_reset = false;
};

// Reads the raster output of KSPRINT: one page from each reset that
// starts a set-up to the next; rows are placed at their dot position.
inline std::vector<PrintedPage> read_pcl(const std::string& pcl, int width)
{
    std::vector<PrintedPage> pages;
    std::size_t at = 0;
    std::size_t page_start = 0;
    bool setup_done = false;
    int position = 0;
    auto fail = [&](const std::string& why) {
        ADD_FAILURE() << why << " at byte " << at;
        at = pcl.size();
    };
    while (at < pcl.size()) {
        if (pcl[at] != '\033')
            return fail("stray byte"), pages;
        if (at + 1 < pcl.size() && pcl[at + 1] == 'E') {
            if (pcl.compare(at + 2, 6, "\033&l0o0") == 0) {
                pages.emplace_back();
                pages.back().dots.width = width;
                page_start = at;
                setup_done = false;
            } else if (!pages.empty()) {
                pages.back().closing_reset = true;
            }
            at += 2;
            continue;
        }
        // A parameterised sequence: ESC, group characters, then values each
        // ended by a letter; an upper-case letter ends the sequence.
        std::size_t start = at;
        if (at + 2 >= pcl.size())
            return fail("cut sequence"), pages;
        std::string group = pcl.substr(at + 1, 2);
        at += 3;
        if (pages.empty())
            return fail("output before a page start"), pages;
        PrintedPage& page = pages.back();
        if (group == "*p" && !setup_done) {
            page.setup = pcl.substr(page_start, start - page_start);
            setup_done = true;
        }
        for (;;) {
            std::size_t number_start = at;
            while (at < pcl.size() && (std::isdigit(static_cast<unsigned char>(pcl[at])) || pcl[at] == '-'))
                ++at;
            if (at >= pcl.size())
                return fail("cut parameter"), pages;
            int value = number_start == at ? 0 : std::stoi(pcl.substr(number_start, at - number_start));
            char letter = pcl[at++];
            char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
            if (group == "*p" && upper == 'X') {
                position = value;
            } else if (group == "*b" && upper == 'W') {
                if (at + static_cast<std::size_t>(value) > pcl.size())
                    return fail("cut raster data"), pages;
                std::vector<bool> row(static_cast<std::size_t>(width));
                for (int i = 0; i < value * 8; ++i) {
                    unsigned char byte = static_cast<unsigned char>(pcl[at + static_cast<std::size_t>(i / 8)]);
                    int dot = position + i;
                    if ((byte & (0x80 >> (i % 8))) && dot < width)
                        row[static_cast<std::size_t>(dot)] = true;
                }
                at += static_cast<std::size_t>(value);
                page.dots.rows.push_back(std::move(row));
                page.dots.height = static_cast<int>(page.dots.rows.size());
            } else if (group == "&l" && upper == 'H') {
                ++page.ejects;
            }
            if (letter == upper)
                break;
        }
    }
    return pages;
}

// Blank rows at the foot of a page are sent too; the compared images keep
// their full height, so nothing is trimmed here.
inline Bitmap widened(const Bitmap& image, int width)
{
    Bitmap result = image;
    result.width = width;
    for (auto& row : result.rows)
        row.resize(static_cast<std::size_t>(width));
    return result;
}

inline void put32(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// A DCX file of the given PCX pages.
inline std::string make_dcx(const std::vector<std::string>& pages)
{
    std::string bytes;
    put32(bytes, 987654321);
    std::uint32_t offset = 4 + 4 * static_cast<std::uint32_t>(pages.size() + 1);
    for (const auto& page : pages) {
        put32(bytes, offset);
        offset += static_cast<std::uint32_t>(page.size());
    }
    put32(bytes, 0);
    for (const auto& page : pages)
        bytes += page;
    return bytes;
}

// A PBM page made by a netpbm command and its PCX twin from ppmtopcx.
struct Page {
    Bitmap image;
    std::string pcx;
};

inline Page make_page(const std::filesystem::path& directory, const std::string& name, const std::string& pbm_command)
{
    std::filesystem::path pbm = directory / (name + ".pbm");
    std::filesystem::path pcx = directory / (name + ".pcx");
    shell(pbm_command + " > " + pbm.string());
    shell("ppmtopcx " + pbm.string() + " > " + pcx.string() + " 2>/dev/null");
    return { read_pbm(pbm), read_file(pcx) };
}

} // namespace fixtures
