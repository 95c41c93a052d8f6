// The fax image reader and the PCL raster writer on their own: run-length
// decoding, page tables, the 4/3 stretch, trimming and the raster blocks.
#include "fax_image.h"
#include "pcl_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A sink that keeps a copy of every scan line handed to it, in order.
struct CollectLines final : ScanLineSink {
    std::vector<ScanLine> lines;
    void write_scan_line(const ScanLine& line) override { lines.push_back(line); }
};

// Feeds all bytes in one call. A trailing partial line is never handed on, so only complete lines
// come back.
std::vector<ScanLine> decode(int width, const Bytes& data)
{
    CollectLines sink;
    RunLengthDecoder decoder(width, sink);
    decoder.feed(data.data(), data.size());
    return sink.lines;
}

Bytes prefix(const ScanLine& line, std::size_t count)
{
    return Bytes(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(count));
}

// An in-memory file for the reader.
struct MemoryFile {
    // An anonymous memory file, rewound to offset 0 so the reader starts at the first byte. Empty
    // input skips the write, and the descriptor is closed on destruction.
    int fd;
    explicit MemoryFile(const Bytes& bytes)
    {
        fd = ::memfd_create("fax", 0);
        if (!bytes.empty()) {
            EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        }
        ::lseek(fd, 0, SEEK_SET);
    }
    ~MemoryFile() { ::close(fd); }
};

// Little-endian, low byte first, the order the DCX page table is read in.
void put32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A zeroed PCX header with only byte 0 set to 10, y_min at bytes 6-7, y_max at 10-11 and bytes per
// line at 66-67, each little-endian.
Bytes pcx_header(int y_min, int y_max, int bytes_per_line)
{
    Bytes header(PCX_HEADER_SIZE, 0);
    header[0] = 10;
    header[6] = static_cast<std::uint8_t>(y_min);
    header[7] = static_cast<std::uint8_t>(y_min >> 8);
    header[10] = static_cast<std::uint8_t>(y_max);
    header[11] = static_cast<std::uint8_t>(y_max >> 8);
    header[66] = static_cast<std::uint8_t>(bytes_per_line);
    header[67] = static_cast<std::uint8_t>(bytes_per_line >> 8);
    return header;
}

} // namespace

