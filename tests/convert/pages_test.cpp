// The fax page library against files made by other tools.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <spandsp.h>

#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A PBM of random noise from netpbm, `width` x `height`.
fs::path noise_pbm(const TempDir& dir, const std::string& name, int width, int height, int seed)
{
    // The seed fixes the noise, so every run builds the same fixture; thresholding turns
    // pgmnoise's grey output into PBM.
    fs::path path = dir / (name + ".pbm");
    shell("pgmnoise -randomseed=" + std::to_string(seed) + " " + std::to_string(width) + " " + std::to_string(height)
          + " | pgmtopbm -threshold > " + path.string());
    return path;
}

std::vector<Bitmap> decoded(const fs::path& path)
{
    auto pages = read_fax_file(path.string());
    // On error the test records a failure and gets an empty page list, so the size assertions that
    // follow fail cleanly.
    EXPECT_TRUE(pages.ok()) << path << ": " << pages.error().detail;
    return pages.ok() ? pages.value() : std::vector<Bitmap> {};
}

Bitmap noise_bitmap(int width, int height, unsigned seed)
{
    // mt19937 output is fixed by the standard, so a seed gives the same bitmap on every platform;
    // about one pixel in three is black.
    std::mt19937 random(seed);
    Bitmap page = Bitmap::blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (random() % 3 == 0)
                page.set_black(x, y);
    return page;
}

// ---------------------------------------------------------------------------
// Reading PCX and DCX written by other tools

TEST(PcxReading, NetpbmPagesOfEveryDepthDecodeToTheSamePixels)
{
    TempDir dir;
    // Each writer makes PCX of a different depth from the same PBM, so the 1-, 8- and 24-bit
    // reading paths are all compared with one expected bitmap.
    const std::pair<const char*, const char*> writers[] = {
        { "1-bit ppmtopcx", "ppmtopcx" },
        { "8-bit ppmtopcx", "ppmtopcx -8bit" },
        { "24-bit ppmtopcx", "ppmtopcx -24bit" },
        { "ImageMagick", "convert pbm:- pcx:-" },
    };
    // These widths straddle byte boundaries (7, 8, 9, 17) and include 1728 and a few pixels past
    // it, so partial last bytes and row padding get exercised.
    for (int width : { 1, 7, 8, 9, 17, 100, 1728, 1733 }) {
        // The width doubles as the noise seed, so each width gets different pixels.
        fs::path pbm = noise_pbm(dir, "noise", width, 11, width);
        Bitmap expected = pbm_file_pages(pbm).at(0);
        for (const auto& [name, command] : writers) {
            SCOPED_TRACE(std::string(name) + " width " + std::to_string(width));
            fs::path pcx = dir / "noise.pcx";
            // Every writer overwrites the same noise.pcx, and its standard error is discarded.
            shell(std::string(command) + " < " + pbm.string() + " > " + pcx.string() + " 2>/dev/null");
            std::vector<Bitmap> pages = decoded(pcx);
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_TRUE(same_pixels(pages[0], expected));
        }
    }
}

TEST(PcxReading, GhostscriptMonoAndGreyPcxMatchItsPbm)
{
    TempDir dir;
    // Draws a filled 60 by 25 point rectangle and a 2-point diagonal line.
    write_file(dir / "shapes.ps", "%!PS\n0 setgray 10 10 moveto 60 0 rlineto 0 25 rlineto -60 0 rlineto closepath fill\n"
                                  "90 40 moveto 100 60 lineto 2 setlinewidth stroke showpage\n");
    // Unequal 150x75 resolution shows whether x and y dpi are read from the right header fields;
    // -g fixes the page size in pixels.
    std::string common = "gs -q -dSAFER -dBATCH -dNOPAUSE -r150x75 -g250x120 ";
    shell(common + "-sDEVICE=pbmraw -sOutputFile=" + (dir / "shapes.pbm").string() + " " + (dir / "shapes.ps").string());
    shell(common + "-sDEVICE=pcxmono -sOutputFile=" + (dir / "mono.pcx").string() + " " + (dir / "shapes.ps").string());
    shell(common + "-sDEVICE=pcxgray -sOutputFile=" + (dir / "grey.pcx").string() + " " + (dir / "shapes.ps").string());
    Bitmap expected = pbm_file_pages(dir / "shapes.pbm").at(0);
    // Keeps a blank rendering from making the pixel comparisons trivially true.
    ASSERT_GT(black_count(expected), 1000);
    for (const char* name : { "mono.pcx", "grey.pcx" }) {
        SCOPED_TRACE(name);
        std::vector<Bitmap> pages = decoded(dir / name);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(same_pixels(pages[0], expected));
        EXPECT_EQ(pages[0].x_dpi, 150);
        EXPECT_EQ(pages[0].y_dpi, 75);
    }
}

TEST(DcxReading, ImageMagickMultiPageDcx)
{
    TempDir dir;
    // Three pages of very different widths, from 1728 down to 3, go into one DCX written by
    // ImageMagick.
    fs::path first = noise_pbm(dir, "first", 40, 30, 1);
    fs::path second = noise_pbm(dir, "second", 1728, 9, 2);
    fs::path third = noise_pbm(dir, "third", 3, 5, 3);
    shell("convert " + first.string() + " " + second.string() + " " + third.string() + " " + (dir / "three.dcx").string());
    std::vector<Bitmap> pages = decoded(dir / "three.dcx");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(same_pixels(pages[0], pbm_file_pages(first).at(0)));
    EXPECT_TRUE(same_pixels(pages[1], pbm_file_pages(second).at(0)));
    EXPECT_TRUE(same_pixels(pages[2], pbm_file_pages(third).at(0)));
}

