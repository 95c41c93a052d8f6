/*
 * Turns a document of any supported kind into fax-geometry Bitmaps. convert_document reads at most
 * the first HEAD_SIZE bytes, lets identify_document pick a kind from them alone, and hands the
 * path to one converter: Ghostscript for PDF and PostScript, ImageMagick for PNG, JPEG, GIF and
 * BMP, the TIFF and fax-file readers, or the text renderer. Outside programs write into a
 * ScratchDirectory that goes when the converter returns. Most results then pass through
 * normalise_page, images through dither_to_fax, and text is laid out by render_text_file at the
 * chosen resolution.
 */
#include "documents.h"

#include "fd.h"
#include "helpers.h"
#include "page_tools.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Enough for every signature below and a sample for looks_like_text; longer files are judged on
// this much alone.
constexpr std::size_t HEAD_SIZE = 65536;
// Images beyond twice the fax width (and a legal page's length) are reduced
// by ImageMagick first: finer detail cannot reach the page anyway.
constexpr const char* LARGEST_IMAGE = "3456x5488>";

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view magic)
{
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(),
                                                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Text has no NUL byte and few control characters besides the layout ones.
bool looks_like_text(std::span<const std::uint8_t> head)
{
    // At most one byte in a hundred may be a control character, so a 1000-byte head tolerates 10.
    // A single NUL rejects the head at once, and 0x1A is accepted like tab and form feed.
    std::size_t controls = 0;
    for (std::uint8_t byte : head) {
        if (byte == 0)
            return false;
        bool layout = byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == 0x1A;
        if ((byte < 0x20 && !layout) || byte == 0x7F)
            ++controls;
    }
    return controls * 100 <= head.size();
}

PageResult<std::vector<std::uint8_t>> read_head(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return status_from_errno(errno, path);
    // The vector is cut to the count read_all returns, so an empty file gives an empty head and
    // DocumentKind::empty.
    std::vector<std::uint8_t> head(HEAD_SIZE);
    ssize_t filled = read_all(fd, head.data(), head.size());
    if (filled < 0) {
        PageStatus status = status_from_errno(errno, path);
        ::close(fd);
        return status;
    }
    ::close(fd);
    head.resize(static_cast<std::size_t>(filled));
    return head;
}

std::vector<Bitmap> normalise_all(std::vector<Bitmap> pages, const ConversionSettings& settings)
{
    for (Bitmap& page : pages)
        page = normalise_page(page, settings.resolution, settings.paper);
    return pages;
}

// PDF and PostScript: Ghostscript renders 1-bit pages at fax resolution,
// fitted to the paper, into a private directory; our DCX writer does the rest.
PageResult<std::vector<Bitmap>> convert_with_ghostscript(const std::string& path, const ConversionSettings& settings)
{
    // The scratch directory and every file left in it are removed when this function returns,
    // error paths included.
    ScratchDirectory scratch;
    if (!scratch.create())
        return status_from_errno(errno, "temporary directory");
    const int y_dpi = fax_y_dpi(settings.resolution);
    const int rows = paper_lines(settings.paper, settings.resolution);
    // -g with -dFIXEDMEDIA fixes each rendered page at FAX_WIDTH by the paper's line count, and
    // the fit options scale the content into it; -dSAFER limits what the document's own code may
    // touch on disk.
    ProgramRun run = run_program({ "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw",
                                   "-r" + std::to_string(FAX_X_DPI) + "x" + std::to_string(y_dpi),
                                   "-g" + std::to_string(FAX_WIDTH) + "x" + std::to_string(rows), "-dFIXEDMEDIA",
                                   "-dFitPage", "-dPDFFitPage", "-sOutputFile=" + scratch.file("page-%05d.pbm"), "-f",
                                   path });
    if (!run.started)
        return PageStatus { PAGE_FILE_NOT_FOUND, "Ghostscript (gs) could not be started" };
    if (run.exit_status != 0)
        return PageStatus { PAGE_BAD_HEADER, "Ghostscript could not render the document" };
    // One file a page, each read and removed in turn.
    std::vector<Bitmap> pages;
    // Ghostscript numbers output pages from 1, so the loop counts from 1 and stops at the first
    // missing file.
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "page-%05d.pbm", number);
        std::string page_path = scratch.file(name);
        if (::access(page_path.c_str(), F_OK) != 0)
            break;
        auto bytes = read_whole_file(page_path);
        ::unlink(page_path.c_str());
        if (!bytes.ok())
            return bytes.error();
        auto page = decode_pbm_pages(bytes.value());
        if (!page.ok())
            return page.error();
        for (Bitmap& bitmap : page.value()) {
            bitmap.x_dpi = FAX_X_DPI;
            bitmap.y_dpi = y_dpi;
            pages.push_back(std::move(bitmap));
        }
        // Estimates the total as page count times the last page's size, e.g. ten pages of 500000
        // bytes make 5000000, checked against DOCUMENT_MAX_BYTES after each file.
        if (!pages.empty() && pages.size() * pages.back().bits.size() > DOCUMENT_MAX_BYTES)
            return PageStatus { PAGE_NO_MEMORY, "the document has too many pages" };
    }
    if (pages.empty())
        return PageStatus { PAGE_BAD_HEADER, "Ghostscript found no page in the document" };
    return normalise_all(std::move(pages), settings);
}