TEST(RunLengthDecoding, Cases)
{
    struct Case {
        const char* name;
        int width;
        Bytes data;
        std::vector<Bytes> lines;  // the first `width` bytes of each line handed on
    };
    // Bytes C0 to C5 start a run of that many copies, less C0, of the next byte, and every stored
    // byte is inverted. So C3 00 gives three FF bytes, and C5 0F at width 2 gives two lines of F0
    // F0, with the fifth byte dropped as a partial line.
    const Case cases[] = {
        { "C3 00 gives three black bytes", 3, { 0xC3, 0x00 }, { { 0xFF, 0xFF, 0xFF } } },
        { "white FF only inside a run", 2, { 0xC1, 0xFF, 0x0F }, { { 0x00, 0xF0 } } },
        { "single bytes are inverted", 2, { 0x00, 0xAA, 0x3F, 0x81 }, { { 0xFF, 0x55 }, { 0xC0, 0x7E } } },
        { "run crosses the end of a line", 2, { 0xC5, 0x0F }, { { 0xF0, 0xF0 }, { 0xF0, 0xF0 } } },
        { "run marker as the last byte is ignored", 2, { 0x12, 0x34, 0xC5 }, { { 0xED, 0xCB } } },
        { "run of length 0 stores nothing", 2, { 0xC0, 0x00, 0x01, 0x02 }, { { 0xFE, 0xFD } } },
        { "partial last line is not handed on", 2, { 0x01, 0x02, 0x03 }, { { 0xFE, 0xFD } } },
        { "width 0 yields no lines", 0, { 0xC5, 0x00, 0x01 }, {} },
        { "negative width yields no lines", -4, { 0xC5, 0x00, 0x01 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = decode(c.width, c.data);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(prefix(lines[i], c.lines[i].size()), c.lines[i]);
            // Every byte past the width must stay zero, so nothing from a longer run leaks into
            // the rest of the buffer.
            for (std::size_t j = c.lines[i].size(); j < SCAN_LINE_BYTES; ++j)
                ASSERT_EQ(lines[i][j], 0) << "byte " << j << " past the line width";
        }
    }
}

// The run marker ends the first feed and its value starts the second. The decoder keeps the
// pending run between calls, giving FE from 01 and then three FF.
TEST(RunLengthDecoding, RunSplitAcrossFeedsAndReadBuffers)
{
    CollectLines sink;
    RunLengthDecoder decoder(4, sink);
    Bytes first { 0x01, 0xC3 };
    Bytes second { 0x00 };
    decoder.feed(first.data(), first.size());
    decoder.feed(second.data(), second.size());
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(prefix(sink.lines[0], 4), (Bytes { 0xFE, 0xFF, 0xFF, 0xFF }));
}

TEST(RunLengthDecoding, WideLinesAreClippedToTheBuffer)
{
    // 230 bytes a line: the first 220 are kept, the rest dropped, and the next
    // line starts on its own first byte.
    Bytes data;
    for (int line = 0; line < 2; ++line) {
        data.push_back(0xC1);
        data.push_back(static_cast<std::uint8_t>(line == 0 ? 0x00 : 0xF0));
        for (int i = 1; i < 219; ++i)
            data.push_back(0x3F);
        data.push_back(0x0F);
        for (int i = 220; i < 230; ++i)
            data.push_back(0x00);  // black past the buffer
    }
    // Each line is C1 00 or C1 F0, then 218 bytes of 3F and a 0F for bytes 0 to 219, then ten 00
    // bytes past the buffer. So byte 0 reads FF or 0F, byte 100 reads C0 and byte 219 reads F0.
    auto lines = decode(230, data);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][0], 0xFF);
    EXPECT_EQ(lines[1][0], 0x0F);
    EXPECT_EQ(lines[0][219], 0xF0);
    EXPECT_EQ(lines[1][100], 0xC0);
}

TEST(FaxImageKind, ExtensionDecides)
{
    struct Case {
        const char* path;
        bool pcx;
    };
    const Case cases[] = {
        { "FAX.pcx", true }, { "/tmp/a/FAX.PCX", true }, { "fax.Pcx", true }, { "FAX.DCX", false },
        { "FAX.TMP", false }, { "FAX", false }, { "dir.pcx/FAX", false }, { "FAX.PCX.bak", false },
    };
    // Only a final path component ending in .pcx, in any letter case, counts as PCX.
    for (const Case& c : cases)
        EXPECT_EQ(is_pcx_name(c.path), c.pcx) << c.path;

    FaxImage image;
    image.page_table[3] = 77;
    // For a PCX name the whole page table is cleared, as the 77 set at entry 3 shows, and the file
    // holds one page.
    ASSERT_EQ(fax_image_kind(image, "x/FAX.pcx"), 0);
    EXPECT_EQ(image.pages_in_file, 1);
    EXPECT_EQ(image.page_table[0], 0u);
    EXPECT_EQ(image.page_table[3], 0u);
}

