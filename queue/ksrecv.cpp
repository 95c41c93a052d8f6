// KSRECV: lists the receive queue, or moves received faxes and files out of
// it into a directory.
#include "cas.h"
#include "cas_errors.h"
#include "cas_protocol.h"
#include "control_file.h"
#include "fd.h"
#include "frame.h"
#include "printable.h"
#include "receive_listing.h"
#include "shown_fields.h"
#include "tag_match.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* HELP_TEXT =
    "Moves files/faxes from the receive queue to DOS files\n"
    "\n"
    "Usage:\n"
    "   KSRECV [options]   -- display files/faxes in receive queue\n"
    "   KSRECV ?           -- display help screen\n"
    "\n"
    "Options:\n"
    "   -m          move faxes (default is display ONLY)\n"
    "   -f          move files (default is display ONLY)\n"
    "   -d DirName  move files/faxes into directory DirName (dir must exist)\n"
    "   -x          delete control file AFTER move completed\n"
    "   -w          overWrite files with same name\n"
    "   -v          verbose. List file names\n"
    "   -i          INCLUDE Intel mail messages\n"
    "   -o file     write output to 'file'\n"
    "   -u text     match text events only\n"
    "   -q          quiet. No copyright info is displayed.\n"
    "   -b n        select fax board n (1,2,...8).\n"
    "   -R          with -f only: skip file transfers that carry no files\n"
    "   NOTE:       use \"quotes\" around text with embedded spaces";

const ToolInfo KSRECV { "KSRecv", HelpForm::whole, HELP_TEXT, {} };

constexpr std::size_t COVER_CHUNK = 512;
constexpr int DATE_STAMP_COUNTERS = 4096;

struct Settings {
    MoveSelection selection;
    std::string destination;  // ends in "/"
    bool delete_after_move = false;
    bool overwrite = false;
    bool include_mail = false;
    std::string match_text;

    bool move_mode() const { return selection.faxes || selection.files; }
};
Settings settings;

std::string with_trailing_slash(std::string directory)
{
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    return directory;
}

std::string current_directory()
{
    std::vector<char> buffer(4096);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return "./";
    return with_trailing_slash(buffer.data());
}

void apply_options(const ArgList& args)
{
    for (const std::string& option : args.options) {
        switch (option_letter(option)) {
        case 'm':
            settings.selection.faxes = true;
            break;
        case 'f':
            settings.selection.files = true;
            break;
        case 'd':
            if (option_value(option).empty())
                fatal_error("Directory name required after -d option");
            settings.destination = with_trailing_slash(option_value(option));
            break;
        case 'x':
            settings.delete_after_move = true;
            break;
        case 'w':
            settings.overwrite = true;
            break;
        case 'v':
            break;
        case 'i':
            settings.include_mail = true;
            break;
        case 'r':
            settings.selection.skip_empty_transfers = true;
            break;
        case 'u':
            settings.match_text = option_value(option);
            break;
        default:
            apply_common_option(option);
        }
    }
}

std::tm local_now()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return local;
}

bool name_exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Whether -w may replace a file of the received file's own name: never for
// a fax (its names are date-stamped) nor for a hidden file, whose name the
// far end chose (it could be the user's .profile).
bool may_replace(const FileTransferRecord& record)
{
    std::string name = file_name_part(record.file_path);
    return settings.overwrite && record.file_type != FILE_TYPE_DCX && !name.empty() && name.front() != '.';
}

// The names a received file may take, in the order they are tried: for a
// DCX fax today's date-stamped names, else the file's own name and then its
// letter variants (only its own name when -w may replace it).
CandidateName destination_candidates(const FileTransferRecord& record)
{
    if (record.file_type == FILE_TYPE_DCX) {
        std::tm today = local_now();
        return [today](int counter) -> std::optional<std::string> {
            if (counter >= DATE_STAMP_COUNTERS)
                return std::nullopt;
            return date_stamped_name(settings.destination, today, counter, "dcx");
        };
    }
    // Only the name of the received file counts: a directory part in the
    // record never leads the file out of the destination directory.
    std::string name = file_name_part(record.file_path);
    if (name.empty() || name == "." || name == "..")
        return [](int) { return std::nullopt; };
    bool replace = may_replace(record);
    return [name, replace](int i) -> std::optional<std::string> {
        if (i == 0)
            return settings.destination + name;
        if (replace)
            return std::nullopt;
        // Variants run from "A" to "Z"; a name that cannot be varied has none.
        std::optional<std::string> varied = name_variant(name, i - 1);
        return varied ? std::optional(settings.destination + *varied) : std::nullopt;
    };
}

void remove_regular_file(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::unlink(path.c_str());
}

// Moves file `file_number` of an event under the first free name (with -w,
// under its own name after deleting a regular file of that name). True when
// the file was moved.
bool move_received_file(int handle, int file_number, const FileTransferRecord& record)
{
    auto move = [&](const std::string& destination) {
        return cas_move_received_file(static_cast<std::uint16_t>(handle), static_cast<std::uint16_t>(file_number),
                                      destination)
            .code();
    };
    CandidateName candidate = destination_candidates(record);
    MoveAttempt attempt;
    std::optional<std::string> own_name = candidate(0);
    if (may_replace(record) && own_name) {
        remove_regular_file(*own_name);
        attempt = { *own_name, move(*own_name) };
    } else {
        attempt = move_to_free_name(candidate, name_exists, move);
    }
    if (attempt.destination.empty()) {
        std::fputs("\aWarning: failed to create temporary file, not moved\n\n", stdout);
        return false;
    }
    std::string outcome = attempt.result == CasCode::none ? "OK" : cas_error_text(attempt.result);
    std::printf("    %s --> %s:%s\n", printable_text(record.file_path).c_str(), printable_text(attempt.destination).c_str(),
                outcome.c_str());
    return attempt.result == CasCode::none;
}