// PNG, JPEG, GIF and BMP: ImageMagick decodes the image (read from our
// descriptor, so nothing in the file name is interpreted) into a grey map;
// we scale it to the page and dither it.
PageResult<std::vector<Bitmap>> convert_with_imagemagick(const std::string& path, const char* format,
                                                         const ConversionSettings& settings)
{
    // Passed to convert as standard input, with "format:-" telling it which kind to read from
    // stdin; the descriptor is closed on each path once the run is over.
    int input = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return status_from_errno(errno, path);
    ScratchDirectory scratch;
    if (!scratch.create()) {
        ::close(input);
        return status_from_errno(errno, "temporary directory");
    }
    const std::string output = scratch.file("image.pgm");
    ProgramRun run = run_program({ "convert", std::string(format) + ":-", "-auto-orient", "-background", "white",
                                   "-alpha", "remove", "-flatten", "-colorspace", "Gray", "-resize", LARGEST_IMAGE,
                                   "-depth", "8", "pgm:" + output },
                                 input);
    ::close(input);
    if (!run.started)
        return PageStatus { PAGE_FILE_NOT_FOUND, "ImageMagick (convert) could not be started" };
    if (run.exit_status != 0)
        return PageStatus { PAGE_BAD_HEADER, "ImageMagick could not decode the image" };
    // A zero exit with no readable output file is still reported as a decoding failure.
    auto bytes = read_whole_file(output);
    if (!bytes.ok())
        return PageStatus { PAGE_BAD_HEADER, "ImageMagick produced no image" };
    auto image = decode_pgm(bytes.value());
    if (!image.ok())
        return image.error();
    std::vector<Bitmap> pages;
    // Always one page: the flattened image is scaled and dithered onto a single page of the chosen
    // paper.
    pages.push_back(dither_to_fax(image.value(), settings.resolution, settings.paper));
    return pages;
}

PageResult<std::vector<Bitmap>> convert_tiff(const std::string& path, const ConversionSettings& settings)
{
    auto document = read_tiff_file(path);
    if (!document.ok())
        return document.error();
    return normalise_all(std::move(document.value().pages), settings);
}

PageResult<std::vector<Bitmap>> convert_fax_image(const std::string& path, const ConversionSettings& settings)
{
    auto pages = read_fax_file(path);
    if (!pages.ok())
        return pages.error();
    // An empty fax file is an error here rather than an empty page list.
    if (pages.value().empty())
        return PageStatus { PAGE_BAD_HEADER, "the DCX file has no pages" };
    return normalise_all(std::move(pages.value()), settings);
}

PageResult<std::vector<Bitmap>> convert_text(const std::string& path, const ConversionSettings& settings)
{
    TextLayout layout = settings.text;
    // The layout's own resolution is overwritten, so -s reaches text documents too.
    layout.resolution = settings.resolution;
    return render_text_file(path, layout);
}

} // namespace

