// PCX pages and DCX documents: decoding with every length checked, and our
// own 1-bit run-length writer.
#include "page_export.h"
#include "page_tools.h"

#include "bytes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The fixed header comes before the run-length data of every page. decode_pcx_page refuses
// anything shorter than this, and DCX page starts must lie at least this far apart.
constexpr std::size_t PCX_HEADER_SIZE = 128;
constexpr std::uint8_t PCX_MANUFACTURER = 10;
constexpr std::uint8_t PCX_VERSION = 5;
constexpr std::uint8_t PCX_RLE = 1;
// A 256-colour palette follows an 8-bit, 1-plane page. Decoding looks for the 0Ch marker exactly
// this many bytes before the end; when it finds one, it cuts the palette off the run-length data.
constexpr std::size_t PALETTE_256_SIZE = 769;  // marker 0Ch and 256 RGB entries
// Caps the decoded run-length output of one page at 128 MiB, whatever its depth and planes, before
// the decode buffer is allocated.
constexpr std::size_t DECODED_LIMIT = 128u << 20;

// The fields of a PCX header that decoding uses.
struct PcxHeader {
    int bits_per_pixel = 0;
    int planes = 0;
    int width = 0;
    int height = 0;
    int x_dpi = 0;
    int y_dpi = 0;
    int bytes_per_line = 0;
    std::array<std::uint8_t, 48> colour_map {};
};

// The caller must already have checked that PCX_HEADER_SIZE bytes are present. Width and height
// come from the window, so x_min 0 and x_max 1727 give 1728. A max below its min gives zero or
// less, which the caller refuses.
PcxHeader decode_pcx_header(std::span<const std::uint8_t> bytes)
{
    PcxHeader header;
    header.bits_per_pixel = bytes[3];
    int x_min = get_u16(bytes, 4), y_min = get_u16(bytes, 6);
    int x_max = get_u16(bytes, 8), y_max = get_u16(bytes, 10);
    header.width = x_max - x_min + 1;
    header.height = y_max - y_min + 1;
    header.x_dpi = get_u16(bytes, 12);
    header.y_dpi = get_u16(bytes, 14);
    std::copy_n(bytes.begin() + 16, 48, header.colour_map.begin());
    header.planes = bytes[65];
    header.bytes_per_line = get_u16(bytes, 66);
    return header;
}

// Accepts only the depths decode_pcx_page converts: 1 bit in up to four planes (an index into the
// header palette), or 8 bits as one palette plane or as three or four colour planes. 2 and 4 bits
// are refused.
bool supported_depth(int bits_per_pixel, int planes)
{
    if (bits_per_pixel == 1)
        return planes >= 1 && planes <= 4;
    if (bits_per_pixel == 8)
        return planes == 1 || planes == 3 || planes == 4;
    return false;
}

// A weighted grey level scaled down by 1000, from 0 to 255. White (255, 255, 255) gives 255, and
// pure red (255, 0, 0) gives 76.
int luminance(int red, int green, int blue)
{
    return (red * 299 + green * 587 + blue * 114) / 1000;
}

// The resolution a page claims, or the fax resolution its width suggests.
void settle_resolution(Bitmap& page, int x_dpi, int y_dpi)
{
    // netpbm stores the image size in these fields; that says nothing.
    bool plausible = x_dpi >= 20 && x_dpi <= 4800 && y_dpi >= 20 && y_dpi <= 4800
        && !(x_dpi == page.width && y_dpi == page.height);
    // Example: a page 1728 by 2200 whose dpi fields read 1728 and 2200 is not plausible. Its width
    // falls in the fax band, so it gets 204 by 196.
    if (plausible) {
        page.x_dpi = x_dpi;
        page.y_dpi = y_dpi;
    } else if (page.width >= 1700 && page.width <= 1760) {
        page.x_dpi = FAX_X_DPI;
        page.y_dpi = 196;
    } else {
        // With neither a believable dpi nor a fax width, 200 dpi both ways is assumed.
        page.x_dpi = page.y_dpi = 200;
    }
}