TEST(DcxPageTable, Cases)
{
    Bytes magic;
    put32(magic, DCX_MAGIC);
    Bytes two_pages = magic;
    put32(two_pages, 100);
    put32(two_pages, 300);
    put32(two_pages, 0);
    Bytes no_pages = magic;
    put32(no_pages, 0);
    Bytes wrong_magic;
    put32(wrong_magic, DCX_MAGIC + 1);
    put32(wrong_magic, 0);

    struct Case {
        const char* name;
        Bytes bytes;
        int result;
        int pages;
    };
    // Each case also checks that entry 500, set to 9 beforehand, comes back cleared whatever the
    // result. A table cut at 10 bytes keeps its one complete entry and one cut at 12 bytes its
    // two, yet both fail for lack of the zero terminator.
    const Case cases[] = {
        { "two pages", two_pages, 0, 2 },
        { "first entry 0: no pages", no_pages, 0, 0 },
        { "empty file", {}, -1, 0 },
        { "three bytes", Bytes(magic.begin(), magic.begin() + 3), -1, 0 },
        { "wrong magic", wrong_magic, -1, 0 },
        { "magic only", magic, -1, 0 },
        { "table cut inside an entry", Bytes(two_pages.begin(), two_pages.begin() + 10), -1, 1 },
        { "table without its end", Bytes(two_pages.begin(), two_pages.begin() + 12), -1, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFile file(c.bytes);
        FaxImage image;
        image.input = file.fd;
        image.page_table[500] = 9;
        EXPECT_EQ(read_dcx_page_table(image), c.result);
        EXPECT_EQ(image.pages_in_file, c.pages);
        EXPECT_EQ(image.page_table[500], 0u);
    }
}

TEST(DcxPageTable, StopsAtOneThousandPagesAndTheLastRunsToTheEnd)
{
    Bytes bytes;
    put32(bytes, DCX_MAGIC);
    for (int i = 0; i < 1005; ++i)
        put32(bytes, 5000);
    put32(bytes, 0);
    bytes.resize(5000 + PCX_HEADER_SIZE + 40, 0);
    MemoryFile file(bytes);
    FaxImage image;
    image.input = file.fd;
    testing::internal::CaptureStderr();
    // Entries past the first thousand are ignored with a warning on stderr. Every page here starts
    // at 5000 and the file ends 40 bytes after the header there, so page 999, the last one kept,
    // runs to the end with 40 bytes.
    ASSERT_EQ(read_dcx_page_table(image), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\aWarning: more than 1000 pages can't be printed\n");
    EXPECT_EQ(image.pages_in_file, 1000);
    EXPECT_EQ(page_data_length(image, 999), 40);
    // The read position is left at 5000 plus one header.
    EXPECT_EQ(::lseek(file.fd, 0, SEEK_CUR), 5000 + PCX_HEADER_SIZE);
}

TEST(PageHeader, LengthsAndSummary)
{
    struct Case {
        int y_min, y_max;
        const char* summary;
    };
    // At 200 lines an inch, y 0 to 2199 is 2200 lines, or 11.0 inches, and 0 to 1142 is 1143
    // lines, 5.715, shown truncated as 5.7. The page index is zero-based, so index 1 prints as
    // page 2.
    const Case cases[] = {
        { 0, 2199, "  Page 2 of 3. (11.0 inches) " },
        { 0, 1142, "  Page 2 of 3. (5.7 inches) " },
        { 10, 10, "  Page 2 of 3. (0.0 inches) " },
        { 5, 3, "  Page 2 of 3. (0.0 inches) " },
        { 0, -400, "  Page 2 of 3. (-1.-9 inches) " },
    };
    for (const Case& c : cases) {
        Bytes bytes = pcx_header(c.y_min, c.y_max, 216);
        MemoryFile file(bytes);
        FaxImage image;
        image.input = file.fd;
        image.pages_in_file = 3;
        ASSERT_TRUE(read_page_header(image));
        EXPECT_EQ(image.bytes_per_line, 216);
        EXPECT_EQ(page_summary(image, 1), c.summary);
    }
    // One byte short of the 128-byte header, so the read fails.
    MemoryFile short_file(Bytes(127, 0));
    FaxImage image;
    image.input = short_file.fd;
    EXPECT_FALSE(read_page_header(image));
}

TEST(DecodePage, DataExtentAndReads)
{
    // Page 1: two lines of 2 bytes; page 2: one line, with its data cut short
    // by the end of the file.
    Bytes bytes;
    // Magic, two offsets and the zero end make 16 bytes. Page 1 therefore starts at 16 and page 2
    // at 148, after page 1's 128-byte header and 4 data bytes.
    put32(bytes, DCX_MAGIC);
    put32(bytes, 16);
    put32(bytes, 16 + 128 + 4);
    put32(bytes, 0);
    Bytes header = pcx_header(0, 1, 2);
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), { 0x00, 0x01, 0xC2, 0x0F });
    header = pcx_header(0, 1, 4);
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), { 0xC4, 0x00, 0x00, 0x00 });  // one line and a half
    MemoryFile file(bytes);
    FaxImage image;
    image.input = file.fd;
    ASSERT_EQ(read_dcx_page_table(image), 0);
    ASSERT_EQ(image.pages_in_file, 2);

    ASSERT_TRUE(seek_to_page(image, 0));
    ASSERT_TRUE(read_page_header(image));
    EXPECT_EQ(page_data_length(image, 0), 4);
    CollectLines first;
    // 00 01 decode to FF FE and C2 0F to F0 F0: two lines of two bytes.
    EXPECT_TRUE(decode_page(image, 4, first));
    ASSERT_EQ(first.lines.size(), 2u);
    EXPECT_EQ(prefix(first.lines[1], 2), (Bytes { 0xF0, 0xF0 }));

    ASSERT_TRUE(seek_to_page(image, 1));
    ASSERT_TRUE(read_page_header(image));
    std::int32_t length = page_data_length(image, 1);
    EXPECT_EQ(length, 4);
    CollectLines second;
    // C4 00 fills one 4-byte line with FF, and the two remaining 00 bytes are half a line and are
    // dropped. Asking for far more than the file holds still succeeds.
    EXPECT_TRUE(decode_page(image, length + 1000, second));
    EXPECT_EQ(second.lines.size(), 1u);

    // Nothing after the header: no data read at all.
    CollectLines none;
    // The read position is now at the end of the file, so no byte is read and the call fails.
    EXPECT_FALSE(decode_page(image, 10, none));
    EXPECT_TRUE(none.lines.empty());
}