TEST(DcxReading, FromADescriptorAndMissingFiles)
{
    TempDir dir;
    std::vector<Bitmap> pages { noise_bitmap(64, 20, 7) };
    // The file is written by our own writer, so this part tests only descriptor reading.
    ASSERT_TRUE(write_dcx_file((dir / "a.dcx").string(), pages).ok());
    int fd = ::open((dir / "a.dcx").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    auto from_fd = read_fax_fd(fd);
    ::close(fd);
    ASSERT_TRUE(from_fd.ok());
    EXPECT_TRUE(same_pixels(from_fd.value().at(0), pages[0]));

    // A missing file is reported as PAGE_FILE_NOT_FOUND, not as a decoding error.
    auto missing = read_fax_file((dir / "none.dcx").string());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, PAGE_FILE_NOT_FOUND);
}

// ---------------------------------------------------------------------------
// Our writer, checked by netpbm's reader

TEST(DcxWriting, NetpbmReadsEveryPageWeWrite)
{
    TempDir dir;
    // Widths of 1728, 1, 13 and 200 cover a single-pixel page and rows that end inside a byte.
    std::vector<Bitmap> pages { noise_bitmap(1728, 40, 1), noise_bitmap(1, 1, 2), noise_bitmap(13, 7, 3),
                                noise_bitmap(200, 3, 4) };
    // Setting dpi on one page only checks that resolution is written per page header.
    pages[1].x_dpi = 204;
    pages[1].y_dpi = 98;
    ASSERT_TRUE(write_dcx_file((dir / "out.dcx").string(), pages).ok());
    // netpbm decodes the pages, so our writer is checked against a reader other than our own.
    std::vector<Bitmap> read_back = dcx_pages_by_netpbm(dir / "out.dcx", dir);
    ASSERT_EQ(read_back.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(same_pixels(read_back[i], pages[i])) << "page " << i + 1;

    std::vector<std::uint8_t> bytes = file_bytes(dir / "out.dcx");
    ASSERT_EQ(get_u32(bytes, 0), DCX_MAGIC);
    // Four pages give a table of four offsets plus a zero terminator after the 4-byte magic, so
    // the first page starts at 4 + 4 * 5 = 24.
    EXPECT_EQ(get_u32(bytes, 4), 4u + 4 * 5);
    // The fifth entry must be zero to end the table.
    EXPECT_EQ(get_u32(bytes, 4 + 4 * 4), 0u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        std::size_t header = get_u32(bytes, 4 + 4 * i);
        EXPECT_EQ(bytes[header + 0], 10);  // manufacturer
        EXPECT_EQ(bytes[header + 1], 5);   // version
        EXPECT_EQ(bytes[header + 2], 1);   // run-length encoded
        EXPECT_EQ(bytes[header + 3], 1);   // bits per pixel
        EXPECT_EQ(bytes[header + 65], 1);  // planes
        // PCX stores the maximum coordinates inclusively, so a page 13 wide has xmax 12.
        EXPECT_EQ(get_u16(bytes, header + 8), pages[i].width - 1);
        EXPECT_EQ(get_u16(bytes, header + 10), pages[i].height - 1);
        EXPECT_EQ(get_u16(bytes, header + 12), pages[i].x_dpi);
        EXPECT_EQ(get_u16(bytes, header + 14), pages[i].y_dpi);
        // BytesPerLine must be even and hold the whole width: width 13 needs 2 bytes, and width 1
        // is padded to 2.
        int line = get_u16(bytes, header + 66);
        EXPECT_EQ(line % 2, 0);
        EXPECT_GE(line * 8, pages[i].width);
    }
}

TEST(DcxWriting, FileReplacedWholeOrNotAtAll)
{
    TempDir dir;
    std::vector<Bitmap> pages { noise_bitmap(100, 10, 9) };
    // Stale contents that must be wholly replaced.
    write_file(dir / "fax.dcx", "old contents");
    ASSERT_TRUE(write_dcx_file((dir / "fax.dcx").string(), pages).ok());
    // The file must equal encode_dcx byte for byte, so the file writer and the in-memory encoder
    // agree.
    EXPECT_EQ(file_bytes(dir / "fax.dcx"), encode_dcx(pages));
    // Only fax.dcx may remain in the directory after the write.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";

    // Writing into a directory that does not exist must fail with PAGE_FILE_NOT_FOUND and must not
    // create it.
    PageStatus missing_directory = write_dcx_file((dir / "no" / "fax.dcx").string(), pages);
    EXPECT_EQ(missing_directory.code, PAGE_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(dir / "no"));

    // O_EXCL guarantees a new empty file, so the comparison below sees exactly what write_dcx_fd
    // wrote.
    int fd = ::open((dir / "fd.dcx").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(write_dcx_fd(fd, pages).ok());
    ::close(fd);
    EXPECT_EQ(file_bytes(dir / "fd.dcx"), encode_dcx(pages));
}

// ---------------------------------------------------------------------------
// Malformed files: refused with an error value, never read out of bounds

std::vector<std::uint8_t> valid_dcx()
{
    // Two small pages give a DCX with a real table and two PCX images to cut and damage.
    return encode_dcx({ noise_bitmap(40, 6, 11), noise_bitmap(17, 4, 12) });
}

TEST(MalformedFaxImages, EveryTruncationIsRefused)
{
    std::vector<std::uint8_t> whole = valid_dcx();
    // Every proper prefix, including the empty one, must be refused with one of these two codes,
    // while the whole file still decodes.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        std::span<const std::uint8_t> cut(whole.data(), size);
        auto pages = decode_fax_image(cut);
        ASSERT_FALSE(pages.ok()) << "accepted " << size << " of " << whole.size() << " bytes";
        EXPECT_TRUE(pages.error().code == PAGE_END_OF_FILE || pages.error().code == PAGE_BAD_HEADER)
            << size << ": " << pages.error().detail;
    }
    EXPECT_TRUE(decode_fax_image(whole).ok());
}

TEST(MalformedFaxImages, LyingHeaders)
{
    std::vector<std::uint8_t> pcx = encode_pcx(noise_bitmap(40, 6, 5));
    struct Case {
        const char* name;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
        std::uint16_t code;
    };
    // Each case overwrites bytes at one PCX header offset in a valid image; a huge page backed by
    // little data must fail as a bad header, while a page with a plausible size but too few lines
    // fails at end of file.
    const Case cases[] = {
        { "manufacturer", 0, { 0x00 }, PAGE_BAD_HEADER },
        { "uncompressed", 2, { 0x00 }, PAGE_BAD_HEADER },
        { "3 bits per pixel", 3, { 0x03 }, PAGE_BAD_HEADER },
        { "no planes", 65, { 0x00 }, PAGE_BAD_HEADER },
        { "xmax below xmin", 4, { 0x10, 0x00, 0x00, 0x00, 0x05, 0x00 }, PAGE_BAD_HEADER },
        { "ymax below ymin", 6, { 0x10, 0x00 }, PAGE_BAD_HEADER },
        { "BytesPerLine short of the width", 66, { 0x02, 0x00 }, PAGE_BAD_HEADER },
        { "huge page, little data", 8, { 0xFE, 0x7F, 0xFE, 0x7F }, PAGE_BAD_HEADER },
        { "more lines than data", 10, { 0xFF, 0x0F }, PAGE_END_OF_FILE },
        { "wider than its lines", 8, { 0xFF, 0x00 }, PAGE_BAD_HEADER },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bad = pcx;
        // Each case patches its own copy, so it sees only its own change.
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<std::ptrdiff_t>(c.offset));
        auto pages = decode_fax_image(bad);
        ASSERT_FALSE(pages.ok());
        EXPECT_EQ(pages.error().code, c.code) << pages.error().detail;
    }

    std::vector<std::uint8_t> dcx = valid_dcx();
    // Overwrites one table entry of a valid DCX; index 0 holds the first page's offset.
    auto with_entry = [&](std::size_t index, std::uint32_t value) {
        std::vector<std::uint8_t> bad = dcx;
        put_u32(bad, 4 + 4 * index, value);
        return decode_fax_image(bad);
    };
    // An offset past the end, the largest u32 value, and a page that points back inside the table
    // are all refused as bad headers.
    EXPECT_EQ(with_entry(0, static_cast<std::uint32_t>(dcx.size()) + 100).error().code, PAGE_BAD_HEADER);
    EXPECT_EQ(with_entry(0, 0xFFFFFFFF).error().code, PAGE_BAD_HEADER);
    EXPECT_EQ(with_entry(1, 4).error().code, PAGE_BAD_HEADER);  // a page inside the table
    // A table that never ends.
    std::vector<std::uint8_t> endless = { 0xB1, 0x68, 0xDE, 0x3A };
    for (int i = 0; i < 10; ++i)
        endless.insert(endless.end(), { 0x08, 0x00, 0x00, 0x00 });
    EXPECT_EQ(decode_fax_image(endless).error().code, PAGE_END_OF_FILE);
    // No pages at all is a valid, empty document.
    auto empty = decode_fax_image(std::vector<std::uint8_t> { 0xB1, 0x68, 0xDE, 0x3A, 0, 0, 0, 0 });
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().empty());
}

