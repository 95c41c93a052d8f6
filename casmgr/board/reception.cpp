/*
 * Stores what an ended call received and tells the reception command. Reception::file has
 * store_files move the spooled data files into RECEIVED/ as one receive event, then removes every
 * spooled path. When the call left a received TIFF, file decodes it on the worker, or at once
 * without one, and store_fax writes it as a DCX file with its own receive event.
 * decode_received_fax turns TIFF pages into PCX pages within the width, row and page limits,
 * doubling the rows of standard-resolution pages. Every path ends with report, which reaches the
 * command only when one is set, and then runs the caller's `then`.
 */
#include "reception.h"

#include "document_copies.h"

#include "board_status.h"
#include "board_text.h"
#include "control_file.h"
#include "line_errors.h"
#include "log.h"
#include "pages.h"
#include "running_event.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <new>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t TOO_MANY_RECEIVED_PAGES = cas_value(CasCode::too_many_received_pages);

std::uint8_t file_type_of(const std::string& name)
{
    // The type comes from the text after the last dot, trimmed and upper-cased, so "scan.dcx " is
    // DCX. A name without a dot, or with any other extension, is FILE_TYPE_OTHER.
    auto dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : trimmed_upper(name.substr(dot + 1));
    if (extension == "PCX")
        return FILE_TYPE_PCX;
    if (extension == "DCX")
        return FILE_TYPE_DCX;
    if (extension == "PCL")
        return FILE_TYPE_PCL;
    if (extension == "FX")
        return FILE_TYPE_FX;
    return FILE_TYPE_OTHER;
}

// A name received_fax_name could give: a date and counter in hex digits,
// then ".DCX" in any case.
bool shaped_like_received_fax(const std::string& name)
{
    auto dot = name.rfind('.');
    // The part before the dot must be 8 or 9 characters, all hex digits: "1A2B3C4D.dcx" matches,
    // "report.DCX" does not.
    if (dot == std::string::npos || trimmed_upper(name.substr(dot + 1)) != "DCX" || dot < 8 || dot > 9)
        return false;
    return std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A standard-resolution page with every row twice: stored faxes are read
// (and printed) at about 200 lines to the inch, so a page of 98 lines to the
// inch would come out half as tall as it was sent.
Bitmap rows_doubled(const Bitmap& page)
{
    // Width and x resolution stay; height and y resolution both double, so a 1100-row page at 98
    // dpi becomes 2200 rows at 196.
    Bitmap fine = Bitmap::blank(page.width, page.height * 2, page.x_dpi, page.y_dpi * 2);
    for (int y = 0; y < page.height; ++y) {
        std::copy_n(page.row(y), page.bytes_per_row, fine.row(2 * y));
        std::copy_n(page.row(y), page.bytes_per_row, fine.row(2 * y + 1));
    }
    return fine;
}

} // namespace

std::string received_fax_name(const std::tm& when, int counter)
{
    return date_stamped_name("", when, counter, "DCX");
}

