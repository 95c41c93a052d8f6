// Multi-page bilevel TIFF: what SpanDSP sends from and receives into.
#include "page_tools.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The most pages read_tiff_file accepts from one file.
constexpr int TIFF_MAX_PAGES = 4096;

// libtiff's messages go into the result instead of standard error.
int keep_tiff_message(TIFF*, void* user_data, const char*, const char* format, va_list arguments)
{
    // user_data is the string handed to open_tiff. Only the first error is kept; later ones are
    // dropped.
    auto* message = static_cast<std::string*>(user_data);
    if (message != nullptr && message->empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, arguments);
        *message = text;
    }
    // A non-zero return tells libtiff the message was handled, so its global handler does not also
    // report it.
    return 1;
}

int ignore_tiff_warning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser {
    // TIFFClose also closes the descriptor the handle was opened on.
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// With fd at zero or above, the TIFF is opened over that descriptor and the name only labels
// messages; otherwise it is opened by name. The handler keeps a pointer to message, so the
// caller's string must outlive the handle, as it does in each caller here.
TiffHandle open_tiff(const char* name, const char* mode, int fd, std::string& message)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, keep_tiff_message, &message);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignore_tiff_warning, nullptr);
    TIFF* tiff = fd >= 0 ? TIFFFdOpenExt(fd, name, mode, options) : TIFFOpenExt(name, mode, options);
    TIFFOpenOptionsFree(options);
    return TiffHandle(tiff);
}

// Writes one directory per page: tags first, then every scanline, then TIFFWriteDirectory.
// Min-is-white lets the bitmap's 1 bits, which mean black, be written unchanged.
PageStatus write_page(TIFF* tiff, const Bitmap& page, int number, int count, TiffCompression compression)
{
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(page.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(page.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(page.x_dpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(page.y_dpi));
    // The whole page goes into one strip; the max keeps the count above zero.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(std::max(page.height, 1)));
    // The page number is zero-based and is paired with the total page count.
    TIFFSetField(tiff, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(number), static_cast<std::uint16_t>(count));
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "Kestro");
    if (compression == TiffCompression::g4) {
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(tiff, TIFFTAG_T6OPTIONS, 0);
    } else {
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
        // Two-dimensional coding, with fill bits so that each line's end-of-line code ends on a
        // byte boundary.
        TIFFSetField(tiff, TIFFTAG_T4OPTIONS, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS);
    }
    // Each row is copied into a writable buffer, because TIFFWriteScanline takes a non-const
    // pointer.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(page.bytes_per_row));
    for (int y = 0; y < page.height; ++y) {
        std::copy_n(page.row(y), page.bytes_per_row, line.begin());
        if (TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) < 0)
            return { PAGE_DISK_FULL, "TIFF line could not be written" };
    }
    if (!TIFFWriteDirectory(tiff))
        return { PAGE_DISK_FULL, "TIFF page could not be written" };
    return PageStatus::success();
}

// Centimetre resolutions become dots per inch: 77 per cm gives about 195.6 dpi. Inch values, or
// any other unit, are returned unchanged.
double dpi_of(float value, std::uint16_t unit)
{
    if (unit == RESUNIT_CENTIMETER)
        return value * 2.54;
    return value;
}