// Run-length decoding into exactly out.size() bytes; runs may cross lines.
PageStatus decode_runs(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out)
{
    std::size_t in = 0;
    std::size_t filled = 0;
    // Writes until the buffer is full; any input left after that is ignored.
    while (filled < out.size()) {
        if (in >= data.size())
            return { PAGE_END_OF_FILE, "PCX data end before the last line" };
        std::uint8_t byte = data[in++];
        std::size_t count = 1;
        // The two top bits mark a count byte, whose low six bits (0 to 63) repeat the next byte. A
        // count of 0 consumes both bytes and writes nothing.
        if ((byte & 0xC0) == 0xC0) {
            count = byte & 0x3F;
            if (in >= data.size())
                return { PAGE_END_OF_FILE, "PCX run without its value" };
            byte = data[in++];
        }
        // A run that overshoots the buffer is cut, so a run crossing the last line cannot write
        // past the end.
        count = std::min(count, out.size() - filled);
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(filled), count, byte);
        filled += count;
    }
    return PageStatus::success();
}

// 1 bit, 1 plane: the fax convention is a set bit for white; a palette whose
// first entry is the brighter one says the opposite.
bool set_bit_is_black(const PcxHeader& header)
{
    // Compares the luminance of header palette entries 0 and 1; when entry 0 is brighter, a set
    // bit picks the darker entry 1. encode_pcx stores entry 0 black and entry 1 white, so its set
    // bits read back as white.
    const auto& map = header.colour_map;
    int first = luminance(map[0], map[1], map[2]);
    int second = luminance(map[3], map[4], map[5]);
    return first > second;
}

