/*
 * Formats the receive-queue listing and the move report, decides which events a move takes, and
 * finds a free destination name for a moved file. The listing is a title, then for each event an
 * event line followed by one file line per record; a moved record also names its new path.
 * name_variant supplies candidate names, and move_to_free_name tries them through existence and
 * move callbacks that the caller supplies, so all file-system work stays with the caller.
 */
#include "receive_listing.h"

#include "format_text.h"

bool is_intel_mail(std::string_view tag)
{
    return tag == INTEL_MAIL_MARKER;
}

const char* transfer_kind_word(std::uint8_t transfer_type)
{
    switch (transfer_type) {
    case TRANSFER_FAX_FINE:
        return "FAX,fine";
    case TRANSFER_FAX_STANDARD:
        return "FAX,std ";
    case TRANSFER_FILE:
        return "FILE,trf";
    default:
        return "UNKNOWN ";
    }
}

const char* file_status_word(std::uint8_t file_status)
{
    static const char* const WORDS[] = { "new", "read", "moved", "deleted" };
    return file_status < std::size(WORDS) ? WORDS[file_status] : "other";
}

std::string receive_title(int board_number)
{
    return format_text("\nItems in RECEIVE queue (board %d)\n", board_number);
}

std::string receive_event_line(const ControlFileHeader& header)
{
    DosDate date = unpack_dos_date(header.event_date);
    DosTime time = unpack_dos_time(header.event_time);
    // A header with no sender name falls back to its station_id field.
    const std::string& from = header.sender.empty() ? header.station_id : header.sender;
    // The year prints as the DOS year less 1900, so 1996 shows as 96.
    return format_text("\n%2d/%02d/%02d %02d:%02d %s %-35.35s\n", date.month, date.day, date.year - 1900, time.hour,
                       time.minute, transfer_kind_word(header.transfer_type), from.c_str());
}

std::string receive_file_line(const ControlFileHeader& header, const FileTransferRecord& record)
{
    bool file_transfer = header.transfer_type == TRANSFER_FILE;
    // A file transfer shows the last path component and the size in bytes; a fax record shows a
    // fixed placeholder and its page count.
    std::string name = file_transfer ? file_name_part(record.file_path) : "<<fax file>>";
    long amount = file_transfer ? static_cast<long>(record.file_size) : static_cast<long>(record.file_pages);
    std::string line = format_text("         %-12.12s %7ld %s %s", name.c_str(), amount,
                                   file_transfer ? "bytes" : "pages", file_status_word(record.file_status));
    if (record.file_status == FILE_MOVED)
        line += " to " + record.file_path;
    return line + "\n";
}

std::string move_header(bool move_faxes, bool move_files, const std::tm& now)
{
    // A kind that is not selected leaves its field empty, so moving only files prints "Move
    // files" with two blanks.
    return format_text("\nMove %s %s %02d/%02d/%04d %02d:%02d\n", move_faxes ? "faxes" : "", move_files ? "files" : "",
                       now.tm_mon + 1, now.tm_mday, now.tm_year + 1900, now.tm_hour, now.tm_min)
        + std::string(33, '-') + "\n";
}

bool event_selected(const MoveSelection& selection, const ControlFileHeader& header)
{
    if (selection.faxes && selection.files)
        return true;
    if (selection.faxes)
        return header.transfer_type < TRANSFER_FILE;
    if (selection.files)
        return header.transfer_type == TRANSFER_FILE && !(selection.skip_empty_transfers && header.file_count == 0);
    return false;
}

std::string file_name_part(std::string_view path)
{
    std::size_t slash = path.rfind('/');
    // A path with no slash comes back whole. "in/a.pcx" gives "a.pcx", and "dir/" gives an empty
    // name.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::string> name_variant(std::string_view name, int variant)
{
    std::size_t dot = name.find('.');
    std::size_t position = dot == std::string_view::npos ? name.size() : dot;
    // The changed character sits just before position, so position 0 (an empty name or a leading
    // dot) has none to change. For example, "FAX1.DCX" with variant 2 gives "FAXC.DCX".
    if (position == 0 || variant < 0 || variant >= NAME_VARIANTS)
        return std::nullopt;
    std::string varied(name);
    varied[position - 1] = static_cast<char>('A' + variant);
    return varied;
}

MoveAttempt move_to_free_name(const CandidateName& candidate, const std::function<bool(const std::string&)>& exists,
                              const std::function<CasCode(const std::string&)>& move)
{
    // The loop ends only when the candidates run out or a move gives a result other than
    // file_exists. Any other move error returns at once with that name. When the candidates run
    // out, the empty MoveAttempt keeps its default result of file_exists.
    for (int i = 0;; ++i) {
        std::optional<std::string> name = candidate(i);
        if (!name)
            return {};
        if (exists(*name))
            continue;
        CasCode result = move(*name);
        if (result != CasCode::file_exists)
            return { *name, result };
    }
}