TEST(MalformedFaxImages, RandomDamageNeverBreaksTheDecoder)
{
    std::vector<std::uint8_t> whole = valid_dcx();
    // The fixed seed makes the 3000 damaged files the same on every run.
    std::mt19937 random(1234);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bad = whole;
        // Each round replaces 1 to 4 random bytes, and one round in four also truncates the file.
        int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
            bad[random() % bad.size()] = static_cast<std::uint8_t>(random());
        if (random() % 4 == 0)
            bad.resize(random() % bad.size());
        auto pages = decode_fax_image(bad);
        if (!pages.ok()) {
            ++refused;
            EXPECT_TRUE(pages.error().code == PAGE_END_OF_FILE || pages.error().code == PAGE_BAD_HEADER);
            continue;
        }
        // Whatever damage is accepted, each page's buffer must still match bytes_per_row * height.
        for (const Bitmap& page : pages.value())
            ASSERT_EQ(page.bits.size(), static_cast<std::size_t>(page.bytes_per_row) * page.height);
    }
    // Makes sure damage is actually detected in a fair share of rounds.
    EXPECT_GT(refused, 100);
}

// ---------------------------------------------------------------------------
// Fax geometry

TEST(FaxGeometry, PaperLengths)
{
    // Rows are paper length in inches times row resolution: letter is 11 x 196 = 2156 or 11 x 98 =
    // 1078, legal is 14 x 196 = 2744, and A4, about 11.69 inches, rounds to 2292 and 1146.
    EXPECT_EQ(paper_lines(PaperSize::letter, FaxResolution::fine), 2156);
    EXPECT_EQ(paper_lines(PaperSize::letter, FaxResolution::standard), 1078);
    EXPECT_EQ(paper_lines(PaperSize::legal, FaxResolution::fine), 2744);
    EXPECT_EQ(paper_lines(PaperSize::a4, FaxResolution::fine), 2292);
    EXPECT_EQ(paper_lines(PaperSize::a4, FaxResolution::standard), 1146);
}