PageResult<Bitmap> decode_pcx_page(std::span<const std::uint8_t> bytes)
{
    // Every check runs before the decode buffer is allocated, cheapest first: header length, magic
    // bytes, depth, side lengths against PAGE_MAX_SIDE, BytesPerLine, then total sizes.
    if (bytes.size() < PCX_HEADER_SIZE)
        return PageStatus { PAGE_END_OF_FILE, "PCX header cut short" };
    if (bytes[0] != PCX_MANUFACTURER || bytes[2] != PCX_RLE)
        return PageStatus { PAGE_BAD_HEADER, "not a run-length PCX page" };
    PcxHeader header = decode_pcx_header(bytes);
    if (!supported_depth(header.bits_per_pixel, header.planes))
        return PageStatus { PAGE_BAD_HEADER, "unsupported PCX depth" };
    if (header.width <= 0 || header.height <= 0 || header.width > PAGE_MAX_SIDE || header.height > PAGE_MAX_SIDE)
        return PageStatus { PAGE_BAD_HEADER, "PCX page size out of range" };
    // The bytes one plane needs per line: width 1728 gives 216 at 1 bit and 1728 at 8 bits.
    long min_line = (static_cast<long>(header.width) * header.bits_per_pixel + 7) / 8;
    if (header.bytes_per_line < min_line)
        return PageStatus { PAGE_BAD_HEADER, "PCX BytesPerLine too small for the width" };
    // A decoded line holds its planes one after another, each bytes_per_line long, so plane p
    // starts at p * bytes_per_line.
    std::size_t line_bytes = static_cast<std::size_t>(header.bytes_per_line) * static_cast<std::size_t>(header.planes);
    std::size_t decoded_size = line_bytes * static_cast<std::size_t>(header.height);
    // The 1-bit result is limited by PAGE_MAX_BYTES and the raw decoded buffer by DECODED_LIMIT;
    // either one exceeded refuses the page.
    std::size_t page_size = static_cast<std::size_t>((header.width + 7) / 8) * static_cast<std::size_t>(header.height);
    if (decoded_size > DECODED_LIMIT || page_size > PAGE_MAX_BYTES)
        return PageStatus { PAGE_BAD_HEADER, "PCX page too large" };

    std::span<const std::uint8_t> data = bytes.subspan(PCX_HEADER_SIZE);
    std::span<const std::uint8_t> palette;
    if (header.bits_per_pixel == 8 && header.planes == 1 && data.size() >= PALETTE_256_SIZE
        && data[data.size() - PALETTE_256_SIZE] == 0x0C) {
        palette = data.subspan(data.size() - PALETTE_256_SIZE + 1);
        data = data.first(data.size() - PALETTE_256_SIZE);
    }
    // Each pair of data bytes yields at most 63 bytes: refuse a header that
    // asks for more before allocating anything.
    if (decoded_size > (data.size() / 2) * 63 + (data.size() % 2))
        return PageStatus { PAGE_END_OF_FILE, "PCX data too short for the page" };

    // decode_runs either fills this buffer completely or fails, so no line is read half-decoded.
    std::vector<std::uint8_t> decoded(decoded_size);
    if (PageStatus status = decode_runs(data, decoded); !status.ok())
        return status;

    // The page starts white, so the colour path below only has to set black pixels.
    Bitmap page = Bitmap::blank(header.width, header.height);
    settle_resolution(page, header.x_dpi, header.y_dpi);
    const int planes = header.planes;
    const std::size_t bpl = static_cast<std::size_t>(header.bytes_per_line);
    if (header.bits_per_pixel == 1 && planes == 1) {
        // The 1-bit, 1-plane path copies whole bytes. It inverts them when a set bit in the file
        // means white, because in a Bitmap a set bit is black.
        bool invert = !set_bit_is_black(header);
        for (int y = 0; y < page.height; ++y) {
            const std::uint8_t* in = decoded.data() + static_cast<std::size_t>(y) * line_bytes;
            std::uint8_t* out = page.row(y);
            for (int i = 0; i < page.bytes_per_row; ++i)
                out[i] = invert ? static_cast<std::uint8_t>(~in[i]) : in[i];
            // Bits past the width are cleared to keep the Bitmap rule. Width 1727 leaves one spare
            // bit, so the last byte is masked with 0xFE.
            if (int spare = page.bytes_per_row * 8 - page.width; spare > 0)
                out[page.bytes_per_row - 1] &= static_cast<std::uint8_t>(0xFF << spare);
        }
        return page;
    }
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* line = decoded.data() + static_cast<std::size_t>(y) * line_bytes;
        for (int x = 0; x < page.width; ++x) {
            // Each pixel gets a grey level from 0 (black) to 255 (white) according to its depth,
            // and is set black below 128.
            int level = 255;
            if (header.bits_per_pixel == 1) {
                // Bit x of each plane supplies one bit of the palette index, plane 0 the lowest,
                // so four planes select one of the 16 header palette entries.
                int index = 0;
                for (int p = 0; p < planes; ++p)
                    index |= ((line[static_cast<std::size_t>(p) * bpl + static_cast<std::size_t>(x >> 3)] >> (7 - (x & 7))) & 1) << p;
                const auto& map = header.colour_map;
                level = luminance(map[index * 3], map[index * 3 + 1], map[index * 3 + 2]);
            } else if (planes == 1) {
                int index = line[x];
                // Without a trailing palette, the byte is taken directly as a grey level.
                level = palette.empty() ? index
                                        : luminance(palette[static_cast<std::size_t>(index) * 3], palette[static_cast<std::size_t>(index) * 3 + 1],
                                                    palette[static_cast<std::size_t>(index) * 3 + 2]);
            } else {
                // Three or four planes are read as red, green and blue lines; a fourth plane is
                // never read.
                level = luminance(line[x], line[bpl + static_cast<std::size_t>(x)], line[2 * bpl + static_cast<std::size_t>(x)]);
            }
            if (level < 128)
                page.set_black(x, y);
        }
    }
    return page;
}

