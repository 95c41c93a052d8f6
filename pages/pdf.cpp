// PDF documents of fax pages. libtiff's CCITT encoder makes each page's
// Group 4 data in memory; the small writer below frames those strips as PDF
// image objects with the CCITTFaxDecode filter, so every reader decodes
// them as it decodes any scanned page, and a page of text stays a few
// kilobytes.
#include "page_export.h"
#include "page_tools.h"

#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

// A growable file in memory for libtiff's client interface.
struct MemoryFile {
    // Grows on writes past its end. Reads and seeks work on the same bytes, so one MemoryFile can
    // be written as a TIFF and then read back.
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    std::string message;  // libtiff's first error
};

MemoryFile& memory(thandle_t handle)
{
    return *static_cast<MemoryFile*>(handle);
}

// Copies at most what remains after the position. At or past the end it returns 0.
tmsize_t memory_read(thandle_t handle, void* buffer, tmsize_t size)
{
    MemoryFile& file = memory(handle);
    if (size <= 0 || file.position >= file.bytes.size())
        return 0;
    std::size_t count = std::min(static_cast<std::size_t>(size), file.bytes.size() - file.position);
    std::memcpy(buffer, file.bytes.data() + file.position, count);
    file.position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t memory_write(thandle_t handle, void* buffer, tmsize_t size)
{
    MemoryFile& file = memory(handle);
    if (size <= 0)
        return 0;
    // A write may start past the end after a seek; the resize zero-fills the gap. A file that
    // would grow past twice PAGE_MAX_BYTES gets -1, so libtiff's write fails.
    std::size_t end = file.position + static_cast<std::size_t>(size);
    if (end > PAGE_MAX_BYTES * 2)
        return -1;
    if (end > file.bytes.size())
        file.bytes.resize(end);
    std::memcpy(file.bytes.data() + file.position, buffer, static_cast<std::size_t>(size));
    file.position = end;
    return size;
}

toff_t memory_seek(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile& file = memory(handle);
    // Any whence other than SEEK_CUR or SEEK_END counts from the start. The position is not
    // clamped, and reads past the end return 0.
    std::size_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
    file.position = base + static_cast<std::size_t>(offset);
    return file.position;
}

int memory_close(thandle_t)
{
    return 0;
}

toff_t memory_size(thandle_t handle)
{
    return memory(handle).bytes.size();
}

// Returning 0 declines memory mapping, so libtiff reads through memory_read.
int memory_map(thandle_t, void**, toff_t*)
{
    return 0;
}

void memory_unmap(thandle_t, void*, toff_t) {}

// Only the first error is kept, cut to at most 255 characters, for encode_failure to report.
int keep_message(TIFF*, void* user_data, const char*, const char* format, va_list arguments)
{
    auto* file = static_cast<MemoryFile*>(user_data);
    if (file->message.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, arguments);
        file->message = text;
    }
    return 1;
}

