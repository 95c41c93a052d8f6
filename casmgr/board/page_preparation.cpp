/*
 * Renders an outgoing event's pages into one fax TIFF within fixed memory limits. prepare_pages
 * wraps prepare_within_limits and turns allocation and length failures into the
 * insufficient-memory CAS code. The inner function builds the cover page and reads each document
 * through read_document. It normalises each page to the event's resolution, checking page length
 * and total bytes, then stamps a header line on every page and writes the TIFF. Each failure
 * returns a PreparedPages that carries only a CAS code. The job is only read, and the stopping
 * flag is checked before each page.
 */
#include "page_preparation.h"

#include "log.h"
#include "pages.h"

#include <ctime>
#include <new>
#include <stdexcept>

namespace {

constexpr std::uint16_t NO_FILES = cas_value(CasCode::no_files);
constexpr std::uint16_t CONVERSION_ABORTED = cas_value(CasCode::conversion_aborted);
constexpr std::uint16_t TOO_MANY_PAGES = cas_value(CasCode::too_many_pages);
// A PCL or FX document: not rendered.
constexpr std::uint16_t NO_PAGE_COMMANDS = cas_value(CasCode::no_page_commands);

// Splits on '\n' and drops one trailing '\r' per line, so CRLF and LF text give the same lines. A
// final newline adds no empty line: "a\nb\n" gives {"a", "b"}, while "a\n\nb" keeps the empty
// middle line. Empty text gives no lines.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The pages of one document, or the CAS code that refuses it.
PageResult<std::vector<Bitmap>> read_document(const PagePreparationJob& job, const FileTransferRecord& record,
                                              FaxResolution resolution)
{
    // PCX and DCX files already hold fax pages and are read as they are. Every type other than
    // these and the two printer types is laid out as text.
    if (record.file_type == FILE_TYPE_PCX || record.file_type == FILE_TYPE_DCX)
        return read_fax_file(record.file_path);
    if (record.file_type == FILE_TYPE_PCL || record.file_type == FILE_TYPE_FX) {
        log_line("event %04X: %s is a printer file, which this board does not render", job.handle,
                 record.file_path.c_str());
        return PageStatus { NO_PAGE_COMMANDS, "not rendered" };
    }
    TextLayout layout;
    // text_width 1 selects the wide layout; any other value gives the normal one.
    layout.wide = record.text_width == 1;
    layout.page_inches = record.page_length_inches;
    layout.page_eighths = record.page_length_eighths;
    layout.resolution = resolution;
    return render_text_file(record.file_path, layout);
}

PreparedPages prepare_within_limits(const PagePreparationJob& job, const std::atomic<bool>* stopping)
{
    const ControlFileHeader& header = job.header;
    // Only TRANSFER_FAX_FINE gives fine resolution; every other transfer type is prepared at
    // standard.
    FaxResolution resolution = header.transfer_type == TRANSFER_FAX_FINE ? FaxResolution::fine : FaxResolution::standard;
    PreparedPages prepared;
    std::vector<Bitmap> pages;
    std::size_t prepared_bytes = 0;
    // One timestamp serves the cover and every header line, so all pages of the event show the
    // same time.
    std::time_t now = std::time(nullptr);
    // Returns a copy of `prepared` with the code set; the pages built so far are discarded with
    // `pages`.
    auto failed = [&](std::uint16_t code) {
        prepared.cas_error = code;
        return prepared;
    };

    if (header.cover_page) {
        CoverSheet cover;
        cover.to = header.addressee;
        cover.from = header.sender;
        cover.date_time = cover_date_text(now);
        cover.logo_path = header.logo_path;
        cover.lines = split_lines(job.cover_text);
        PageResult<Bitmap> page = render_cover_page(cover, resolution);
        // The cover is retried without the logo only when it had a logo; any other cover failure
        // fails the event.
        if (!page && !cover.logo_path.empty()) {
            // A missing or broken logo should not keep the fax from going out.
            log_line("event %04X: logo %s not usable (%s); cover page sent without it", job.handle,
                     cover.logo_path.c_str(), page.error().detail.c_str());
            cover.logo_path.clear();
            page = render_cover_page(cover, resolution);
        }
        if (!page)
            return failed(page.error().code);
        // The cover counts toward PREPARED_MAX_BYTES at its rendered size.
        prepared_bytes += page.value().bits.size();
        pages.push_back(std::move(page.value()));
    }
    for (const FileTransferRecord& record : job.records) {
        PageResult<std::vector<Bitmap>> document = read_document(job, record, resolution);
        if (!document) {
            log_line("event %04X: %s: %s", job.handle, record.file_path.c_str(), document.error().detail.c_str());
            return failed(document.error().code);
        }
        std::vector<Bitmap>& source = document.value();
        // Checked on the decoded document, before any of its pages is normalised.
        if (source.size() > DOCUMENT_MAX_PAGES) {
            log_line("event %04X: %s has %zu pages, more than the %zu a document may have", job.handle,
                     record.file_path.c_str(), source.size(), DOCUMENT_MAX_PAGES);
            return failed(TOO_MANY_PAGES);
        }
        prepared.pages_per_record.push_back(static_cast<int>(source.size()));
        for (Bitmap& page : source) {
            if (stopping && *stopping)
                return failed(CONVERSION_ABORTED);
            // rows is the page's height once normalised to the event's resolution. For example, a
            // 300-inch page at fine resolution has 300 * 196 = 58800 rows. That exceeds
            // PAGE_MAX_ROWS (50176), so it fails before its normalised copy is made.
            long long rows = normalised_rows(page, resolution);
            std::size_t bytes = static_cast<std::size_t>(rows) * (FAX_WIDTH / 8);
            // The second test refuses a page that would take the event's running total past
            // PREPARED_MAX_BYTES, even when every page alone is short enough.
            if (rows > PAGE_MAX_ROWS || prepared_bytes + bytes > PREPARED_MAX_BYTES) {
                log_line("event %04X: %s: a page of %lld rows %s", job.handle, record.file_path.c_str(), rows,
                         rows > PAGE_MAX_ROWS ? "is longer than a fax page may be"
                                              : "takes the event's pages past what one event may hold");
                return failed(PAGE_NO_MEMORY);
            }
            prepared_bytes += bytes;
            pages.push_back(normalise_page(page, resolution));
            // Releases each source page's bits once its normalised copy exists, so the document's
            // memory shrinks as the output grows.
            page = Bitmap {};  // the source page is no longer needed
        }
    }
    // An event with neither a cover nor any document page fails with no files.
    if (pages.empty())
        return failed(NO_FILES);

    if (!header.no_headers) {
        // The event's own station ID wins; the configured default fills in only when it is empty.
        std::string station = header.station_id.empty() ? job.default_station_id : header.station_id;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Page numbers run from 1 over all pages, the cover included. With a cover and two
            // one-page documents, the lines read "Page 1 of 3" to "Page 3 of 3".
            std::string line = station + "   " + cover_date_text(now) + "   Page " + std::to_string(i + 1) + " of "
                + std::to_string(pages.size());
            stamp_page_header(pages[i], line);
        }
    }
    // The TIFF is written once, after every page has passed the limits.
    PageStatus written = write_fax_tiff(job.tiff_path, pages);
    if (!written.ok()) {
        log_line("event %04X: cannot write its pages: %s", job.handle, written.detail.c_str());
        return failed(written.code);
    }
    prepared.page_count = static_cast<int>(pages.size());
    return prepared;
}

} // namespace

PreparedPages prepare_pages(const PagePreparationJob& job, const std::atomic<bool>* stopping)
{
    // bad_alloc and length_error both become PAGE_NO_MEMORY below; no other exception type is
    // caught here.
    try {
        return prepare_within_limits(job, stopping);
    } catch (const std::bad_alloc&) {
        log_line("event %04X: out of memory while preparing its pages", job.handle);
    } catch (const std::length_error&) {
        log_line("event %04X: its pages are too large to prepare", job.handle);
    }
    PreparedPages failed;
    failed.cas_error = PAGE_NO_MEMORY;
    return failed;
}