PageResult<std::vector<Bitmap>> decode_dcx(std::span<const std::uint8_t> bytes)
{
    // The table is read up to its 0 entry. A table that runs off the end of the file is reported
    // as a truncation, not as an empty document.
    std::vector<std::uint32_t> offsets;
    std::size_t entry = 4;
    for (;;) {
        if (entry + 4 > bytes.size())
            return PageStatus { PAGE_END_OF_FILE, "DCX page table cut short" };
        std::uint32_t offset = get_u32(bytes, entry);
        entry += 4;
        if (offset == 0)
            break;
        offsets.push_back(offset);
    }
    const std::size_t table_end = entry;
    // Each page must start after the table and inside the file.
    for (std::uint32_t offset : offsets)
        if (offset < table_end || offset >= bytes.size())
            return PageStatus { PAGE_BAD_HEADER, "DCX page offset outside the file" };

    // A page runs to the nearest page start after it, or to the end. A table
    // that names one page twice, or pages that start inside another's
    // header, would decode the same bytes again and again: a file of a few
    // hundred kilobytes could claim gigabytes of pages.
    std::vector<std::uint32_t> starts = offsets;
    std::sort(starts.begin(), starts.end());
    // Sorted starts less than a header apart mean a repeated or overlapping page; a gap of 0 is
    // reported as a repeat.
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (starts[i] - starts[i - 1] < PCX_HEADER_SIZE)
            return PageStatus { PAGE_BAD_HEADER, starts[i] == starts[i - 1] ? "DCX page table names a page twice"
                                                                            : "DCX pages overlap" };
    std::vector<Bitmap> pages;
    std::size_t document_bytes = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // A page's bytes end at the next greater start in sorted order. Table order may therefore
        // differ from file order.
        auto next = std::upper_bound(starts.begin(), starts.end(), offsets[i]);
        std::size_t end = next != starts.end() ? *next : bytes.size();
        auto page = decode_pcx_page(bytes.subspan(offsets[i], end - offsets[i]));
        if (!page.ok()) {
            PageStatus error = page.error();
            // The error keeps its code and gains the 1-based page number, e.g. "page 3: PCX header
            // cut short".
            error.detail = "page " + std::to_string(i + 1) + ": " + error.detail;
            return error;
        }
        document_bytes += page.value().bits.size();
        // The running total of decoded bitmaps is checked after each page, so decoding stops at
        // the first page that goes past DOCUMENT_MAX_BYTES.
        if (document_bytes > DOCUMENT_MAX_BYTES)
            return PageStatus { PAGE_NO_MEMORY, "DCX document too large" };
        pages.push_back(std::move(page.value()));
    }
    return pages;
}

// One line of a 1-bit page in PCX form: a set bit white, padded with white.
void encode_line(const std::uint8_t* row, int row_bytes, int width, int line_bytes, std::vector<std::uint8_t>& line,
                 std::vector<std::uint8_t>& out)
{
    // The line starts all white (0xFF), so padding bytes past the row stay white. The row is then
    // copied inverted, because a set bit in the file is white.
    line.assign(static_cast<std::size_t>(line_bytes), 0xFF);
    for (int i = 0; i < row_bytes; ++i)
        line[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(~row[i]);
    // Spare bits at the end of the row are cleared in the Bitmap and would invert to black, so
    // they are set to white here. Width 1727 has one spare bit, ORed in as 0x01.
    if (int spare = row_bytes * 8 - width; spare > 0 && row_bytes > 0)
        line[static_cast<std::size_t>(row_bytes - 1)] |= static_cast<std::uint8_t>((1u << spare) - 1);
    std::size_t i = 0;
    while (i < line.size()) {
        std::uint8_t value = line[i];
        std::size_t run = 1;
        // Runs stop at 63, the most a count byte can hold, and never cross lines.
        while (i + run < line.size() && run < 63 && line[i + run] == value)
            ++run;
        // A single byte is written bare unless its top two bits are set, since the decoder would
        // read it as a count. In that case 0xC1 goes before it as a run of one.
        if (run > 1 || (value & 0xC0) == 0xC0)
            out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(value);
        i += run;
    }
}

} // namespace

bool is_dcx(std::span<const std::uint8_t> bytes)
{
    // Only the first four bytes are compared with DCX_MAGIC; the page table is checked when
    // decoding.
    return bytes.size() >= 4 && get_u32(bytes, 0) == DCX_MAGIC;
}

bool is_pcx(std::span<const std::uint8_t> bytes)
{
    // A header test only: it accepts 2 and 4 bits per pixel and versions up to 5, which
    // decode_pcx_page may still refuse.
    return bytes.size() >= 4 && bytes[0] == PCX_MANUFACTURER && bytes[1] <= 5 && bytes[2] == PCX_RLE
        && (bytes[3] == 1 || bytes[3] == 2 || bytes[3] == 4 || bytes[3] == 8);
}

PageResult<std::vector<Bitmap>> decode_fax_image(std::span<const std::uint8_t> bytes)
{
    // DCX is tried first; anything else is decoded as a single PCX page.
    if (is_dcx(bytes))
        return decode_dcx(bytes);
    if (bytes.size() < 4)
        return PageStatus { PAGE_END_OF_FILE, "file too short for a PCX or DCX header" };
    auto page = decode_pcx_page(bytes);
    if (!page.ok())
        return page.error();
    std::vector<Bitmap> pages;
    pages.push_back(std::move(page.value()));
    return pages;
}

