// The fax image reader: PCX pages (one per file) and DCX files (a page table
// followed by PCX pages), decoded line by line into a fixed 220-byte buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int DCX_MAGIC = 987654321;
constexpr int MAX_DCX_PAGES = 1000;
constexpr int PCX_HEADER_SIZE = 128;
constexpr int SCAN_LINE_BYTES = 220;
constexpr int READ_BUFFER_BYTES = 30720;

// A decoded scan line: a set bit is a black dot. The bytes past the page's
// line width stay zero for the whole page.
using ScanLine = std::array<std::uint8_t, SCAN_LINE_BYTES>;

// Receives each complete scan line of a page, top to bottom.
class ScanLineSink {
public:
    virtual void write_scan_line(const ScanLine& line) = 0;
    // True once the sink wants no more lines (the page was cancelled).
    virtual bool stopped() const { return false; }

protected:
    ~ScanLineSink() = default;
};

// One open input file. The descriptor belongs to whoever opened it.
struct FaxImage {
    int input = -1;
    std::array<std::uint32_t, MAX_DCX_PAGES> page_table {};
    std::int16_t pages_in_file = 0;
    std::array<std::uint8_t, PCX_HEADER_SIZE> page_header {};
    std::int16_t line_count = 0;
    std::int16_t bytes_per_line = 0;
};

// True when the path's extension is ".PCX" (any case): the file is one PCX
// page. Otherwise it is read as DCX.
bool is_pcx_name(const std::string& path);

// Sets up the page table for a PCX file named by `path`, or reads the DCX
// page table. Returns 0, or -1 when the DCX table is unreadable.
int fax_image_kind(FaxImage& image, const std::string& path);

// Reads the DCX page table from the current position. 0 or -1.
int read_dcx_page_table(FaxImage& image);

// Moves the input to the page's header.
bool seek_to_page(FaxImage& image, int page_index);

// Reads the 128-byte header at the current position; false when fewer bytes
// were there. Sets the line count and bytes per line.
bool read_page_header(FaxImage& image);

// "  Page %d of %d. (%d.%d inches) ", without a newline.
std::string page_summary(const FaxImage& image, int page_index);
void describe_page(const FaxImage& image, int page_index);

// The length of the page's run-length data (negative or zero: none); leaves
// the input at the start of the data.
std::int32_t page_data_length(FaxImage& image, int page_index);

// Decodes `length` bytes of page data into scan lines handed to `sink`.
// Returns whether the first read at the start of the data gave any byte.
bool decode_page(FaxImage& image, std::int32_t length, ScanLineSink& sink);

// The run-length decoder itself, fed from memory; for the page decoder and
// for tests. Keeps the line position and a pending run marker between calls.
class RunLengthDecoder {
public:
    // width: BytesPerLine of the page. Bytes past 220 of a wider line are
    // dropped; a width of 0 or less yields no lines.
    RunLengthDecoder(int width, ScanLineSink& sink);

    // Feeds the next bytes of the page data. A run marker whose value byte
    // never comes (the page's last byte) stores nothing.
    void feed(const std::uint8_t* bytes, std::size_t count);

private:
    void store(std::uint8_t value, int run_length);

    ScanLine m_line {};
    int m_width;
    int m_position = 0;
    int m_run_length = -1;
    ScanLineSink& m_sink;
};