TEST(FaxGeometry, PagesScaleToFitKeepingTheirShape)
{
    // A black square of 1 inch at 1 inch from the top left corner of each
    // source page must stay a square of the same relative place and size.
    struct Case {
        const char* name;
        int width, height, x_dpi, y_dpi;
        FaxResolution resolution;
        PaperSize paper;
        int page_height;
        double scale;  // inches on the fax page per inch of the source
    };
    // Scale is whichever fit is smaller: 8.5 inches at 200 dpi scaled to 1728 pixels at 204 dpi,
    // an 11.69-inch A4 height fitted to 11 inches, 3 inches widened to the 8.47-inch fax width,
    // and a 30-inch strip cut down to 14 inches.
    const Case cases[] = {
        { "letter at 200 dpi, fine", 1700, 2200, 200, 200, FaxResolution::fine, PaperSize::letter, 2156, 1728.0 / 1700 * 200 / 204 },
        { "letter at 200 dpi, standard", 1700, 2200, 200, 200, FaxResolution::standard, PaperSize::letter, 1078, 1728.0 / 1700 * 200 / 204 },
        { "A4 at 300 dpi on letter paper", 2480, 3508, 300, 300, FaxResolution::fine, PaperSize::letter, 2156, 11.0 / (3508 / 300.0) },
        { "small picture at 100 dpi", 300, 200, 100, 100, FaxResolution::fine, PaperSize::a4, 2292, (1728.0 / 204) / 3.0 },
        { "tall strip at 100 dpi", 200, 3000, 100, 100, FaxResolution::fine, PaperSize::legal, 2744, 14.0 / 30.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap source = Bitmap::blank(c.width, c.height, c.x_dpi, c.y_dpi);
        // A square one inch wide starting one inch from the top left corner.
        source.fill_rect(c.x_dpi, c.y_dpi, c.x_dpi, c.y_dpi);
        Bitmap page = normalise_page(source, c.resolution, c.paper);
        EXPECT_EQ(page.width, FAX_WIDTH);
        EXPECT_EQ(page.height, c.page_height);
        EXPECT_EQ(page.x_dpi, 204);
        EXPECT_EQ(page.y_dpi, fax_y_dpi(c.resolution));
        int y_dpi = fax_y_dpi(c.resolution);
        double scaled_width = c.width / static_cast<double>(c.x_dpi) * c.scale * 204;
        // Scaled pages are centred horizontally, so the square is shifted right by the margin;
        // rows start at 0.
        int left = static_cast<int>((FAX_WIDTH - scaled_width) / 2);
        // For letter at 200 dpi the scale is about 0.9965, so the square is 203 pixels across and
        // 195 rows tall at fine, with left 0.
        int side_x = static_cast<int>(c.scale * 204), side_y = static_cast<int>(c.scale * y_dpi);
        // Three pixels of slack cover rounding in the scaler.
        EXPECT_TRUE(box_near(black_box(page), left + side_x, side_y, left + 2 * side_x - 1, 2 * side_y - 1, 3));
    }
}

TEST(FaxGeometry, FaxPagesKeepTheirWidthAndLength)
{
    Bitmap fine = noise_bitmap(FAX_WIDTH, 2300, 4);
    fine.x_dpi = 204;
    fine.y_dpi = 196;
    // A page already 1728 wide at 204x196 comes back unchanged.
    Bitmap same = normalise_page(fine, FaxResolution::fine);
    EXPECT_TRUE(same_pixels(same, fine));

    // 200x100 dpi pages from old boards double their rows for fine.
    Bitmap standard = Bitmap::blank(FAX_WIDTH, 1100, 200, 100);
    standard.fill_rect(0, 500, FAX_WIDTH, 1);
    Bitmap doubled = normalise_page(standard, FaxResolution::fine);
    EXPECT_EQ(doubled.width, FAX_WIDTH);
    EXPECT_NEAR(doubled.height, 2156, 2);
    EXPECT_TRUE(box_near(black_box(doubled), 0, 980, FAX_WIDTH - 1, 981, 2));

    // Fine to standard halves the rows and keeps a one-row line.
    Bitmap halved = normalise_page(standard.height == 0 ? standard : doubled, FaxResolution::standard);
    // Halving rounds up, so an odd row count keeps its last row.
    EXPECT_EQ(halved.height, (doubled.height + 1) / 2);
    // The two-row line made by doubling must survive as at least one row.
    EXPECT_FALSE(black_box(halved).empty());
}

// ---------------------------------------------------------------------------
// Text pages

std::vector<Bitmap> text_pages(const std::string& text, TextLayout layout = {})
{
    // A render error records a failure and yields no pages.
    auto pages = render_text_pages(text, layout);
    EXPECT_TRUE(pages.ok()) << pages.error().detail;
    return pages.ok() ? pages.value() : std::vector<Bitmap> {};
}

TEST(TextPages, CharactersLandInTheirCells)
{
    // 80 columns at 10 per inch, centred: column c starts at 48 + c * 20.4.
    // 6 lines per inch after a half-inch margin: line l starts at 98 + l * 32.67.
    std::string text = std::string(79, ' ') + "#\n\n\n   #";
    std::vector<Bitmap> pages = text_pages(text);
    ASSERT_EQ(pages.size(), 1u);
    const Bitmap& page = pages[0];
    EXPECT_EQ(page.width, FAX_WIDTH);
    EXPECT_EQ(page.height, 2156);
    Box last_column = black_box(page, 0, 0, FAX_WIDTH, 131);
    // Bounds use 20 and 21 pixels per column to bracket the fractional 20.4, plus 2 pixels of
    // slack.
    EXPECT_GE(last_column.left, 48 + 79 * 20 - 2);
    EXPECT_LE(last_column.right, 48 + 80 * 21);
    EXPECT_GE(last_column.top, 98);
    Box fourth_line = black_box(page, 0, 131, FAX_WIDTH, page.height);
    EXPECT_GE(fourth_line.left, 48 + 3 * 20);
    EXPECT_LE(fourth_line.right, 48 + 4 * 21);
    EXPECT_GE(fourth_line.top, 98 + 3 * 32);
    EXPECT_LE(fourth_line.bottom, 98 + 4 * 33);
}

TEST(TextPages, PagesBreakOnFormFeedsAndFullPages)
{
    struct Case {
        const char* name;
        std::string text;
        TextLayout layout;
        std::size_t pages;
        int height;
    };
    TextLayout wide;
    wide.wide = true;
    TextLayout legal_standard;
    legal_standard.page_inches = 14;
    legal_standard.resolution = FaxResolution::standard;
    TextLayout short_page;
    short_page.page_inches = 5;
    short_page.page_eighths = 4;
    std::string sixty_lines, sixty_one_lines, eighty_one_lines;
    for (int i = 0; i < 60; ++i)
        sixty_lines += "line\n";
    sixty_one_lines = sixty_lines + "one more";
    for (int i = 0; i < 81; ++i)
        eighty_one_lines += "line\n";
    // Sixty lines at 6 per inch fill the 10 inches left inside half-inch margins; at 132 columns a
    // page holds 80 lines, 14 inches at standard gives 14 x 98 = 1372 rows, and 5.5 inches at fine
    // gives 1078.
    const Case cases[] = {
        { "empty text gives one blank page", "", {}, 1, 2156 },
        { "form feed starts a page", "one\ftwo", {}, 2, 2156 },
        { "form feed at the end adds nothing", "one\f", {}, 1, 2156 },
        { "two form feeds give a blank page", "one\f\ftwo", {}, 3, 2156 },
        { "60 lines fill an 11-inch page", sixty_lines, {}, 1, 2156 },
        { "the 61st line goes on page 2", sixty_one_lines, {}, 2, 2156 },
        { "132 columns: 80 lines a page", eighty_one_lines, wide, 2, 2156 },
        { "14 inches at standard resolution", "x", legal_standard, 1, 1372 },
        { "5 inches and 4 eighths", "x", short_page, 1, 1078 },
        { "a DOS end-of-file mark ends the text", "one\x1A\ftwo", {}, 1, 2156 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bitmap> pages = text_pages(c.text, c.layout);
        ASSERT_EQ(pages.size(), c.pages);
        EXPECT_EQ(pages[0].height, c.height);
        EXPECT_EQ(pages[0].width, FAX_WIDTH);
    }
    // The page between two form feeds must be entirely white.
    EXPECT_EQ(black_count(text_pages("one\f\ftwo")[1]), 0);
}

TEST(TextPages, LineEndsTabsAndWrapping)
{
    auto same_text = [](const std::string& a, const std::string& b) {
        std::vector<Bitmap> pa = text_pages(a), pb = text_pages(b);
        return pa.size() == pb.size() && !pa.empty() && same_pixels(pa[0], pb[0]);
    };
    EXPECT_TRUE(same_text("first\r\nsecond\r\n", "first\nsecond\n"));
    // Tab stops fall every 8 columns: after "a" a tab reaches column 8, after eight characters it
    // reaches column 16.
    EXPECT_TRUE(same_text("a\tb", "a       b"));
    EXPECT_TRUE(same_text("12345678\tb", "12345678        b"));
    // The 81st character wraps to a new line, just as if a newline came before it.
    EXPECT_TRUE(same_text(std::string(80, 'x') + "y", std::string(80, 'x') + "\ny"));
    // Guards against a newline being dropped or drawn as a space.
    EXPECT_FALSE(same_text("first\nsecond", "first second"));
    // Code page 437 box drawing and its UTF-8 form draw the same.
    EXPECT_TRUE(same_text("\xDA\xC4\xBF", "\u250C\u2500\u2510"));
    // Makes sure the box-drawing characters are drawn, not both skipped.
    EXPECT_GT(black_count(text_pages("\xDA\xC4\xBF")[0]), 50);
}

TEST(TextPages, HeaderLineAcrossTheTop)
{
    Bitmap page = Bitmap::blank(FAX_WIDTH, 2156);
    // The page starts all black, so cleared rows can be told from untouched ones.
    page.fill_rect(0, 0, FAX_WIDTH, 2156);
    ASSERT_TRUE(stamp_page_header(page, "12/12/26 14:05  FROM KESTRO  PAGE 1 OF 2").ok());
    EXPECT_EQ(page.height, 2156);
    // An eighth of an inch is cleared and written; below it the page is untouched.
    Bitmap band = Bitmap::blank(FAX_WIDTH, 25);
    // Copying band.bits.size() bytes from the start takes the page's top 25 rows, as long as both
    // bitmaps share a row stride.
    std::copy_n(page.bits.begin(), band.bits.size(), band.bits.begin());
    EXPECT_GT(black_count(band), 500);
    // Text may cover less than a quarter of the band, which shows the band was cleared, not left
    // black.
    EXPECT_LT(black_count(band), FAX_WIDTH * 25 / 4);
    // Sampled rows below the band must still be black at both edges.
    for (int y = 25; y < 2156; y += 100)
        EXPECT_TRUE(page.black(0, y) && page.black(FAX_WIDTH - 1, y)) << y;
}

// ---------------------------------------------------------------------------
// Cover page

TEST(CoverPage, NamesDateTextAndLogo)
{
    TempDir dir;
    // Logo: a 2 x 0.5 inch black bar at 200 dpi, made by netpbm.
    shell("pbmmake -black 400 100 | ppmtopcx > " + (dir / "logo.pcx").string() + " 2>/dev/null");
    CoverSheet cover;
    cover.to = "Smith";
    cover.from = "Kestro Ltd";
    cover.date_time = cover_date_text(0);
    cover.logo_path = (dir / "logo.pcx").string();
    cover.lines = { "Please find the report attached.\n", "Regards\r\n" };
    auto page = render_cover_page(cover, FaxResolution::fine);
    ASSERT_TRUE(page.ok()) << page.error().detail;
    EXPECT_EQ(page.value().width, FAX_WIDTH);
    EXPECT_EQ(page.value().height, 2156);
    // ppmtopcx leaves the resolution out; the logo is drawn at 200 dpi
    // centred at the top margin: 408 x 98 pixels from row 98.
    Box logo = black_box(page.value(), 0, 0, FAX_WIDTH, 200);
    // Two inches at 204 dpi is 408 pixels, centred in 1728; half an inch at 196 is 98 rows, from
    // row 98 to row 195.
    EXPECT_TRUE(box_near(logo, (FAX_WIDTH - 408) / 2, 98, (FAX_WIDTH + 408) / 2 - 1, 195, 3));

    CoverSheet other = cover;
    other.to = "Jones";
    auto other_page = render_cover_page(other, FaxResolution::fine);
    ASSERT_TRUE(other_page.ok());
    // Changing only the recipient must change the rendered page.
    EXPECT_FALSE(same_pixels(page.value(), other_page.value()));

    CoverSheet no_text = cover;
    no_text.lines.clear();
    auto bare = render_cover_page(no_text, FaxResolution::fine);
    ASSERT_TRUE(bare.ok());
    // Dropping the body lines must remove black pixels.
    EXPECT_LT(black_count(bare.value()), black_count(page.value()));

    auto standard = render_cover_page(cover, FaxResolution::standard, PaperSize::a4);
    ASSERT_TRUE(standard.ok());
    // A4 at standard resolution gives 1146 rows, as in PaperLengths.
    EXPECT_EQ(standard.value().height, 1146);
}

TEST(CoverPage, LogoErrors)
{
    TempDir dir;
    CoverSheet cover;
    cover.to = "Smith";
    cover.logo_path = (dir / "missing.pcx").string();
    auto missing = render_cover_page(cover, FaxResolution::fine);
    ASSERT_FALSE(missing.ok());
    // A missing logo fails the whole cover page with PAGE_LOGO_UNREADABLE.
    EXPECT_EQ(missing.error().code, PAGE_LOGO_UNREADABLE);

    write_file(dir / "bad.pcx", std::string(200, 'x'));
    cover.logo_path = (dir / "bad.pcx").string();
    auto bad = render_cover_page(cover, FaxResolution::fine);
    ASSERT_FALSE(bad.ok());
    // A logo file that exists but is not a valid image gives PAGE_LOGO_BAD instead.
    EXPECT_EQ(bad.error().code, PAGE_LOGO_BAD);
}

// ---------------------------------------------------------------------------
// TIFF

std::vector<Bitmap> fax_pages(int count)
{
    std::vector<Bitmap> pages;
    for (int i = 0; i < count; ++i) {
        // Page heights differ (300, 350, 400) and each block sits further right, so swapped or
        // misread pages would show.
        Bitmap page = Bitmap::blank(FAX_WIDTH, 300 + 50 * i, 204, 196);
        page.fill_rect(100 + 200 * i, 40, 300, 100);
        // A two-row rule across the full width at row 250.
        page.fill_rect(0, 250, FAX_WIDTH, 2);
        pages.push_back(std::move(page));
    }
    return pages;
}

TEST(FaxTiff, WrittenPagesReadByLibtiffToolsAndImageMagick)
{
    TempDir dir;
    std::vector<Bitmap> pages = fax_pages(3);
    for (TiffCompression compression : { TiffCompression::g3, TiffCompression::g4 }) {
        bool g4 = compression == TiffCompression::g4;
        SCOPED_TRACE(g4 ? "G4" : "G3");
        fs::path tiff = dir / "out.tif";
        ASSERT_TRUE(write_fax_tiff(tiff.string(), pages, compression).ok());
        // tiffinfo's report is searched for the width, resolution, compression, photometric
        // interpretation and fill order.
        std::string info = shell("tiffinfo " + tiff.string());
        EXPECT_NE(info.find("Image Width: 1728"), std::string::npos) << info;
        EXPECT_NE(info.find("Resolution: 204, 196 pixels/inch"), std::string::npos) << info;
        EXPECT_NE(info.find(g4 ? "CCITT Group 4" : "CCITT Group 3"), std::string::npos) << info;
        EXPECT_NE(info.find("min-is-white"), std::string::npos) << info;
        EXPECT_NE(info.find("FillOrder: msb-to-lsb"), std::string::npos) << info;
        // Uncompressed by tiffcp, split into PBM pages by ImageMagick.
        shell("tiffcp -c none " + tiff.string() + " " + (dir / "plain.tif").string());
        shell("convert " + (dir / "plain.tif").string() + " " + (dir / "page-%d.pbm").string());
        for (int i = 0; i < 3; ++i) {
            std::vector<Bitmap> page = pbm_file_pages(dir / ("page-" + std::to_string(i) + ".pbm"));
            ASSERT_EQ(page.size(), 1u);
            EXPECT_TRUE(same_pixels(page[0], pages[static_cast<std::size_t>(i)])) << "page " << i + 1;
        }
    }
}

TEST(FaxTiff, SpanDspAcceptsOurFilesForSending)
{
    TempDir dir;
    for (FaxResolution resolution : { FaxResolution::fine, FaxResolution::standard }) {
        bool fine = resolution == FaxResolution::fine;
        SCOPED_TRACE(fine ? "fine" : "standard");
        std::vector<Bitmap> pages = fax_pages(2);
        for (Bitmap& page : pages)
            page = normalise_page(page, resolution);
        fs::path tiff = dir / "send.tif";
        ASSERT_TRUE(write_fax_tiff(tiff.string(), pages).ok());
        // SpanDSP opens our file as a transmitter; a null state lets it allocate one, freed by
        // t4_tx_free.
        t4_tx_state_t* t4 = t4_tx_init(nullptr, tiff.c_str(), -1, -1);
        ASSERT_NE(t4, nullptr);
        EXPECT_EQ(t4_tx_get_pages_in_file(t4), 2);
        EXPECT_EQ(t4_tx_start_page(t4), 0);
        EXPECT_EQ(t4_tx_get_image_width(t4), FAX_WIDTH);
        // Fine pages must map to SpanDSP's fine row resolution and standard pages to standard.
        EXPECT_EQ(t4_tx_get_x_resolution(t4), T4_X_RESOLUTION_R8);
        EXPECT_EQ(t4_tx_get_y_resolution(t4), fine ? T4_Y_RESOLUTION_FINE : T4_Y_RESOLUTION_STANDARD);
        t4_tx_free(t4);
    }
}

// Our TIFF sent through SpanDSP's T.4 coder and decoder into a TIFF that
// SpanDSP writes: what a fax call does to a page, without the modems.
TEST(FaxTiff, PagesSurviveSpanDspT4CodingBothWays)
{
    TempDir dir;
    std::vector<Bitmap> pages = fax_pages(2);
    // A vertical line one pixel wide and 150 rows tall checks that coding keeps thin detail.
    pages[1].fill_rect(1000, 100, 1, 150);  // thin lines survive too
    ASSERT_TRUE(write_fax_tiff((dir / "send.tif").string(), pages, TiffCompression::g3).ok());
    // Each pass codes with 1D, 2D or T.6, decodes with the same coding, and writes the received
    // TIFF as T.6.
    for (int encoding : { T4_COMPRESSION_ITU_T4_1D, T4_COMPRESSION_ITU_T4_2D, T4_COMPRESSION_ITU_T6 }) {
        SCOPED_TRACE(t4_encoding_to_str(encoding));
        fs::path received = dir / "received.tif";
        t4_tx_state_t* tx = t4_tx_init(nullptr, (dir / "send.tif").c_str(), -1, -1);
        ASSERT_NE(tx, nullptr);
        t4_tx_set_tx_encoding(tx, encoding);
        t4_rx_state_t* rx = t4_rx_init(nullptr, received.c_str(), T4_COMPRESSION_ITU_T6);
        ASSERT_NE(rx, nullptr);
        t4_rx_set_rx_encoding(rx, encoding);
        t4_rx_set_image_width(rx, FAX_WIDTH);
        t4_rx_set_x_resolution(rx, T4_X_RESOLUTION_R8);
        t4_rx_set_y_resolution(rx, T4_Y_RESOLUTION_FINE);
        for (std::size_t page = 0; page < pages.size(); ++page) {
            ASSERT_EQ(t4_tx_start_page(tx), 0);
            t4_rx_start_page(rx);
            std::uint8_t chunk[1024];
            int length;
            // Chunks are pulled until one comes back shorter than the buffer, which marks the end
            // of the page's data.
            do {
                length = t4_tx_get_chunk(tx, chunk, sizeof chunk);
                if (length > 0)
                    t4_rx_put_chunk(rx, chunk, length);
            } while (length == static_cast<int>(sizeof chunk));
            // The transmitter's page ends before the receiver's, so the receiver finishes its page
            // only after all coded data has been delivered.
            t4_tx_end_page(tx);
            t4_rx_end_page(rx);
        }
        t4_tx_free(tx);
        t4_rx_free(rx);
        // Our own TIFF reader reads SpanDSP's output, so pixels and dpi are compared after a full
        // round trip.
        auto document = read_tiff_file(received.string());
        ASSERT_TRUE(document.ok()) << document.error().detail;
        ASSERT_EQ(document.value().pages.size(), pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_TRUE(same_pixels(document.value().pages[i], pages[i])) << "page " << i + 1;
            EXPECT_EQ(document.value().pages[i].x_dpi, 204);
            EXPECT_EQ(document.value().pages[i].y_dpi, 196);
        }
    }
}

TEST(FaxTiff, ReadsAnyCompressionWithItsDescription)
{
    TempDir dir;
    fs::path first = noise_pbm(dir, "first", 1728, 40, 21);
    fs::path second = noise_pbm(dir, "second", 300, 25, 22);
    std::vector<Bitmap> expected { pbm_file_pages(first).at(0), pbm_file_pages(second).at(0) };
    // tiffcp joins the two single-page TIFFs under each compression, and tiffset writes tag 270,
    // the TIFF ImageDescription, which the reader must return as description.
    const char* compressions[] = { "g3", "g3:2d", "g4", "none", "lzw", "packbits" };
    for (const char* compression : compressions) {
        SCOPED_TRACE(compression);
        fs::path multi = dir / (std::string("multi-") + compression + ".tif");
        shell("convert " + first.string() + " " + (dir / "a.tif").string() + " && convert " + second.string() + " "
              + (dir / "b.tif").string() + " && tiffcp -c " + compression + " " + (dir / "a.tif").string() + " "
              + (dir / "b.tif").string() + " " + multi.string() + " && tiffset -s 270 'Received from 5551212' "
              + multi.string());
        auto document = read_tiff_file(multi.string());
        ASSERT_TRUE(document.ok()) << document.error().detail;
        EXPECT_EQ(document.value().description, "Received from 5551212");
        ASSERT_EQ(document.value().pages.size(), 2u);
        EXPECT_TRUE(same_pixels(document.value().pages[0], expected[0]));
        EXPECT_TRUE(same_pixels(document.value().pages[1], expected[1]));
    }
    // A grey TIFF is thresholded.
    shell("pgmnoise -randomseed=5 64 16 > " + (dir / "grey.pgm").string() + " && convert " + (dir / "grey.pgm").string()
          + " -depth 8 " + (dir / "grey.tif").string() + " && convert " + (dir / "grey.pgm").string()
          + " -threshold 50% " + (dir / "grey.pbm").string());
    auto grey = read_tiff_file((dir / "grey.tif").string());
    ASSERT_TRUE(grey.ok()) << grey.error().detail;
    Bitmap thresholded = pbm_file_pages(dir / "grey.pbm").at(0);
    // Counts pixels where our thresholding and ImageMagick's disagree.
    int differences = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            differences += grey.value().pages.at(0).black(x, y) != thresholded.black(x, y);
    EXPECT_LE(differences, 8);  // only levels right at the middle may differ
}

TEST(FaxTiff, BrokenFilesAreRefused)
{
    TempDir dir;
    ASSERT_TRUE(write_fax_tiff((dir / "good.tif").string(), fax_pages(2)).ok());
    std::string good = read_file(dir / "good.tif");
    // A file cut to a third of its length, a short junk file and plain text must each be refused
    // as a bad header or end of file.
    write_file(dir / "cut.tif", good.substr(0, good.size() / 3));
    write_file(dir / "junk.tif", "II*\0junkjunkjunk");
    write_file(dir / "text.tif", "not a tiff at all");
    for (const char* name : { "cut.tif", "junk.tif", "text.tif" }) {
        SCOPED_TRACE(name);
        auto document = read_tiff_file((dir / name).string());
        EXPECT_FALSE(document.ok());
        if (!document.ok()) {
            EXPECT_TRUE(document.error().code == PAGE_BAD_HEADER || document.error().code == PAGE_END_OF_FILE);
        }
    }
    // Reading a missing file and writing into a missing directory both give PAGE_FILE_NOT_FOUND.
    auto missing = read_tiff_file((dir / "missing.tif").string());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, PAGE_FILE_NOT_FOUND);
    EXPECT_EQ(write_fax_tiff((dir / "no" / "x.tif").string(), fax_pages(1)).code, PAGE_FILE_NOT_FOUND);
}

} // namespace