PageResult<std::vector<Bitmap>> read_fax_file(const std::string& path)
{
    auto bytes = read_whole_file(path);
    if (!bytes.ok())
        return bytes.error();
    return decode_fax_image(bytes.value());
}

PageResult<std::vector<Bitmap>> read_fax_fd(int fd)
{
    auto bytes = read_whole_fd(fd);
    if (!bytes.ok())
        return bytes.error();
    return decode_fax_image(bytes.value());
}

std::vector<std::uint8_t> encode_pcx(const Bitmap& page)
{
    // BytesPerLine is rounded up to an even count and is at least 2: width 1728 gives 216, width 1
    // gives 2.
    const int line_bytes = std::max(2, (page.width + 15) / 16 * 2);
    std::vector<std::uint8_t> out(PCX_HEADER_SIZE, 0);
    out[0] = PCX_MANUFACTURER;
    out[1] = PCX_VERSION;
    out[2] = PCX_RLE;
    out[3] = 1;
    put_u16(out, 4, static_cast<std::uint16_t>(0));
    put_u16(out, 6, static_cast<std::uint16_t>(0));
    // The window runs from 0 to size - 1. An empty page still claims one column and one row, which
    // matches the single white line written below.
    put_u16(out, 8, static_cast<std::uint16_t>((std::max(page.width, 1) - 1)));
    put_u16(out, 10, static_cast<std::uint16_t>((std::max(page.height, 1) - 1)));
    put_u16(out, 12, static_cast<std::uint16_t>((page.x_dpi)));
    put_u16(out, 14, static_cast<std::uint16_t>((page.y_dpi)));
    // Palette: entry 0 black, entry 1 white, as a set bit is white.
    for (int i = 3; i < 6; ++i)
        out[16 + static_cast<std::size_t>(i)] = 0xFF;
    out[65] = 1;
    put_u16(out, 66, static_cast<std::uint16_t>((line_bytes)));
    put_u16(out, 68, static_cast<std::uint16_t>(1));  // palette information: black and white
    std::vector<std::uint8_t> line;
    for (int y = 0; y < page.height; ++y)
        encode_line(page.row(y), page.bytes_per_row, page.width, line_bytes, line, out);
    if (page.height == 0) {
        // A page of no lines is written as one white line.
        Bitmap white = Bitmap::blank(std::max(page.width, 1), 1);
        encode_line(white.row(0), white.bytes_per_row, white.width, line_bytes, line, out);
    }
    return out;
}

std::vector<std::uint8_t> encode_dcx(const std::vector<Bitmap>& pages)
{
    std::vector<std::vector<std::uint8_t>> encoded;
    for (const Bitmap& page : pages)
        encoded.push_back(encode_pcx(page));
    return dcx_of_pcx_pages(encoded);
}

std::vector<std::uint8_t> dcx_of_pcx_pages(const std::vector<std::vector<std::uint8_t>>& pcx_pages)
{
    // The table holds one offset per page plus a final 0 entry left by the zero fill. With two
    // pages it is 12 bytes after the magic, so the first page starts at offset 16.
    std::vector<std::uint8_t> out(4 + 4 * (pcx_pages.size() + 1), 0);
    put_u32(out, 0, DCX_MAGIC);
    for (std::size_t i = 0; i < pcx_pages.size(); ++i) {
        // Each page's offset is the output length just before the page is appended, so pages
        // follow one another without gaps.
        put_u32(out, 4 + 4 * i, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), pcx_pages[i].begin(), pcx_pages[i].end());
    }
    return out;
}

PageStatus write_dcx_fd(int fd, const std::vector<Bitmap>& pages)
{
    std::vector<std::uint8_t> bytes = encode_dcx(pages);
    if (PageStatus status = write_all_bytes(fd, bytes); !status.ok())
        return status;
    // A descriptor that fsync rejects with EINVAL, such as a pipe, is accepted once written. Any
    // other fsync failure is reported.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return status_from_errno(errno, "fsync");
    return PageStatus::success();
}

PageStatus write_dcx_file(const std::string& path, const std::vector<Bitmap>& pages)
{
    // The whole DCX is built in memory before write_file_atomically is handed it.
    return write_file_atomically(path, encode_dcx(pages));
}