DecodedFax decode_received_fax(const std::string& tiff_path)
{
    DecodedFax fax;
    std::vector<std::vector<std::uint8_t>> encoded;
    TiffPageLimits limits;
    limits.max_width = RECEIVED_MAX_WIDTH;
    limits.max_rows = RECEIVED_MAX_ROWS;
    try {
        bool first = true;
        // The callback gets one decoded page at a time and returns false to stop the read; `cut`
        // arrives true when the reader already shortened the page.
        PageStatus read = read_tiff_pages(tiff_path, limits, [&](Bitmap page, bool cut) {
            // Once RECEIVED_MAX_PAGES pages are kept, the next page stops the read and marks the
            // fax as having dropped pages.
            if (encoded.size() >= RECEIVED_MAX_PAGES) {
                fax.pages_dropped = true;
                return false;
            }
            // The first page's resolution decides for the whole fax: under 150 dpi vertically
            // counts as standard.
            if (first)
                fax.standard = page.y_dpi < 150;
            first = false;
            // Doubled rows must stay within the limit too.
            if (page.y_dpi < 150 && page.height > RECEIVED_MAX_ROWS / 2) {
                // Cut to half the limit, 25088 rows, so the doubled page is exactly
                // RECEIVED_MAX_ROWS, 50176.
                page.height = RECEIVED_MAX_ROWS / 2;
                page.bits.resize(static_cast<std::size_t>(page.height) * page.bytes_per_row);
                cut = true;
            }
            fax.pages_cut += cut ? 1 : 0;
            // Each page is encoded to PCX at once and its bitmap then dropped, so only encoded
            // pages accumulate.
            encoded.push_back(encode_pcx(page.y_dpi < 150 ? rows_doubled(page) : page));
            return true;
        });
        // The pages before a damaged one are still the fax that came.
        if (!read.ok() && encoded.empty()) {
            fax.cas_error = read.code;
            fax.detail = read.detail;
            return fax;
        }
        // A read error after some pages leaves cas_error at 0 and keeps only the detail, which
        // store_fax logs.
        if (!read.ok())
            fax.detail = read.detail;
        fax.pages = static_cast<int>(encoded.size());
        // With no pages there is no DCX; store_fax then declines to store anything.
        if (fax.pages > 0)
            fax.dcx = dcx_of_pcx_pages(encoded);
    } catch (const std::bad_alloc&) {
        // Pages decoded before the failure are discarded with the rest of the result.
        fax = DecodedFax {};
        fax.cas_error = PAGE_NO_MEMORY;
        fax.detail = "out of memory while decoding the pages";
    }
    return fax;
}

Reception::Reception(QueueStore& store, std::string spool_directory, Worker* worker)
    : m_store(store)
    , m_spool(std::move(spool_directory))
    , m_worker(worker)
{
}

void Reception::report(const ReceptionReport& report)
{
    // Without a command the report is dropped.
    if (m_command)
        m_command->reception_ended(report);
}

void Reception::file(const CallOutcome& outcome, std::function<void()> then)
{
    // store_files runs only when the call brought data files; every spooled path is then removed
    // whether or not it was stored.
    bool files_stored = !outcome.received_files.empty() && store_files(outcome);
    for (const TransferFile& file : outcome.received_files)
        std::remove(file.path.c_str());
    // A reception that stored nothing still ended: the command hears of it.
    auto report_nothing_stored = [this, outcome] {
        if (outcome.sent_pages)
            return;
        std::uint16_t status = outcome.cas_error != 0 ? outcome.cas_error : line_error::NO_DATA;
        report({ {}, 0, status, 0, outcome.remote_ident, outcome.caller_number, !outcome.received_files.empty() });
    };
    if (outcome.received_file.empty()) {
        // Logged only for an incoming call that neither brought files nor sent pages.
        if (outcome.incoming && outcome.received_files.empty() && !outcome.sent_pages)
            log_line("call from %s: nothing received (%s)", outcome.caller_number.c_str(), outcome.reason.c_str());
        if (!files_stored)
            report_nothing_stored();
        if (then)
            then();
        return;
    }
    // Everything is captured by value because, on the worker path, this runs after file has
    // returned. It sends the nothing-stored report only when neither the fax nor any file was
    // stored.
    auto store_decoded = [this, outcome, files_stored, report_nothing_stored, then = std::move(then)](const DecodedFax& fax) {
        if (!store_fax(outcome, fax) && !files_stored)
            report_nothing_stored();
        // The TIFF is removed whether or not storing worked.
        std::remove(outcome.received_file.c_str());
        if (then)
            then();
    };
    if (!m_worker) {
        store_decoded(decode_received_fax(outcome.received_file));
        return;
    }
    // The worker job decodes while initialising the returned function's captures. Only running
    // that function stores the fax, which is the part the header places on the manager's thread.
    // The stop flag is not consulted.
    m_worker->submit([path = outcome.received_file, store_decoded](const std::atomic<bool>&) {
        return std::function<void()>([fax = decode_received_fax(path), store_decoded] { store_decoded(fax); });
    });
}

