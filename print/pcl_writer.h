// The LaserJet raster writer: each fax line trimmed to its black span,
// optionally stretched from 200x200 to 300x300 dots, sent as one PCL raster
// block per printer row, with sheet ejects and paper selection.
#pragma once

#include "fax_image.h"

#include <array>
#include <cstdint>
#include <string>

struct PrintOptions {
    bool scale = true;
    bool duplex = false;
    bool legal = false;
    bool a4 = false;
};

constexpr int LETTER_SHEET_LINES = 2250;
constexpr int LEGAL_SHEET_LINES = 2850;
constexpr int A4_SHEET_LINES = 2388;
constexpr int OUTPUT_ROW_BYTES = 350;

inline constexpr const char* PCL_PAGE_START = "\033E\033&l0o0E\033&a1G\033*t300R";
inline constexpr const char* PCL_DUPLEX = "\033&l1S";
inline constexpr const char* PCL_A4 = "\033&l26a0E";
inline constexpr const char* PCL_LEGAL = "\033&l3a0E";
inline constexpr const char* PCL_LETTER = "\033&l2a0E";
inline constexpr const char* PCL_EJECT = "\033&l0H";
inline constexpr const char* PCL_END_RASTER = "\033*rB";
inline constexpr const char* PCL_RESET = "\033E";
inline constexpr const char* PCL_CANCEL = "\033*rB\033E";

using OutputRow = std::array<std::uint8_t, OUTPUT_ROW_BYTES>;

// Fax lines per sheet: legal wins over A4, letter otherwise.
int sheet_length(const PrintOptions& options);

// Reset, orientation, margins, resolution, then duplex and the paper size.
std::string page_setup_sequence(const PrintOptions& options);

// Bytes up to and including the last non-zero byte of the line (0: white).
int black_extent(const ScanLine& line);

// Stretches the first `extent` bytes across by 4/3 into `row` (cleared
// first): every third pixel is doubled, so 1728 pixels become 2304 dots.
void stretch_line(const ScanLine& line, int extent, OutputRow& row);

// The span of non-zero bytes of a row: first byte and width (0, 0 if blank).
struct RowSpan {
    int first = 0;
    int width = 0;
};
RowSpan trim_row(const OutputRow& row);
// The same, knowing that the row is zero from `end` on.
RowSpan trim_row(const OutputRow& row, int end);

// Where a printed page goes: the printer output, the progress figure and
// the keyboard.
class PageOutput {
public:
    virtual void write(const std::uint8_t* bytes, std::size_t count) = 0;
    void write(const std::string& text) { write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
    // The running percentage of the page, after each fax line.
    virtual void show_progress(int figure) = 0;
    // Called after each fax line; may end the page (ESC).
    virtual void check_cancel() = 0;
    // True once the page was cancelled or the user quit: nothing more is
    // written or shown.
    virtual bool stopped() const = 0;

protected:
    ~PageOutput() = default;
};

// One printed page, from set-up to the final reset.
class PrinterPage final : public ScanLineSink {
public:
    PrinterPage(const PrintOptions& options, int line_count, PageOutput& output);

    // Writes the set-up sequences.
    void begin_printer_page();
    void write_scan_line(const ScanLine& line) override;
    bool stopped() const override { return m_output.stopped(); }
    // The closing reset when the page had data.
    void end_printer_page(bool data_read);

private:
    void send_row(const OutputRow& row, RowSpan span);

    const PrintOptions& m_options;
    PageOutput& m_output;
    int m_sheet_length;
    int m_sheet_line_count = 0;
    int m_repeat_phase = 0;
    std::int16_t m_progress_count = 0;
    int m_lines_per_percent = 1;
    OutputRow m_row {};
    int m_row_used = 0;  // bytes of m_row that may be non-zero
};
