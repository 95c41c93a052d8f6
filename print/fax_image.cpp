/*
 * Reads fax image files for printing. A DCX file begins with a magic number and a zero-terminated
 * table of page offsets; a PCX file is treated as one page at offset 0. For each page the caller
 * seeks to its header, reads it to get the line count and bytes per line, then takes the data
 * length, which also leaves the input at the data. decode_page then streams that data through
 * RunLengthDecoder, which hands each complete scan line to a ScanLineSink. The FaxImage carries
 * the descriptor, the page table and the current page's header between these calls, so they must
 * run in that order.
 */
#include "fax_image.h"

#include "bytes.h"
#include "fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads up to `count` bytes, riding over short reads; the number read.
std::size_t read_up_to(int fd, std::uint8_t* buffer, std::size_t count)
{
    // A failed read counts as zero bytes read.
    ssize_t got = read_all(fd, buffer, count);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// A whole 4-byte table value, or nothing on a short read.
bool read_table_value(int fd, std::uint32_t& value)
{
    // A short read fails here instead of yielding a partial value.
    std::array<std::uint8_t, 4> bytes {};
    if (read_up_to(fd, bytes.data(), bytes.size()) != bytes.size())
        return false;
    value = get_u32(bytes, 0);
    return true;
}

std::int64_t file_size(int fd)
{
    struct stat status {};
    // Returns 0 when fstat fails, which makes the last page's data length zero or negative.
    if (::fstat(fd, &status) != 0)
        return 0;
    return status.st_size;
}

} // namespace

bool is_pcx_name(const std::string& path)
{
    // The extension is looked for only in the last path component: "/faxes/a.b/page" has a dot,
    // but it lies before the name, so the file is not PCX. Everything after the last dot must
    // match, so "x.pcx.bak" is not PCX either.
    std::size_t name_start = path.find_last_of('/');
    name_start = name_start == std::string::npos ? 0 : name_start + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < name_start)
        return false;
    return ::strcasecmp(path.c_str() + dot, ".PCX") == 0;
}

int fax_image_kind(FaxImage& image, const std::string& path)
{
    if (is_pcx_name(path)) {
        // A PCX file is one page whose header is at offset 0, the zeroed first table entry.
        image.page_table.fill(0);
        image.pages_in_file = 1;
        return 0;
    }
    return read_dcx_page_table(image);
}

int read_dcx_page_table(FaxImage& image)
{
    // Expects the input at the start of the file. The table is cleared first so entries past the
    // last page stay 0, which page_data_length reads as no next page.
    image.page_table.fill(0);
    image.pages_in_file = 0;
    std::uint32_t value = 0;
    // The first value must be DCX_MAGIC. Each following value is a page offset until a 0 entry; a
    // table cut short by the end of the file is an error.
    if (!read_table_value(image.input, value) || value != static_cast<std::uint32_t>(DCX_MAGIC))
        return -1;
    for (;;) {
        if (!read_table_value(image.input, value))
            return -1;
        if (value == 0)
            return 0;
        image.page_table[static_cast<std::size_t>(image.pages_in_file)] = value;
        ++image.pages_in_file;
        // At MAX_DCX_PAGES entries reading stops with success, and any further pages are ignored.
        if (image.pages_in_file == MAX_DCX_PAGES) {
            std::fflush(stdout);
            std::fputs("\aWarning: more than 1000 pages can't be printed\n", stderr);
            return 0;
        }
    }
}

bool seek_to_page(FaxImage& image, int page_index)
{
    off_t offset = image.page_table[static_cast<std::size_t>(page_index)];
    // True only when lseek landed exactly on the page's offset.
    return ::lseek(image.input, offset, SEEK_SET) == offset;
}

bool read_page_header(FaxImage& image)
{
    if (read_up_to(image.input, image.page_header.data(), PCX_HEADER_SIZE) != PCX_HEADER_SIZE)
        return false;
    // The line count is y_max - y_min + 1, from header bytes 6 and 10: for example 0 and 2199 give
    // 2200 lines. Bytes per line come from byte 66.
    std::int16_t y_min = get_i16(image.page_header, 6);
    std::int16_t y_max = get_i16(image.page_header, 10);
    image.line_count = static_cast<std::int16_t>(y_max - y_min + 1);
    image.bytes_per_line = get_i16(image.page_header, 66);
    return true;
}