int ignore_warning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// Ties libtiff's errors to this file's message. The position is reset so that reopening for
// reading after a write starts at byte 0.
TIFF* open_memory_tiff(MemoryFile& file, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, keep_message, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignore_warning, nullptr);
    file.position = 0;
    TIFF* tiff = TIFFClientOpenExt("page", mode, &file, memory_read, memory_write, memory_seek, memory_close,
                                   memory_size, memory_map, memory_unmap, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// Every libtiff failure is reported as PAGE_NO_MEMORY together with the kept message.
PageStatus encode_failure(const MemoryFile& file)
{
    return { PAGE_NO_MEMORY, "Group 4 encoding failed: " + file.message };
}

// "612", "609.8823": a length in points, cut (not rounded) after four
// decimals, so that a renderer at the page's own dpi never gets a row or a
// column more than the fax has.
std::string points(int dots, int dpi)
{
    // Example: 1728 columns at 204 dpi give floor(1728 * 720000 / 204) = 6098823, printed as
    // 609.8823. 1700 columns at 200 dpi give 612.0000, trimmed to 612. A dpi of 0 counts as 1.
    char text[32];
    double ten_thousandths = std::floor(dots * 720000.0 / std::max(dpi, 1));
    std::snprintf(text, sizeof text, "%.4f", ten_thousandths / 10000);
    std::string value = text;
    while (value.back() == '0')
        value.pop_back();
    if (value.back() == '.')
        value.pop_back();
    return value;
}

// The PDF's objects in order, with the byte offset of each for the
// cross-reference table.
class PdfWriter {
public:
    PdfWriter() { append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }

    // Objects must be written in number order from 1 with no gaps, because finish lists their
    // offsets by position, not by number.
    void object(int number, const std::string& body)
    {
        start_object(number);
        append(body);
        append("\nendobj\n");
    }

    void stream_object(int number, const std::string& dictionary, const std::vector<std::uint8_t>& data)
    {
        start_object(number);
        // /Length is the exact data size, so binary image data goes in unescaped.
        append("<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n");
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        append("\nendstream\nendobj\n");
    }

    std::vector<std::uint8_t> finish(int root, int info)
    {
        // The table begins with free object 0, and each entry is 20 bytes: ten digits of offset,
        // generation 00000 and n. /Size counts object 0 too, so two objects give 3.
        std::size_t xref = m_bytes.size();
        append("xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f \n");
        for (std::size_t offset : m_offsets) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            append(entry);
        }
        append("trailer\n<< /Size " + std::to_string(m_offsets.size() + 1) + " /Root " + std::to_string(root)
               + " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        // The bytes are moved out, so a writer serves one document only.
        return std::move(m_bytes);
    }

private:
    // Objects are numbered 1, 2, ... in the order they are written.
    void start_object(int number)
    {
        m_offsets.push_back(m_bytes.size());
        append(std::to_string(number) + " 0 obj\n");
    }

    void append(const std::string& text) { m_bytes.insert(m_bytes.end(), text.begin(), text.end()); }

    std::vector<std::uint8_t> m_bytes;
    std::vector<std::size_t> m_offsets;
};

} // namespace

// Writes the page as a one-strip Group 4 TIFF in memory, then reopens it to take the strip's raw
// bytes: bare CCITT data that a PDF image can carry without the TIFF around it. A page with no
// columns or rows is refused before libtiff sees it.
PageResult<std::vector<std::uint8_t>> encode_g4_page(const Bitmap& page)
{
    if (page.width <= 0 || page.height <= 0)
        return PageStatus { PAGE_BAD_HEADER, "empty page" };
    MemoryFile file;
    TIFF* tiff = open_memory_tiff(file, "w");
    if (tiff == nullptr)
        return encode_failure(file);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(page.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(page.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    // Under MINISWHITE a 1 bit is black, as in a Bitmap, so the rows go in unchanged.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    // All rows go in one strip, so strip 0 holds the whole page.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(page.height));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_T6OPTIONS, 0);
    // The encoder may work in the buffer it is given, so it gets a copy.
    std::vector<std::uint8_t> rows = page.bits;
    bool written = TIFFWriteEncodedStrip(tiff, 0, rows.data(), static_cast<tmsize_t>(rows.size())) >= 0
        && TIFFWriteDirectory(tiff);
    // Closing writes the directory into file.bytes, and the read below needs that directory.
    TIFFClose(tiff);
    if (!written)
        return encode_failure(file);

    tiff = open_memory_tiff(file, "r");
    if (tiff == nullptr)
        return encode_failure(file);
    std::vector<std::uint8_t> strip;
    std::uint64_t* byte_counts = nullptr;
    // The strip size comes from the file's own tag and is checked against the bytes written before
    // resizing. A missing tag or a short read leaves the strip empty, which counts as failure.
    if (TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &byte_counts) && byte_counts != nullptr
        && byte_counts[0] <= file.bytes.size()) {
        strip.resize(static_cast<std::size_t>(byte_counts[0]));
        if (TIFFReadRawStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size())) != static_cast<tmsize_t>(strip.size()))
            strip.clear();
    }
    TIFFClose(tiff);
    if (strip.empty())
        return encode_failure(file);
    return strip;
}