TEST(DecodePage, PageOfZeroLengthStillReadsTheNextPagesBytes)
{
    Bytes bytes = pcx_header(0, 0, 2);
    bytes.insert(bytes.end(), { 0x00, 0x00 });
    MemoryFile file(bytes);
    FaxImage image;
    image.input = file.fd;
    ASSERT_TRUE(read_page_header(image));
    CollectLines lines;
    // A zero length hands on no line yet still succeeds.
    EXPECT_TRUE(decode_page(image, 0, lines));
    EXPECT_TRUE(lines.lines.empty());
}

namespace {

// The stretch as a walk over the source bits, one at a time.
OutputRow stretch_by_walking(const ScanLine& line, int extent)
{
    OutputRow row {};
    int d = 0;
    // Each source bit m goes to dot d. After every third bit (m % 3 == 2), d steps once more and
    // the bit is copied there too, so 3 bits become 4 dots.
    for (int m = 0; m < 8 * extent; ++m) {
        bool black = line[static_cast<std::size_t>(m / 8)] & (0x80 >> (m % 8));
        auto set = [&](int dot) { row[static_cast<std::size_t>(dot / 8)] |= static_cast<std::uint8_t>(0x80 >> (dot % 8)); };
        if (black)
            set(d);
        if (m % 3 == 2) {
            ++d;
            if (black)
                set(d);
        }
        ++d;
    }
    return row;
}

} // namespace

TEST(Stretch, MatchesTheBitWalk)
{
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        ScanLine line {};
        int extent = 1 + static_cast<int>(random() % SCAN_LINE_BYTES);
        for (int i = 0; i < extent; ++i)
            line[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(random());
        // Setting the low bit of the last byte makes extent the true black extent. The row is
        // prefilled with AA so that any byte stretch_line leaves unwritten shows up.
        line[static_cast<std::size_t>(extent - 1)] |= 1;
        OutputRow row {};
        row.fill(0xAA);
        stretch_line(line, extent, row);
        ASSERT_EQ(row, stretch_by_walking(line, extent)) << "extent " << extent;
    }
}

TEST(Stretch, FullFaxLineBecomes288Bytes)
{
    ScanLine line {};
    line[0] = 0x80;
    line[215] = 0x01;
    int extent = black_extent(line);
    // Byte 215 is the last nonzero one, giving 216 bytes, or 1728 pixels.
    EXPECT_EQ(extent, 216);
    OutputRow row {};
    stretch_line(line, extent, row);
    RowSpan span = trim_row(row);
    EXPECT_EQ(span.first, 0);
    // 1728 pixels stretch to 1728 + 576 = 2304 dots, or 288 bytes. Pixel 1727 has 1727 % 3 == 2,
    // so it fills dots 2302 and 2303, the low two bits.
    EXPECT_EQ(span.width, 288);
    EXPECT_EQ(row[287], 0x03);  // the last pixel is a third one: doubled

    ScanLine black {};
    black.fill(0xFF);
    stretch_line(black, SCAN_LINE_BYTES, row);
    span = trim_row(row);
    // All 220 bytes black: 1760 pixels, 586 of them doubled, make 2346 dots, which need 294 bytes.
    EXPECT_EQ(span.width, 294);
}