DocumentKind identify_document(std::span<const std::uint8_t> head)
{
    if (head.empty())
        return DocumentKind::empty;
    // The PDF marker may sit anywhere in the first 1024 bytes, not only at the start, and it is
    // tested before every other signature.
    std::span<const std::uint8_t> start = head.first(std::min<std::size_t>(head.size(), 1024));
    if (std::search(start.begin(), start.end(), "%PDF-", "%PDF-" + 5) != start.end())
        return DocumentKind::pdf;
    // The order settles overlaps: DCX is tried before PCX, and the escape and text tests come only
    // after every binary signature.
    if (starts_with(head, "%!") || starts_with(head, "\xC5\xD0\xD3\xC6"))
        return DocumentKind::postscript;
    if (starts_with(head, std::string_view("II*\0", 4)) || starts_with(head, std::string_view("MM\0*", 4))
        || starts_with(head, std::string_view("II+\0", 4)) || starts_with(head, std::string_view("MM\0+", 4)))
        return DocumentKind::tiff;
    if (starts_with(head, "\x89PNG\r\n\x1A\n"))
        return DocumentKind::png;
    if (starts_with(head, "\xFF\xD8\xFF"))
        return DocumentKind::jpeg;
    if (starts_with(head, "GIF87a") || starts_with(head, "GIF89a"))
        return DocumentKind::gif;
    // BMP and PCX also need a minimum head length, so a short text beginning with "BM" falls
    // through to the text test.
    if (starts_with(head, "BM") && head.size() >= 26)
        return DocumentKind::bmp;
    if (is_dcx(head))
        return DocumentKind::dcx;
    if (is_pcx(head) && head.size() >= 128)
        return DocumentKind::pcx;
    // A leading escape byte is taken as PCL before the text test, and convert_document refuses
    // PCL.
    if (head[0] == 0x1B)
        return DocumentKind::pcl;
    if (looks_like_text(head))
        return DocumentKind::text;
    return DocumentKind::unknown;
}

const char* document_kind_name(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::empty: return "empty file";
    case DocumentKind::pdf: return "PDF";
    case DocumentKind::postscript: return "PostScript";
    case DocumentKind::tiff: return "TIFF";
    case DocumentKind::png: return "PNG";
    case DocumentKind::jpeg: return "JPEG";
    case DocumentKind::gif: return "GIF";
    case DocumentKind::bmp: return "BMP";
    case DocumentKind::pcx: return "PCX";
    case DocumentKind::dcx: return "DCX";
    case DocumentKind::pcl: return "PCL printer file";
    case DocumentKind::text: return "plain text";
    case DocumentKind::unknown: break;
    }
    return "unknown";
}

PageResult<std::vector<Bitmap>> convert_document(const std::string& path, const ConversionSettings& settings)
{
    auto head = read_head(path);
    if (!head.ok())
        return head.error();
    DocumentKind kind = identify_document(head.value());
    switch (kind) {
    case DocumentKind::pdf:
    case DocumentKind::postscript:
        return convert_with_ghostscript(path, settings);
    case DocumentKind::tiff:
        return convert_tiff(path, settings);
    case DocumentKind::png:
        return convert_with_imagemagick(path, "png", settings);
    case DocumentKind::jpeg:
        return convert_with_imagemagick(path, "jpeg", settings);
    case DocumentKind::gif:
        return convert_with_imagemagick(path, "gif", settings);
    case DocumentKind::bmp:
        return convert_with_imagemagick(path, "bmp", settings);
    case DocumentKind::pcx:
    case DocumentKind::dcx:
        return convert_fax_image(path, settings);
    case DocumentKind::text:
        return convert_text(path, settings);
    case DocumentKind::empty:
        return PageStatus { PAGE_END_OF_FILE, "the document is empty" };
    case DocumentKind::pcl:
    case DocumentKind::unknown:
        break;
    }
    // PCL and unknown leave the switch for this refusal, which names the detected kind, e.g.
    // "unsupported document type (PCL printer file)".
    return PageStatus { PAGE_BAD_HEADER, std::string("unsupported document type (") + document_kind_name(kind) + ")" };
}
