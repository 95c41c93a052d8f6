#include "reception.h"

#include "board_text.h"
#include "control_check.h"
#include "log.h"
#include "pages.h"
#include "running_event.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::uint8_t file_type_of(const std::string& name)
{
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

bool exists_in(int directory, const std::string& name)
{
    struct stat st;
    return ::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A standard-resolution page with every row twice: stored faxes are read
// (and printed) at about 200 lines to the inch, so a page of 98 lines to the
// inch would come out half as tall as it was sent.
Bitmap rows_doubled(const Bitmap& page)
{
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

Reception::Reception(QueueStore& store, std::string spool_directory)
    : m_store(store)
    , m_spool(std::move(spool_directory))
{
}

void Reception::file(const CallOutcome& outcome)
{
    if (!outcome.received_files.empty())
        store_files(outcome);
    if (!outcome.received_file.empty()) {
        store_fax(outcome);
        std::remove(outcome.received_file.c_str());
    }
    if (outcome.incoming && outcome.received_file.empty() && outcome.received_files.empty() && !outcome.sent_pages)
        log_line("call from %s: nothing received (%s)", outcome.caller_number.c_str(), outcome.reason.c_str());
    for (const TransferFile& file : outcome.received_files)
        std::remove(file.path.c_str());
}

// A call that failed keeps the pages that came, with the error in the event
// status.
void Reception::store_fax(const CallOutcome& outcome)
{
    PageResult<TiffDocument> document = read_tiff_file(outcome.received_file);
    if (!document || document.value().pages.empty()) {
        log_line("call from %s: no pages received (%s)", outcome.caller_number.c_str(), outcome.reason.c_str());
        return;
    }
    const std::vector<Bitmap>& received = document.value().pages;
    bool standard = received.front().y_dpi < 150;
    std::vector<Bitmap> pages;
    for (const Bitmap& page : received)
        pages.push_back(page.y_dpi < 150 ? rows_doubled(page) : page);
    std::time_t now = std::time(nullptr);
    std::tm local = local_time(now);
    std::string name;
    for (int counter = 0; counter < 4096 && name.empty(); ++counter)
        if (!exists_in(m_store.received_directory_fd(), received_fax_name(local, counter)))
            name = received_fax_name(local, counter);
    std::vector<std::uint8_t> dcx = encode_dcx(pages);
    int error = name.empty() ? EEXIST : m_store.files().write_atomically(m_store.received_directory_fd(), name, dcx);
    if (error != 0) {
        log_line("call from %s: %zu page(s) lost, cannot store them: %s", outcome.caller_number.c_str(), pages.size(),
                 std::strerror(error));
        return;
    }

    ControlFileHeader header;
    header.event_type = EVENT_RECEIVE;
    header.transfer_type = standard ? TRANSFER_FAX_STANDARD : TRANSFER_FAX_FINE;
    header.event_status = static_cast<std::int16_t>(outcome.cas_error == 0 ? 0 : -static_cast<int>(outcome.cas_error));
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time(dos_time_from(local));
    header.phone_number = outcome.caller_number;
    header.station_id = outcome.remote_ident;
    header.sender = outcome.sender_name;
    header.cover_page = outcome.cover_text.empty() ? 0 : 1;
    header.page_count = static_cast<std::uint16_t>(pages.size());
    int seconds = static_cast<int>(std::min<long long>(outcome.line_samples / SAMPLE_RATE, 255 * 60 + 59));
    header.connect_minutes = static_cast<std::uint8_t>(seconds / 60);
    header.connect_seconds = static_cast<std::uint8_t>(seconds % 60);
    header.error_count = static_cast<std::int16_t>(std::min(outcome.errors, 0x7FFF));
    FileTransferRecord record;
    record.file_type = FILE_TYPE_DCX;
    record.file_status = FILE_NEW;
    record.file_size = static_cast<std::int32_t>(dcx.size());
    record.file_pages = static_cast<std::int16_t>(pages.size());
    record.file_path = m_store.cas_directory() + "RECEIVED/" + name;
    std::string cover = outcome.cover_text.substr(0, 60000);
    int handle = m_store.add_received(build_control_file(header, cover, { record }));
    if (handle < 0) {
        m_store.files().remove(m_store.received_directory_fd(), name);
        log_line("call from %s: cannot queue the received fax (CAS code %04X)", outcome.caller_number.c_str(), -handle);
        return;
    }
    log_line("event %04X: fax of %zu page(s) received from %s (%s)%s", handle, pages.size(),
             outcome.caller_number.c_str(), outcome.remote_ident.c_str(),
             outcome.cas_error ? ", call failed" : "");
}

// A name already taken in RECEIVED/ gets a number in front.
void Reception::store_files(const CallOutcome& outcome)
{
    int spool = ::open(m_spool.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (spool < 0)
        return;
    std::vector<FileTransferRecord> records;
    for (const TransferFile& file : outcome.received_files) {
        std::string spool_name = base_name(file.path);
        std::string name;
        for (int n = 0; n < 1000 && name.empty(); ++n) {
            std::string candidate = n == 0 ? file.name : std::to_string(n) + "-" + file.name;
            if (plain_file_name(candidate)
                && m_store.files().move(spool, spool_name, m_store.received_directory_fd(), candidate) == 0)
                name = candidate;
        }
        if (name.empty()) {
            log_line("call from %s: cannot store received file %s", outcome.caller_number.c_str(), file.name.c_str());
            continue;
        }
        FileTransferRecord record;
        record.file_type = file_type_of(name);
        record.file_status = FILE_NEW;
        record.file_size = static_cast<std::int32_t>(std::min<long long>(file.size, 0x7FFFFFFF));
        record.file_path = m_store.cas_directory() + "RECEIVED/" + name;
        records.push_back(record);
    }
    ::close(spool);
    if (records.empty())
        return;
    std::tm local = local_time(std::time(nullptr));
    ControlFileHeader header;
    header.event_type = EVENT_RECEIVE;
    header.transfer_type = TRANSFER_FILE;
    header.event_status = static_cast<std::int16_t>(outcome.cas_error == 0 ? 0 : -static_cast<int>(outcome.cas_error));
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time(dos_time_from(local));
    header.phone_number = outcome.caller_number;
    header.sender = outcome.sender_name;
    header.cover_page = outcome.cover_text.empty() ? 0 : 1;
    int handle = m_store.add_received(build_control_file(header, outcome.cover_text.substr(0, 60000), records));
    if (handle < 0)
        log_line("call from %s: cannot queue the received files (CAS code %04X)", outcome.caller_number.c_str(), -handle);
    else
        log_line("event %04X: %zu file(s) received from %s", handle, records.size(), outcome.caller_number.c_str());
}
