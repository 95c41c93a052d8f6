// Fax pages: the 1-bit page image shared by the manager's fax line and cnvdcx,
// with PCX/DCX reading and writing, fax geometry, text and cover pages, and
// the TIFF files that SpanDSP sends and receives.
//
// Every function returns errors as values carrying a CAS error code; none of
// them prints or ends the program.
#pragma once

#include "cas_codes.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Results

// CAS error codes that page operations report.
inline constexpr std::uint16_t PAGE_BAD_HEADER = cas_value(CasCode::bad_pcx_header);  // also a bad TIFF
inline constexpr std::uint16_t PAGE_END_OF_FILE = cas_value(CasCode::unexpected_end_of_file);
inline constexpr std::uint16_t PAGE_FILE_NOT_FOUND = cas_value(CasCode::file_not_found);
inline constexpr std::uint16_t PAGE_ACCESS_DENIED = cas_value(CasCode::access_denied);
inline constexpr std::uint16_t PAGE_NO_MEMORY = cas_value(CasCode::insufficient_memory);
inline constexpr std::uint16_t PAGE_DISK_FULL = cas_value(CasCode::conversion_disk_full);
inline constexpr std::uint16_t PAGE_LOGO_UNREADABLE = cas_value(CasCode::logo_unreadable);
inline constexpr std::uint16_t PAGE_LOGO_BAD = cas_value(CasCode::logo_bad);

// The outcome of an operation that returns nothing: code 0 is success; any
// other code is the CAS error, with a short English detail for logs.
struct PageStatus {
    std::uint16_t code = 0;
    std::string detail;

    bool ok() const { return code == 0; }
    static PageStatus success() { return {}; }
};

// A value or the CAS error that prevented it.
template <typename T>
class PageResult {
public:
    PageResult(T value) : value_(std::move(value)) {}
    PageResult(PageStatus error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    const PageStatus& error() const { return error_; }

private:
    std::optional<T> value_;
    PageStatus error_;
};

// ---------------------------------------------------------------------------
// The page image

// A 1-bit page: rows of bytes, most significant bit leftmost, a set bit a
// black pixel. Bits past the width in the last byte of a row stay 0.
struct Bitmap {
    int width = 0;
    int height = 0;
    int bytes_per_row = 0;  // (width + 7) / 8
    int x_dpi = 204;
    int y_dpi = 196;
    std::vector<std::uint8_t> bits;  // height * bytes_per_row bytes

    // An all-white page.
    static Bitmap blank(int width, int height, int x_dpi = 204, int y_dpi = 196);