TEST(Trim, Positions)
{
    struct Case {
        std::vector<std::pair<int, std::uint8_t>> bytes;
        int first, width;
    };
    // The span runs from the first nonzero byte to the last, inclusive, so bytes 3 and 10 give
    // width 8, and an all-zero row gives 0 and 0.
    const Case cases[] = {
        { {}, 0, 0 },
        { { { 100, 0x10 } }, 100, 1 },
        { { { 0, 0x01 } }, 0, 1 },
        { { { 349, 0x80 } }, 349, 1 },
        { { { 3, 0xFF }, { 10, 0x01 } }, 3, 8 },
    };
    for (const Case& c : cases) {
        OutputRow row {};
        for (auto [at, value] : c.bytes)
            row[static_cast<std::size_t>(at)] = value;
        RowSpan span = trim_row(row);
        EXPECT_EQ(span.first, c.first);
        EXPECT_EQ(span.width, c.width);
    }
}

namespace {

// Records written bytes, progress figures and cancel checks. stopped turns true once the checks
// reach stop_after_checks, and never while that is negative.
struct RecordedOutput final : PageOutput {
    std::string bytes;
    std::vector<int> figures;
    int cancel_checks = 0;
    int stop_after_checks = -1;  // the page is cancelled at that check
    using PageOutput::write;
    void write(const std::uint8_t* data, std::size_t count) override { bytes.append(reinterpret_cast<const char*>(data), count); }
    void show_progress(int figure) override { figures.push_back(figure); }
    void check_cancel() override { ++cancel_checks; }
    bool stopped() const override { return stop_after_checks >= 0 && cancel_checks >= stop_after_checks; }
};

// One row as the writer sends it: horizontal position in dots, raster start, the byte count with
// its data, then raster end.
std::string raster_block(int position, const std::string& data)
{
    return "\033*p" + std::to_string(position) + "X\033*r1A\033*b" + std::to_string(data.size()) + "W" + data + "\033*rB";
}

ScanLine line_with(int at, std::uint8_t value)
{
    ScanLine line {};
    line[static_cast<std::size_t>(at)] = value;
    return line;
}

} // namespace

TEST(PrinterPage, RowsScaledAndUnscaled)
{
    const ScanLine lines[] = { line_with(100, 0x01), line_with(0, 0x80), {}, line_with(2, 0xFF) };
    const std::string blank = raster_block(0, "");

    PrintOptions unscaled;
    unscaled.scale = false;
    RecordedOutput out;
    PrinterPage page(unscaled, 4, out);
    page.begin_printer_page();
    for (const ScanLine& line : lines)
        page.write_scan_line(line);
    page.end_printer_page(true);
    // Unscaled, each row is sent from its first nonzero byte, so byte 100 starts at dot 800 and
    // byte 2 at dot 16, and the empty line is a zero-byte block at 0. The reset closes the page
    // because end_printer_page got true, and every line made one cancel check.
    EXPECT_EQ(out.bytes, std::string(PCL_PAGE_START) + PCL_LETTER + raster_block(800, "\x01")
                             + raster_block(0, "\x80") + blank + raster_block(16, "\xFF") + PCL_RESET);
    EXPECT_EQ(out.cancel_checks, 4);

    // Scaled: lines 1, 2, 2, 3, 4, 4. Pixel 807 lands on dot 1076 (byte 134).
    PrintOptions scaled;
    RecordedOutput scaled_out;
    PrinterPage scaled_page(scaled, 4, scaled_out);
    scaled_page.begin_printer_page();
    for (const ScanLine& line : lines)
        scaled_page.write_scan_line(line);
    // Passing false leaves the reset off the end.
    scaled_page.end_printer_page(false);
    std::string first = raster_block(134 * 8, "\x08");
    std::string second = raster_block(0, "\x80");
    // Pixels 16-23 become dots 21-31: bytes 2 (its last three bits) and 3.
    std::string fourth = raster_block(16, "\x07\xFF");
    EXPECT_EQ(scaled_out.bytes, std::string(PCL_PAGE_START) + PCL_LETTER + first + second + second + blank
                                    + fourth + fourth);
}

