/*
 * Turns fax scan lines into PCL raster output for a PrinterPage. Each line is copied or stretched
 * into a reused row buffer, trimmed to its non-zero bytes, and framed as one raster block per
 * printer row, with sheets ejected by line count. The stretch uses three lookup tables built once,
 * so each 3-byte group of source pixels becomes 4 output bytes by OR-ing three table entries.
 * PrinterPage writes, reports progress and checks for cancel through its PageOutput, and does
 * nothing more once that output reports stopped.
 */
#include "pcl_writer.h"

#include <algorithm>
#include <cstring>

namespace {

// A source byte at position k (0 to 2) of a 3-byte group, stretched: its
// dots inside the 32 dots that the group's 24 pixels become. Source pixel m
// of the group lands on dot m + m/3 and, when m mod 3 is 2, on the next dot
// as well.
struct StretchTables {
    // Indexed by position in the group, then by byte value; each entry holds that byte's dots
    // left-aligned in a 32-bit word, so OR-ing one entry per position gives the whole group.
    // Example: m = 5 gives d = 6 and sets dots 6 and 7; m = 23 gives d = 30 and sets dots 30 and
    // 31, the last two.
    std::array<std::array<std::uint32_t, 256>, 3> dots {};
    StretchTables()
    {
        for (int k = 0; k < 3; ++k) {
            for (int value = 0; value < 256; ++value) {
                std::uint32_t bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    if ((value & (0x80 >> bit)) == 0)
                        continue;
                    int m = k * 8 + bit;
                    int d = m + m / 3;
                    bits |= 0x80000000u >> d;
                    if (m % 3 == 2)
                        bits |= 0x80000000u >> (d + 1);
                }
                dots[static_cast<std::size_t>(k)][static_cast<std::size_t>(value)] = bits;
            }
        }
    }
};

// Built during static initialisation, before any row is stretched.
const StretchTables stretch_tables;

void put_dots(OutputRow& row, std::size_t at, std::uint32_t dots)
{
    row[at] = static_cast<std::uint8_t>(dots >> 24);
    row[at + 1] = static_cast<std::uint8_t>(dots >> 16);
    row[at + 2] = static_cast<std::uint8_t>(dots >> 8);
    row[at + 3] = static_cast<std::uint8_t>(dots);
}