// Whole 512-byte chunks as they are, then the rest up to its first NUL.
bool copy_cover_text(std::span<const std::uint8_t> cover, int cover_fd)
{
    std::size_t whole = cover.size() - cover.size() % COVER_CHUNK;
    if (write_all(cover_fd, cover.data(), whole) != 0)
        return false;
    std::span<const std::uint8_t> rest = cover.subspan(whole);
    std::size_t text_length = 0;
    while (text_length < rest.size() && rest[text_length] != 0)
        ++text_length;
    return write_all(cover_fd, rest.data(), text_length) == 0;
}

// Saves the cover text into a date-stamped ".CVR" file. True when there was
// none or it was saved whole; a text that cannot be read whole leaves no file.
bool save_cover_text(const ControlFile& control_file, const ControlFileHeader& header)
{
    if (header.record_offset <= CONTROL_HEADER_SIZE)
        return true;
    std::size_t length = header.record_offset - CONTROL_HEADER_SIZE;
    std::span<const std::uint8_t> text = control_file.cover_bytes();
    std::optional<CreatedFile> cover = create_date_stamped_file(settings.destination, local_now(), "CVR");
    if (!cover) {
        std::fputs("unable to create cover sheet file\n", stdout);
        return false;
    }
    bool copied = text.size() == length && copy_cover_text(text, cover->fd);
    bool closed = ::close(cover->fd) == 0;
    if (!copied || !closed) {
        ::unlink(cover->path.c_str());
        std::fputs("unable to create cover sheet file\n", stdout);
        return false;
    }
    std::printf("Cover sheet text saved in %s\n", cover->path.c_str());
    return true;
}

struct EventOutcome {
    int new_files = 0;
    bool completely_moved = false;  // selected, and everything in it saved
};

// Lists or moves one event whose control file was read.
EventOutcome process_event(int handle, const ControlFile& control_file)
{
    ControlFileHeader header = control_file.header();
    EventOutcome outcome;
    if (is_intel_mail(header.tag) && !settings.include_mail)
        return outcome;
    if (!tag_matches(settings.match_text, header.tag))
        return outcome;
    if (!settings.move_mode())
        std::fputs(receive_event_line(shown_header(header)).c_str(), stdout);

    bool selected = event_selected(settings.selection, header);
    bool complete = selected;
    if (selected && header.cover_page != 0 && !save_cover_text(control_file, header))
        complete = false;

    // A file that ends before its last record is never completely moved.
    if (control_file.record_count() < header.file_count)
        complete = false;
    for (std::size_t index = 0; index < control_file.record_count(); ++index) {
        FileTransferRecord record = control_file.record(index);
        if (!settings.move_mode()) {
            std::fputs(receive_file_line(shown_header(header), shown_record(record)).c_str(), stdout);
            if (record.file_status == FILE_NEW)
                ++outcome.new_files;
            continue;
        }
        bool movable = record.file_status == FILE_NEW || record.file_status == FILE_READ;
        if (!selected || !movable || !move_received_file(handle, static_cast<int>(index) + 1, record))
            complete = false;
    }
    outcome.completely_moved = complete;
    return outcome;
}

void delete_moved_event(int handle)
{
    if (cas_delete_file(static_cast<std::uint16_t>(handle), 0, cas::QUEUE_RECEIVE).value() == 0)
        std::fputs("    Control file deleted from receive queue\n", stdout);
}

int walk_receive_queue()
{
    std::tm now = local_now();
    int handle = cas_find_first(0xFFFF, 0, cas::QUEUE_RECEIVE).value();
    if (handle <= 0) {
        std::fputs("No received events found\n", stdout);
        return 0;
    }
    if (settings.move_mode())
        std::fputs(move_header(settings.selection.faxes, settings.selection.files, now).c_str(), stdout);
    else
        std::fputs(receive_title(frame_settings().board_number).c_str(), stdout);

    int new_files = 0;
    while (handle >= 0) {
        EventOutcome outcome;
        if (auto control_file = cas_read_control_file(static_cast<std::uint16_t>(handle), cas::QUEUE_RECEIVE))
            outcome = process_event(handle, *control_file);
        new_files += outcome.new_files;
        if (settings.move_mode() && settings.delete_after_move && outcome.completely_moved)
            delete_moved_event(handle);
        handle = cas_find_next(cas::QUEUE_RECEIVE).value();
    }
    return settings.move_mode() ? 0 : new_files;
}

} // namespace

int main(int argc, char** argv)
{
    frame_init(KSRECV);
    settings.destination = current_directory();
    ArgList args = frame_arguments(argc, argv);
    apply_options(args);
    if (help_requested(args))
        show_help();
    print_banner();
    require_installed_board();
    return walk_receive_queue();
}