// A cancelled page takes no more lines: nothing more is written or shown,
// and the decoder stops feeding it.
TEST(PrinterPage, CancelledPageTakesNoMoreLines)
{
    PrintOptions unscaled;
    unscaled.scale = false;
    RecordedOutput out;
    out.stop_after_checks = 2;
    PrinterPage page(unscaled, 4, out);
    page.begin_printer_page();
    for (int i = 0; i < 4; ++i)
        page.write_scan_line(line_with(0, 0x80));
    page.end_printer_page(true);
    // The page stops at the second check: two rows and two figures, with later lines ignored,
    // while end_printer_page still appends the reset.
    EXPECT_TRUE(page.stopped());
    EXPECT_EQ(out.figures.size(), 2u);
    EXPECT_EQ(out.cancel_checks, 2);
    std::string row = raster_block(0, "\x80");
    EXPECT_EQ(out.bytes, std::string(PCL_PAGE_START) + PCL_LETTER + row + row + PCL_RESET);
}

TEST(PrinterPage, SheetEjectsAndPaper)
{
    struct Case {
        const char* name;
        PrintOptions options;
        std::string setup;
        int sheet;
    };
    PrintOptions letter, legal, a4, both, duplex;
    letter.scale = legal.scale = a4.scale = both.scale = duplex.scale = false;
    legal.legal = true;
    a4.a4 = true;
    both.legal = both.a4 = true;
    duplex.duplex = true;
    // Legal wins when both legal and A4 are set, and duplex adds its own sequence before the paper
    // size.
    const Case cases[] = {
        { "letter", letter, std::string(PCL_PAGE_START) + "\033&l2a0E", 2250 },
        { "legal", legal, std::string(PCL_PAGE_START) + "\033&l3a0E", 2850 },
        { "A4", a4, std::string(PCL_PAGE_START) + "\033&l26a0E", 2388 },
        { "legal and A4 is legal", both, std::string(PCL_PAGE_START) + "\033&l3a0E", 2850 },
        { "duplex", duplex, std::string(PCL_PAGE_START) + "\033&l1S\033&l2a0E", 2250 },
    };
    const std::string blank = raster_block(0, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedOutput out;
        PrinterPage page(c.options, 6000, out);
        page.begin_printer_page();
        // 2 * sheet + 3 lines fill a first sheet of sheet lines and a second of sheet + 1, and
        // leave two on a third.
        int lines = 2 * c.sheet + 3;
        for (int i = 0; i < lines; ++i)
            page.write_scan_line(ScanLine {});
        // The first sheet holds `sheet` lines, each later one a line more.
        std::string body;
        for (int i = 0; i < c.sheet; ++i)
            body += blank;
        body += PCL_EJECT;
        for (int i = 0; i <= c.sheet; ++i)
            body += blank;
        body += PCL_EJECT;
        body += blank + blank;
        EXPECT_EQ(out.bytes, c.setup + body);
        ASSERT_EQ(out.figures.size(), static_cast<std::size_t>(lines));
        EXPECT_EQ(out.figures.front(), 0);
        // With 6000 lines claimed, each figure is the line index times 100 over 6000, so it rises
        // by one every 60 lines.
        EXPECT_EQ(out.figures[60], 1);
        EXPECT_EQ(out.figures.back(), (lines - 1) / 60);
    }
}

TEST(PrinterPage, ShortPagesShowFiguresAbove100)
{
    PrintOptions options;
    RecordedOutput out;
    PrinterPage page(options, 50, out);  // 50 lines claimed: one line per percent
    for (int i = 0; i < 120; ++i)
        page.write_scan_line(ScanLine {});
    EXPECT_EQ(out.figures.back(), 119);
}