std::string page_summary(const FaxImage& image, int page_index)
{
    // 200 fax lines to the inch; C integer division, as the figure always was.
    int whole = image.line_count / 200;
    // A line_count of 2300 gives 11 whole inches and (100 * 10) / 200 = 5 tenths, shown as "11.5".
    int tenths = (image.line_count % 200) * 10 / 200;
    char text[80];
    std::snprintf(text, sizeof text, "  Page %d of %d. (%d.%d inches) ", page_index + 1, image.pages_in_file, whole,
                  tenths);
    return text;
}

void describe_page(const FaxImage& image, int page_index)
{
    std::fputs(page_summary(image, page_index).c_str(), stdout);
}

std::int32_t page_data_length(FaxImage& image, int page_index)
{
    // The data starts after the page's 128-byte header. It ends at the next page's offset, or at
    // the end of the file when the next entry is 0 or this is the 1000th page.
    std::int64_t start = static_cast<std::int64_t>(image.page_table[static_cast<std::size_t>(page_index)]) + PCX_HEADER_SIZE;
    std::uint32_t next = page_index + 1 < MAX_DCX_PAGES ? image.page_table[static_cast<std::size_t>(page_index) + 1] : 0;
    std::int64_t end = next != 0 ? static_cast<std::int64_t>(next) : file_size(image.input);
    ::lseek(image.input, static_cast<off_t>(start), SEEK_SET);
    // Clamped so that an oversized span still fits the 32-bit result.
    std::int64_t length = std::clamp<std::int64_t>(end - start, INT32_MIN, INT32_MAX);
    return static_cast<std::int32_t>(length);
}

bool decode_page(FaxImage& image, std::int32_t length, ScanLineSink& sink)
{
    std::vector<std::uint8_t> buffer(READ_BUFFER_BYTES);
    // The first buffer is read before the length is consulted; an empty first read means the page
    // has no data at all.
    std::size_t got = read_up_to(image.input, buffer.data(), buffer.size());
    if (got == 0)
        return false;
    RunLengthDecoder decoder(image.bytes_per_line, sink);
    std::uint32_t remaining = length > 0 ? static_cast<std::uint32_t>(length) : 0;
    // Only `remaining` bytes of each buffer are fed, so bytes of the next page that arrive with
    // the last buffer are ignored. Decoding also ends when the sink reports it has stopped or the
    // file ends.
    while (remaining > 0 && got > 0 && !sink.stopped()) {
        std::size_t take = std::min<std::size_t>(got, remaining);
        decoder.feed(buffer.data(), take);
        remaining -= static_cast<std::uint32_t>(take);
        if (remaining > 0)
            got = read_up_to(image.input, buffer.data(), buffer.size());
    }
    return true;
}

RunLengthDecoder::RunLengthDecoder(int width, ScanLineSink& sink)
    : m_width(width)
    , m_sink(sink)
{
}

void RunLengthDecoder::store(std::uint8_t value, int run_length)
{
    // A width of 0 or less stores nothing and emits no lines.
    if (m_width <= 0)
        return;
    // Inverted so that a set bit is a black dot in the scan line.
    std::uint8_t black = static_cast<std::uint8_t>(~value);
    // Positions past 220 still advance through the line but are not written.
    int kept = std::min(m_width, SCAN_LINE_BYTES);
    while (run_length > 0) {
        // A run may cross the end of a line: it fills to the line end, hands the line to the sink
        // and continues at position 0. With width 10, position 8 and a run of 5, two bytes finish
        // this line and three start the next. The buffer is never cleared, because each line
        // rewrites every kept position before it is emitted.
        int step = std::min(run_length, m_width - m_position);
        int stored_end = std::min(m_position + step, kept);
        if (m_position < stored_end)
            std::fill(m_line.begin() + m_position, m_line.begin() + stored_end, black);
        m_position += step;
        run_length -= step;
        if (m_position == m_width) {
            m_sink.write_scan_line(m_line);
            m_position = 0;
        }
    }
}

void RunLengthDecoder::feed(const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t byte = bytes[i];
        // A pending run marker means this byte is the value to repeat; a count of 0 (marker 0xC0)
        // stores nothing.
        if (m_run_length >= 0) {
            store(byte, m_run_length);
            m_run_length = -1;
        } else if ((byte & 0xC0) == 0xC0) {
            m_run_length = byte & 0x3F;
        } else if (m_position + 1 < m_width && m_position < SCAN_LINE_BYTES) {
            // The common case: one byte inside the line.
            m_line[static_cast<std::size_t>(m_position++)] = static_cast<std::uint8_t>(~byte);
        } else {
            store(byte, 1);
        }
    }
}