    std::uint8_t* row(int y) { return bits.data() + static_cast<std::size_t>(y) * bytes_per_row; }
    const std::uint8_t* row(int y) const { return bits.data() + static_cast<std::size_t>(y) * bytes_per_row; }
    // Out-of-page coordinates read as white and are ignored when set.
    bool black(int x, int y) const;
    void set_black(int x, int y);
    void fill_rect(int x, int y, int w, int h);  // clipped to the page
    // Draws page's pixels (black only) with its top left corner at x, y; clipped.
    void draw(const Bitmap& image, int x, int y);
};

// ---------------------------------------------------------------------------
// Fax geometry

inline constexpr int FAX_WIDTH = 1728;
inline constexpr int FAX_X_DPI = 204;

enum class FaxResolution { standard, fine };  // 204x98 and 204x196 dpi
enum class PaperSize { letter, legal, a4 };   // 11, 14 and 11.69 inches long

int fax_y_dpi(FaxResolution resolution);                       // 98 or 196
int paper_lines(PaperSize paper, FaxResolution resolution);    // page length in rows

// A page in fax geometry: exactly FAX_WIDTH wide at 204 dpi across and the
// resolution's dpi down. A page that is already FAX_WIDTH wide is a fax page:
// its width is kept and only its rows are rescaled for the new vertical dpi
// (its length is kept). Any other page is scaled, keeping its aspect ratio
// from its own dpi, to fit within the width and the paper length, centred
// across, at the top, on a white page of the paper length.
Bitmap normalise_page(const Bitmap& page, FaxResolution resolution, PaperSize paper = PaperSize::letter);
// The rows normalise_page would give the page, found without building it, so
// that a caller can refuse a page before it takes the memory.
long long normalised_rows(const Bitmap& page, FaxResolution resolution, PaperSize paper = PaperSize::letter);

// ---------------------------------------------------------------------------
// PCX and DCX

inline constexpr std::uint32_t DCX_MAGIC = 987654321;

// True for a DCX file's first four bytes.
bool is_dcx(std::span<const std::uint8_t> bytes);
// True for bytes that look like a PCX header (manufacturer 10, encoding 1).
bool is_pcx(std::span<const std::uint8_t> bytes);

// Decodes a PCX or DCX file in memory (told apart by the DCX magic number)
// into its pages. 1-bit PCX follows the fax convention (a set bit in the file
// is white, unless the palette says otherwise); 8-bit and 24-bit PCX are
// thresholded. Every length, offset and header field is checked: a truncated
// file gives PAGE_END_OF_FILE, a header that lies gives PAGE_BAD_HEADER.
PageResult<std::vector<Bitmap>> decode_fax_image(std::span<const std::uint8_t> bytes);
// The same from a file (PAGE_FILE_NOT_FOUND, PAGE_ACCESS_DENIED when it
// cannot be opened) or from an open descriptor, read from its current offset.
PageResult<std::vector<Bitmap>> read_fax_file(const std::string& path);
PageResult<std::vector<Bitmap>> read_fax_fd(int fd);

// One page as 1-bit run-length PCX (manufacturer 10, version 5, encoding 1,
// 1 bit per pixel, 1 plane, even BytesPerLine, the page's dpi, a set bit in
// the file white).
std::vector<std::uint8_t> encode_pcx(const Bitmap& page);
// A DCX file: magic number, page table of 32-bit offsets ended by 0, pages.
std::vector<std::uint8_t> encode_dcx(const std::vector<Bitmap>& pages);
// The same from pages already encoded by encode_pcx, so that a long document
// need not be held as bitmaps all at once.
std::vector<std::uint8_t> dcx_of_pcx_pages(const std::vector<std::vector<std::uint8_t>>& pcx_pages);

// Writes a DCX file atomically: a temporary file beside path, fsync, rename
// over path, fsync of the directory. No partial file is ever left at path.
PageStatus write_dcx_file(const std::string& path, const std::vector<Bitmap>& pages);
// Writes a DCX file to an open descriptor at its current offset, then fsyncs.
PageStatus write_dcx_fd(int fd, const std::vector<Bitmap>& pages);

// ---------------------------------------------------------------------------
// Text pages

// The layout of a plain text document.
struct TextLayout {
    bool wide = false;      // 132 columns at 16 cpi, 8 lpi; else 80 columns at 10 cpi, 6 lpi
    int page_inches = 0;    // page length; 0 inches means 11 inches
    int page_eighths = 0;   // and eighths of an inch on top
    FaxResolution resolution = FaxResolution::fine;
};

// Renders text into FAX_WIDTH pages with a monospace font (DejaVu Sans Mono).
// A form feed starts a new page; CR LF and LF end a line; tabs stop every 8
// columns; long lines wrap. Text that is not valid UTF-8 is read as code page
// 437. An empty text gives one blank page.
PageResult<std::vector<Bitmap>> render_text_pages(std::string_view text, const TextLayout& layout);
PageResult<std::vector<Bitmap>> render_text_file(const std::string& path, const TextLayout& layout);

// Writes a one-line header (station, date, page number, ...) across the top
// of a page, clearing the band it covers; the page keeps its size.
PageStatus stamp_page_header(Bitmap& page, std::string_view text);

// ---------------------------------------------------------------------------
// Cover page

struct CoverSheet {
    std::string to;                  // addressee
    std::string from;                // sender
    std::string date_time;           // as it should read, e.g. cover_date_text(now)
    std::string logo_path;           // PCX or DCX drawn at the top; empty: no logo
    std::vector<std::string> lines;  // cover text, one entry per line
};

// "12 Dec 2026 14:05" in local time.
std::string cover_date_text(std::time_t when);

// One cover page in fax geometry. A logo that cannot be read gives
// PAGE_LOGO_UNREADABLE; one that is not a valid image, PAGE_LOGO_BAD.
PageResult<Bitmap> render_cover_page(const CoverSheet& cover, FaxResolution resolution,
                                     PaperSize paper = PaperSize::letter);

// ---------------------------------------------------------------------------
// TIFF for SpanDSP

enum class TiffCompression { g3, g4 };

// Writes pages (which must be in fax geometry: normalise_page) as one
// multi-page bilevel TIFF of the kind SpanDSP's t30_set_tx_file sends:
// MINISWHITE, FILLORDER MSB2LSB, resolution in dpi, one page per directory.
PageStatus write_fax_tiff(const std::string& path, const std::vector<Bitmap>& pages,
                          TiffCompression compression = TiffCompression::g4);

// A received TIFF: every page (any compression libtiff reads; grey or colour
// pages are thresholded) and the ImageDescription tag of its first page.
struct TiffDocument {
    std::vector<Bitmap> pages;
    std::string description;
};
PageResult<TiffDocument> read_tiff_file(const std::string& path);

// A received TIFF one page at a time, for documents too long to hold as
// bitmaps at once. A page wider than max_width is refused (PAGE_BAD_HEADER);
// a page longer than max_rows is read up to max_rows and handed over cut.
// `take` gets each page and whether it was cut; returning false stops the
// walk. Pages read before a failure have been handed over.
struct TiffPageLimits {
    int max_width = 32767;
    int max_rows = 32767;
};
PageStatus read_tiff_pages(const std::string& path, const TiffPageLimits& limits,
                           const std::function<bool(Bitmap page, bool cut)>& take);