// Writes the digits with no terminator and returns the position after them. The magnitude is taken
// in unsigned arithmetic, so even the most negative int converts.
char* put_decimal(char* out, int value)
{
    char digits[12];
    int count = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

char* put_text(char* out, const char* text)
{
    std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

// Stretches into a row without clearing it first; every byte below the
// returned length is written.
int stretch_into(const ScanLine& line, int extent, OutputRow& row)
{
    const auto& dots = stretch_tables.dots;
    std::size_t source = 0;
    std::size_t target = 0;
    // Each full 3-byte group becomes 4 row bytes, and a last group of 1 or 2 bytes still fills 4.
    // Example: extent 5 is one full group plus a 2-byte tail, so 8 is returned.
    std::size_t end = static_cast<std::size_t>(std::clamp(extent, 0, SCAN_LINE_BYTES));
    for (; source + 3 <= end; source += 3, target += 4)
        put_dots(row, target, dots[0][line[source]] | dots[1][line[source + 1]] | dots[2][line[source + 2]]);
    if (source < end) {
        std::uint32_t tail = dots[0][line[source]];
        if (source + 1 < end)
            tail |= dots[1][line[source + 1]];
        put_dots(row, target, tail);
        target += 4;
    }
    return static_cast<int>(target);
}

} // namespace

void stretch_line(const ScanLine& line, int extent, OutputRow& row)
{
    row.fill(0);
    stretch_into(line, extent, row);
}

int sheet_length(const PrintOptions& options)
{
    if (options.legal)
        return LEGAL_SHEET_LINES;
    if (options.a4)
        return A4_SHEET_LINES;
    return LETTER_SHEET_LINES;
}

std::string page_setup_sequence(const PrintOptions& options)
{
    std::string sequence = PCL_PAGE_START;
    if (options.duplex)
        sequence += PCL_DUPLEX;
    switch (sheet_length(options)) {
    case A4_SHEET_LINES:
        sequence += PCL_A4;
        break;
    case LEGAL_SHEET_LINES:
        sequence += PCL_LEGAL;
        break;
    default:
        sequence += PCL_LETTER;
        break;
    }
    return sequence;
}

int black_extent(const ScanLine& line)
{
    int n = SCAN_LINE_BYTES;
    while (n > 0 && line[static_cast<std::size_t>(n) - 1] == 0)
        --n;
    return n;
}

RowSpan trim_row(const OutputRow& row)
{
    return trim_row(row, OUTPUT_ROW_BYTES);
}

RowSpan trim_row(const OutputRow& row, int end)
{
    int first = 0;
    while (first < end && row[static_cast<std::size_t>(first)] == 0)
        ++first;
    if (first == end)
        return {};
    // This downward scan needs no bound, because the forward scan already found a non-zero byte
    // below end. Example: non-zero bytes 3 to 5 with end 8 give first 3, width 3.
    int last = end - 1;
    while (row[static_cast<std::size_t>(last)] == 0)
        --last;
    return { first, last + 1 - first };
}

PrinterPage::PrinterPage(const PrintOptions& options, int line_count, PageOutput& output)
    : m_options(options)
    , m_output(output)
    , m_sheet_length(sheet_length(options))
    , m_lines_per_percent(std::max(line_count / 100, 1))
{
}

void PrinterPage::begin_printer_page()
{
    m_output.write(page_setup_sequence(m_options));
}

void PrinterPage::write_scan_line(const ScanLine& line)
{
    if (m_output.stopped())
        return;
    // When the count reaches the sheet length, an eject goes out before this line's row and the
    // count restarts at zero.
    int taken = m_sheet_line_count++;
    if (taken >= m_sheet_length) {
        m_sheet_line_count = 0;
        m_output.write(PCL_EJECT);
    }

    m_output.show_progress(m_progress_count / m_lines_per_percent);
    m_progress_count = static_cast<std::int16_t>(m_progress_count + 1);

    int extent = black_extent(line);
    // A white line leaves the row untouched and the span empty, so its raster blocks carry no
    // bytes.
    RowSpan span;
    if (extent != 0) {
        // Each row overwrites the bytes it uses; only what is left of the
        // previous row past them needs clearing.
        int used = extent;
        if (m_options.scale)
            used = stretch_into(line, extent, m_row);
        else
            std::memcpy(m_row.data(), line.data(), static_cast<std::size_t>(extent));
        if (used < m_row_used)
            std::memset(m_row.data() + used, 0, static_cast<std::size_t>(m_row_used - used));
        m_row_used = used;
        span = trim_row(m_row, used);
    }

    // In scale mode the phase gives 1, 2, 1, 2 copies, so every two fax lines become three printer
    // rows: the 200-to-300 vertical stretch.
    int repetitions = 1;
    if (m_options.scale) {
        repetitions = ++m_repeat_phase;
        if (m_repeat_phase == 2)
            m_repeat_phase = 0;
    }
    for (int i = 0; i < repetitions; ++i)
        send_row(m_row, span);

    m_output.check_cancel();
}

void PrinterPage::send_row(const OutputRow& row, RowSpan span)
{
    // One raster block: position, start, transfer count, the bytes, end.
    char block[48 + OUTPUT_ROW_BYTES];
    // Moves the cursor to the span's first dot (8 dots per byte), starts raster at the cursor,
    // sends the transfer count and the span's bytes, then ends raster.
    char* out = put_text(block, "\033*p");
    out = put_decimal(out, span.first * 8);
    out = put_text(out, "X\033*r1A\033*b");
    out = put_decimal(out, span.width);
    *out++ = 'W';
    std::memcpy(out, row.data() + span.first, static_cast<std::size_t>(span.width));
    out += span.width;
    out = put_text(out, PCL_END_RASTER);
    m_output.write(reinterpret_cast<const std::uint8_t*>(block), static_cast<std::size_t>(out - block));
}

void PrinterPage::end_printer_page(bool data_read)
{
    if (data_read)
        m_output.write(PCL_RESET);
}