// A call that failed keeps the pages that came, with the error in the event
// status.
bool Reception::store_fax(const CallOutcome& outcome, const DecodedFax& fax)
{
    if (fax.pages == 0) {
        log_line("call from %s: no pages received (%s%s%s)", outcome.caller_number.c_str(), outcome.reason.c_str(),
                 fax.detail.empty() ? "" : "; ", fax.detail.c_str());
        return false;
    }
    if (!fax.detail.empty())
        log_line("call from %s: pages after %d not readable: %s", outcome.caller_number.c_str(), fax.pages,
                 fax.detail.c_str());
    if (fax.pages_cut > 0)
        log_line("call from %s: %d page(s) longer than %d inches, cut there", outcome.caller_number.c_str(),
                 fax.pages_cut, RECEIVED_MAX_ROWS / 196);
    if (fax.pages_dropped)
        log_line("call from %s: more than %d pages; the rest were not kept", outcome.caller_number.c_str(),
                 RECEIVED_MAX_PAGES);
    // A failed call keeps its own CAS code; only an otherwise successful call takes the
    // too-many-pages code when pages were dropped.
    std::uint16_t cas_error = outcome.cas_error;
    if (cas_error == 0 && fax.pages_dropped)
        cas_error = TOO_MANY_RECEIVED_PAGES;
    std::time_t now = std::time(nullptr);
    std::tm local = local_time(now);
    // Created as a new file under the first free name: a name taken meanwhile
    // is never replaced, the next one is tried.
    std::string name;
    int error = EEXIST;
    // Tries counters 0 to 4095 while the name exists; any other write error ends the loop at once
    // and is logged below.
    for (int counter = 0; counter < 4096 && error == EEXIST; ++counter) {
        name = received_fax_name(local, counter);
        error = m_store.files().write_new(m_store.received_directory_fd(), name, fax.dcx);
    }
    if (error != 0) {
        log_line("call from %s: %d page(s) lost, cannot store them: %s", outcome.caller_number.c_str(), fax.pages,
                 std::strerror(error));
        return false;
    }

    ControlFileHeader header;
    header.event_type = EVENT_RECEIVE;
    header.transfer_type = fax.standard ? TRANSFER_FAX_STANDARD : TRANSFER_FAX_FINE;
    header.event_status = ended_status(cas_error);
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time(dos_time_from(local));
    header.phone_number = outcome.caller_number;
    header.station_id = outcome.remote_ident;
    header.sender = outcome.sender_name;
    header.cover_page = outcome.cover_text.empty() ? 0 : 1;
    header.page_count = static_cast<std::uint16_t>(fax.pages);
    // Connect figures come from the samples the line carried, not from wall time.
    put_call_figures(header, outcome.line_samples / SAMPLE_RATE, outcome.errors);
    FileTransferRecord record;
    record.file_type = FILE_TYPE_DCX;
    record.file_status = FILE_NEW;
    record.file_size = static_cast<std::int32_t>(fax.dcx.size());
    record.file_pages = static_cast<std::int16_t>(fax.pages);
    record.file_path = m_store.cas_directory() + "RECEIVED/" + name;
    // Only the first 60000 characters of the received cover text are kept.
    std::string cover = outcome.cover_text.substr(0, 60000);
    // A negative handle is a negated CAS code.
    int handle = m_store.add_received(ControlFile::build(header, cover, { record }).take_bytes());
    if (handle < 0) {
        // Without a queue entry nothing would name the DCX file, so it is removed.
        m_store.files().remove(m_store.received_directory_fd(), name);
        log_line("call from %s: cannot queue the received fax (CAS code %04X)", outcome.caller_number.c_str(), -handle);
        return false;
    }
    log_line("event %04X: fax of %d page(s) received from %s (%s)%s", handle, fax.pages,
             outcome.caller_number.c_str(), outcome.remote_ident.c_str(),
             outcome.cas_error ? ", call failed" : "");
    // The status reported includes the too-many-pages code set above; the final false says no data
    // files came with this event.
    report({ { record.file_path }, static_cast<std::uint16_t>(handle), cas_error, fax.pages, outcome.remote_ident,
             outcome.caller_number, false });
    return true;
}