// One directory of an open TIFF as a bitmap, at most max_rows of it.
PageResult<Bitmap> read_page(TIFF* tiff, std::string& message, std::uint32_t max_rows = PAGE_MAX_SIDE)
{
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, unit = RESUNIT_INCH;
    float x_resolution = 0, y_resolution = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
        return PageStatus { PAGE_BAD_HEADER, "TIFF page without a size" };
    if (width == 0 || height == 0 || width > PAGE_MAX_SIDE || height > PAGE_MAX_SIDE)
        return PageStatus { PAGE_BAD_HEADER, "TIFF page size out of range" };
    height = std::min(height, max_rows);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    // A page with no photometric tag is taken as min-is-white.
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = PHOTOMETRIC_MINISWHITE;
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x_resolution);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y_resolution);

    if (static_cast<std::size_t>((width + 7) / 8) * height > PAGE_MAX_BYTES)
        return PageStatus { PAGE_BAD_HEADER, "TIFF page too large" };
    Bitmap page = Bitmap::blank(static_cast<int>(width), static_cast<int>(height));
    double x_dpi = dpi_of(x_resolution, unit), y_dpi = dpi_of(y_resolution, unit);
    // The resolution is used only when both axes lie in 20..4800 dpi. Otherwise a page that is not
    // FAX_WIDTH wide is set to 200 by 200, and a FAX_WIDTH page keeps the defaults from blank().
    if (x_dpi >= 20 && x_dpi <= 4800 && y_dpi >= 20 && y_dpi <= 4800) {
        page.x_dpi = static_cast<int>(std::lround(x_dpi));
        page.y_dpi = static_cast<int>(std::lround(y_dpi));
    } else if (width != FAX_WIDTH) {
        page.x_dpi = page.y_dpi = 200;
    }

    bool bilevel = bits == 1 && samples == 1
        && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) && !TIFFIsTiled(tiff);
    if (bilevel) {
        tmsize_t line_size = TIFFScanlineSize(tiff);
        // Each decoded scanline must cover every byte of the bitmap row.
        if (line_size < page.bytes_per_row)
            return PageStatus { PAGE_BAD_HEADER, "TIFF line shorter than the width" };
        std::vector<std::uint8_t> line(static_cast<std::size_t>(line_size));
        for (std::uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(tiff, line.data(), y, 0) < 0)
                return PageStatus { PAGE_END_OF_FILE, "TIFF page data: " + message };
            std::uint8_t* out = page.row(static_cast<int>(y));
            // Min-is-black data is inverted, so that 1 bits mean black in the bitmap either way.
            for (int i = 0; i < page.bytes_per_row; ++i)
                out[i] = photometric == PHOTOMETRIC_MINISWHITE ? line[static_cast<std::size_t>(i)]
                                                               : static_cast<std::uint8_t>(~line[static_cast<std::size_t>(i)]);
            // Padding bits past the width are cleared, as for PBM.
            if (int spare = page.bytes_per_row * 8 - page.width; spare > 0)
                out[page.bytes_per_row - 1] &= static_cast<std::uint8_t>(0xFF << spare);
        }
        return page;
    }

    // Anything else through libtiff's RGBA reader, then a threshold.
    std::size_t pixels = static_cast<std::size_t>(width) * height;
    // The raster costs four bytes per pixel, hence the tighter limit on this path.
    if (pixels > PAGE_MAX_BYTES / 2)
        return PageStatus { PAGE_BAD_HEADER, "TIFF page too large" };
    std::vector<std::uint32_t> raster(pixels);
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
        return PageStatus { PAGE_BAD_HEADER, "TIFF page not readable: " + message };
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t rgba = raster[static_cast<std::size_t>(y) * width + x];
            int alpha = static_cast<int>(TIFFGetA(rgba));
            // Luma uses weights of 0.299, 0.587 and 0.114, written in thousandths.
            int level = (static_cast<int>(TIFFGetR(rgba)) * 299 + static_cast<int>(TIFFGetG(rgba)) * 587
                         + static_cast<int>(TIFFGetB(rgba)) * 114) / 1000;
            // Blends over white by alpha. Black at alpha 128 gives 255 × 127 / 255 = 127, which is
            // below 128 and so black; at alpha 127 it gives 128, which is white.
            level = (level * alpha + 255 * (255 - alpha)) / 255;  // on white paper
            if (level < 128)
                page.set_black(static_cast<int>(x), static_cast<int>(y));
        }
    return page;
}

} // namespace