namespace {

// Every page's Group 4 data. Pages are encoded apart from each other, so a
// few threads share the work (each with its own libtiff handle).
PageResult<std::vector<std::vector<std::uint8_t>>> encode_g4_pages(const std::vector<Bitmap>& pages)
{
    std::vector<std::vector<std::uint8_t>> strips(pages.size());
    std::vector<PageStatus> errors(pages.size());
    std::atomic<std::size_t> next { 0 };
    // Each worker takes the next unclaimed index from the atomic counter until none remain. Every
    // index goes to one worker only, so strips and errors need no lock.
    auto encode_some = [&] {
        for (std::size_t i; (i = next++) < pages.size();) {
            auto strip = encode_g4_page(pages[i]);
            if (strip.ok())
                strips[i] = std::move(strip.value());
            else
                errors[i] = strip.error();
        }
    };
    // At most four workers, and never more than there are pages; a hardware count of 0 counts as
    // 1. The calling thread is one worker, so 10 pages on eight cores start 3 threads.
    std::size_t helpers = std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u), pages.size());
    std::vector<std::thread> threads;
    try {
        for (std::size_t i = 1; i < helpers; ++i)
            threads.emplace_back(encode_some);
    } catch (const std::system_error&) {
        // No more threads to be had: those there are do the work.
    }
    encode_some();
    // Joining before any result is read makes every worker's writes visible here.
    for (std::thread& thread : threads)
        thread.join();
    // The error of the lowest-numbered failing page is returned, and all other pages' work is
    // dropped.
    for (const PageStatus& error : errors)
        if (!error.ok())
            return error;
    return strips;
}

} // namespace

// Every page is encoded before any PDF text is written, so a failing page yields no document at
// all.
PageResult<std::vector<std::uint8_t>> encode_pdf(const std::vector<Bitmap>& pages)
{
    if (pages.empty())
        return PageStatus { PAGE_BAD_HEADER, "a PDF needs at least one page" };
    auto strips = encode_g4_pages(pages);
    if (!strips.ok())
        return strips.error();
    // 1 catalog, 2 page tree, 3 information; then page, contents and image
    // of each page.
    auto page_object = [](std::size_t i) { return 4 + 3 * static_cast<int>(i); };
    // Two pages give objects 4 to 9: page 4, contents 5, image 6, then 7, 8 and 9. Writing them in
    // that order keeps the numbering PdfWriter needs.
    PdfWriter pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i)
        kids += (i ? " " : "") + std::to_string(page_object(i)) + " 0 R";
    pdf.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    pdf.object(3, "<< /Producer (Kestro) >>");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Bitmap& page = pages[i];
        int number = page_object(i);
        // The MediaBox is the page's size in points at its own dpi, so a fine and a standard page
        // of one paper length print the same size.
        std::string width = points(page.width, page.x_dpi);
        std::string height = points(page.height, page.y_dpi);
        pdf.object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " " + height
                               + "] /Resources << /XObject << /Im0 " + std::to_string(number + 2)
                               + " 0 R >> >> /Contents " + std::to_string(number + 1) + " 0 R >>");
        // cm scales the image's unit square to the whole MediaBox, and q and Q keep that change to
        // this drawing alone.
        std::string drawing = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q";
        pdf.stream_object(number + 1, "", std::vector<std::uint8_t>(drawing.begin(), drawing.end()));
        std::string columns = std::to_string(page.width), rows = std::to_string(page.height);
        // /K -1 marks pure Group 4 data, matching the strip from encode_g4_page. /Columns and
        // /Rows repeat the size the decoder needs.
        pdf.stream_object(number + 2,
                          "/Type /XObject /Subtype /Image /Width " + columns + " /Height " + rows
                              + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode"
                                " /DecodeParms << /K -1 /Columns " + columns + " /Rows " + rows + " >>",
                          strips.value()[i]);
    }
    // Object 1, the catalog, is the root, and object 3 is the information dictionary.
    return pdf.finish(1, 3);
}