// A name already taken in RECEIVED/ gets a number in front.
bool Reception::store_files(const CallOutcome& outcome)
{
    // The spool is opened as a directory so that each file is moved by name relative to it;
    // O_CLOEXEC keeps the descriptor out of child processes.
    int spool = ::open(m_spool.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (spool < 0)
        return false;
    std::vector<FileTransferRecord> records;
    for (const TransferFile& file : outcome.received_files) {
        std::string spool_name = base_name(file.path);
        std::string name;
        // The names of received faxes are theirs alone: a file named like
        // one is kept under another name.
        std::string wanted = shaped_like_received_fax(file.name) ? "_" + file.name : file.name;
        // The record holds the whole path: a longer name is cut to fit, so
        // that the record never names another file.
        std::string directory = m_store.cas_directory() + "RECEIVED/";
        // room is what the path width leaves for the name after the directory, keeping one byte of
        // RECORD_PATH_WIDTH free. A directory that already fills it gives 0.
        std::size_t room = RECORD_PATH_WIDTH - 1 > directory.size() ? RECORD_PATH_WIDTH - 1 - directory.size() : 0;
        // Up to 1000 tries: the wanted name first, then "1-" plus it, "2-" plus it and so on, each
        // passed through name_within with room. The first candidate that passes plain_file_name
        // and moves into RECEIVED/ is kept.
        for (int n = 0; n < 1000 && name.empty(); ++n) {
            std::string candidate = name_within(n == 0 ? wanted : std::to_string(n) + "-" + wanted, room);
            if (!candidate.empty() && plain_file_name(candidate)
                && m_store.files().move(spool, spool_name, m_store.received_directory_fd(), candidate) == 0)
                name = candidate;
        }
        if (name.empty()) {
            log_line("call from %s: cannot store received file %s", outcome.caller_number.c_str(), file.name.c_str());
            // A file that finds no name is logged and left out; the others still form the event.
            continue;
        }
        FileTransferRecord record;
        record.file_type = file_type_of(name);
        record.file_status = FILE_NEW;
        // Capped at 0x7FFFFFFF so that a file of 2 GiB or more still fits the 32-bit field.
        record.file_size = static_cast<std::int32_t>(std::min<long long>(file.size, 0x7FFFFFFF));
        record.file_path = directory + name;
        records.push_back(record);
    }
    ::close(spool);
    // Nothing stored means no event; the caller then decides on the nothing-stored report.
    if (records.empty())
        return false;
    std::tm local = local_time(std::time(nullptr));
    ControlFileHeader header;
    header.event_type = EVENT_RECEIVE;
    header.transfer_type = TRANSFER_FILE;
    header.event_status = ended_status(outcome.cas_error);
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time(dos_time_from(local));
    header.phone_number = outcome.caller_number;
    header.sender = outcome.sender_name;
    header.cover_page = outcome.cover_text.empty() ? 0 : 1;
    // The same 60000-character cover limit as for faxes.
    int handle = m_store.add_received(ControlFile::build(header, outcome.cover_text.substr(0, 60000), records).take_bytes());
    if (handle < 0) {
        log_line("call from %s: cannot queue the received files (CAS code %04X)", outcome.caller_number.c_str(), -handle);
        return false;
    }
    log_line("event %04X: %zu file(s) received from %s", handle, records.size(), outcome.caller_number.c_str());
    // The final true marks a file transfer; the paths of all stored files are added below.
    ReceptionReport ended { {}, static_cast<std::uint16_t>(handle), outcome.cas_error, 0, outcome.remote_ident,
                            outcome.caller_number, true };
    for (const FileTransferRecord& record : records)
        ended.paths.push_back(record.file_path);
    report(ended);
    return true;
}