// The pages are written to a temporary file next to path, and it is committed only after every
// page and the flush succeed. On any failure the temporary file is discarded.
PageStatus write_fax_tiff(const std::string& path, const std::vector<Bitmap>& pages, TiffCompression compression)
{
    auto temp = create_temp_beside(path);
    if (!temp.ok())
        return temp.error();
    TempFile& file = temp.value();
    // The TIFF gets a duplicate because TIFFClose closes its descriptor, while file.fd must stay
    // open for commit_temp or discard_temp.
    int tiff_fd = ::dup(file.fd);
    if (tiff_fd < 0) {
        PageStatus status = status_from_errno(errno, path);
        discard_temp(file);
        return status;
    }
    std::string message;
    PageStatus status;
    {
        // The inner block closes the handle, and with it the duplicate descriptor, before the file
        // is committed or discarded.
        TiffHandle tiff = open_tiff(path.c_str(), "w", tiff_fd, message);
        if (!tiff) {
            ::close(tiff_fd);
            discard_temp(file);
            return { PAGE_DISK_FULL, "TIFF not created: " + message };
        }
        // Writing stops at the first page that fails.
        for (std::size_t i = 0; i < pages.size() && status.ok(); ++i)
            status = write_page(tiff.get(), pages[i], static_cast<int>(i), static_cast<int>(pages.size()), compression);
        if (status.ok() && !TIFFFlush(tiff.get()))
            status = { PAGE_DISK_FULL, "TIFF not written: " + message };
    }
    if (!status.ok()) {
        discard_temp(file);
        return status;
    }
    return commit_temp(file, path);
}

PageResult<TiffDocument> read_tiff_file(const std::string& path)
{
    // A missing or inaccessible file is reported from errno rather than from libtiff.
    if (::access(path.c_str(), F_OK) != 0)
        return status_from_errno(errno, path);
    std::string message;
    TiffHandle tiff = open_tiff(path.c_str(), "r", -1, message);
    if (!tiff)
        return PageStatus { PAGE_BAD_HEADER, path + ": not a readable TIFF: " + message };
    TiffDocument document;
    std::size_t document_bytes = 0;
    char* description = nullptr;
    // The description comes only from the first directory, which is read before the page loop.
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEDESCRIPTION, &description) && description != nullptr)
        document.description = description;
    // Reads one page per directory until TIFFReadDirectory finds no more. It fails past
    // TIFF_MAX_PAGES pages or once the pages together exceed DOCUMENT_MAX_BYTES.
    do {
        if (document.pages.size() >= TIFF_MAX_PAGES)
            return PageStatus { PAGE_BAD_HEADER, path + ": too many pages" };
        auto page = read_page(tiff.get(), message);
        if (!page.ok()) {
            PageStatus error = page.error();
            error.detail = path + " page " + std::to_string(document.pages.size() + 1) + ": " + error.detail;
            return error;
        }
        document_bytes += page.value().bits.size();
        if (document_bytes > DOCUMENT_MAX_BYTES)
            return PageStatus { PAGE_NO_MEMORY, path + ": document too large" };
        document.pages.push_back(std::move(page.value()));
    } while (TIFFReadDirectory(tiff.get()));
    return document;
}

// Hands pages to take one at a time instead of keeping them all. take returns false to stop early,
// which still counts as success. cut is true when the page was taller than max_rows and was
// truncated.
PageStatus read_tiff_pages(const std::string& path, const TiffPageLimits& limits,
                           const std::function<bool(Bitmap page, bool cut)>& take)
{
    if (::access(path.c_str(), F_OK) != 0)
        return status_from_errno(errno, path);
    std::string message;
    TiffHandle tiff = open_tiff(path.c_str(), "r", -1, message);
    if (!tiff)
        return PageStatus { PAGE_BAD_HEADER, path + ": not a readable TIFF: " + message };
    int number = 0;
    do {
        ++number;
        std::uint32_t width = 0, height = 0;
        TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
        // Width is checked before any decoding. A negative max_width counts as 0, which rejects
        // every page.
        if (width > static_cast<std::uint32_t>(std::max(limits.max_width, 0)))
            return PageStatus { PAGE_BAD_HEADER, path + " page " + std::to_string(number) + ": wider than "
                                                     + std::to_string(limits.max_width) + " pixels" };
        // At least one row is always read.
        auto page = read_page(tiff.get(), message, static_cast<std::uint32_t>(std::max(limits.max_rows, 1)));
        if (!page.ok()) {
            PageStatus error = page.error();
            error.detail = path + " page " + std::to_string(number) + ": " + error.detail;
            return error;
        }
        // A page exactly max_rows tall is not marked as cut.
        bool cut = height > static_cast<std::uint32_t>(page.value().height);
        if (!take(std::move(page.value()), cut))
            break;
    } while (TIFFReadDirectory(tiff.get()));
    return PageStatus::success();
}
