// KSDEL: removes events from the queues, by ID or all of a queue at once,
// narrowed by status, kind, tag and date.
#include "cas.h"
#include "cas_protocol.h"
#include "console.h"
#include "control_file.h"
#include "delete_filters.h"
#include "frame.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* HELP_LINES[] = {
    "Removes pending, received, or logged faxes.",
    "",
    "Usage:",
    "   KSDEL ID1 ... IDn [options]  -- delete events with specified ID #",
    "   KSDEL * [options]            -- delete all events",
    "                                   (-p -r -L or -a option required)",
    "   KSDEL ?                      -- display help screen",
    "",
    "Options:",
    "   -p             delete from PENDING queue ONLY",
    "   -r             delete from RECEIVE queue ONLY",
    "   -L             delete from LOGGED queue ONLY",
    "   -a             delete from ALL queues                 *CAUTION!*",
    "   -o file        write output to 'file'",
    "   -sc            delete ONLY events with status=complete",
    "   -sa            delete ONLY events with status=aborted",
    "   -se            delete ONLY events with status=error",
    "   -sf            delete ONLY FAX events",
    "   -st            delete ONLY file Transfer events",
    "   -n             NO PROMPT before deleting.",
    "   -x             delete FILES associated with event.    *CAUTION!*",
    "   -u text        delete ONLY events that match 'text'.",
    "   -d mm/dd/yyyy  delete ONLY events dated BEFORE date.",
    "   -q             quiet. No copyright info is displayed.",
    "   -b n           select fax board 'n' (1,2,...,8).",
    "        NOTE:     use \"quotes\" around text with embedded space",
};

const ToolInfo KSDEL { "KSDel", HelpForm::paged, nullptr, HELP_LINES };

enum class QueueChoice { none, pending, receive, log, all };

struct Settings {
    QueueChoice queues = QueueChoice::none;
    DeleteFilters filters;
    bool prompt = true;
    bool delete_files = false;
    int deleted = 0;
};
Settings settings;

constexpr const char* QUEUE_NAMES[] = { "Pending", "Receive", "Log" };

DateKey today_key()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday };
}

void apply_status_option(const std::string& option)
{
    std::string value = option_value(option);
    char which = value.empty() ? '\0' : option_letter(value);
    switch (which) {
    case 'c':
        settings.filters.status = StatusFilter::complete;
        break;
    case 'a':
        settings.filters.status = StatusFilter::aborted;
        break;
    case 'e':
        settings.filters.status = StatusFilter::error;
        break;
    case 'f':
        settings.filters.kind = KindFilter::fax;
        break;
    case 't':
        settings.filters.kind = KindFilter::file_transfer;
        break;
    default:
        unknown_option(option);
    }
}

void apply_options(const ArgList& args)
{
    for (const std::string& option : args.options) {
        switch (option_letter(option)) {
        case 'p':
            settings.queues = QueueChoice::pending;
            break;
        case 'r':
            settings.queues = QueueChoice::receive;
            break;
        case 'l':
            settings.queues = QueueChoice::log;
            break;
        case 'a':
            settings.queues = QueueChoice::all;
            break;
        case 's':
            apply_status_option(option);
            break;
        case 'n':
            settings.prompt = false;
            break;
        case 'x':
            settings.delete_files = true;
            break;
        case 'u':
            settings.filters.match_text = option_value(option);
            break;
        case 'd':
            settings.filters.before = limit_date_key(option_value(option), today_key());
            break;
        default:
            apply_common_option(option);
        }
    }
}

// A file an event's record names, and (for a file the manager moved out of
// the receive queue) the device and inode of the file it wrote there.
struct EventFile {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool identified() const { return device != 0 || inode != 0; }
};

// The regular files that an event's records name, as far as its control
// file holds records. A moved file whose record does not say which file it
// was is left alone: the path came from a client, and could name anyone's
// file.
std::vector<EventFile> files_of_event(const ControlFile& control_file)
{
    std::vector<EventFile> files;
    for (const FileTransferRecord& record : control_file.records()) {
        EventFile file { record.file_path, record.moved_device, record.moved_inode };
        if (record.file_status == FILE_MOVED && !file.identified())
            continue;
        struct stat info;
        bool listed = std::any_of(files.begin(), files.end(), [&](const EventFile& f) { return f.path == file.path; });
        if (!listed && ::lstat(file.path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            files.push_back(file);
    }
    return files;
}

// Removes one file when it is still the one the event names, looked up
// through its directory so that the check and the removal see one entry.
// True when it is gone.
bool delete_event_file(const EventFile& file)
{
    std::size_t slash = file.path.find_last_of('/');
    std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : file.path.substr(0, slash);
    std::string name = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
    int parent = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT;
    struct stat info;
    bool removed = false;
    if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        removed = errno == ENOENT;
    } else if (file.identified() && (info.st_dev != file.device || info.st_ino != file.inode)) {
        error_message("%s not deleted: it is no longer the file of the event", file.path.c_str());
    } else if (S_ISREG(info.st_mode)) {
        removed = ::unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT;
    }
    ::close(parent);
    return removed;
}

// Deletes the files of a removed event. A file already gone went with the
// event (the manager removes its own copies), and is announced as well.
void delete_event_files(const std::vector<EventFile>& files)
{
    for (const EventFile& file : files)
        if (delete_event_file(file))
            std::printf("%s deleted!\n", file.path.c_str());
}

// Removes event `handle` from queue `queue` when it passes the filters; its
// files (with -x) go only once the manager has removed the event.
bool try_remove(int handle, std::uint8_t queue)
{
    if (handle < 0 || handle > 0xFFFF)
        return false;
    std::vector<EventFile> files;
    {
        std::optional<ControlFile> control_file = cas_read_control_file(static_cast<std::uint16_t>(handle), queue);
        if (!control_file || !passes_filters(settings.filters, control_file->header()))
            return false;
        if (settings.delete_files)
            files = files_of_event(*control_file);
    }
    if (cas_delete_file(static_cast<std::uint16_t>(handle), 0, queue).value() != 0)
        return false;
    delete_event_files(files);
    std::printf("Event #%d deleted from '%s' queue\n", handle, QUEUE_NAMES[queue]);
    ++settings.deleted;
    return true;
}

void delete_named_events(const ArgList& args)
{
    for (const std::string& argument : args.plain) {
        long id = leading_number(argument);
        int handle = id >= 0 && id <= 0xFFFF ? static_cast<int>(id) : -1;
        bool removed = try_remove(handle, cas::QUEUE_PENDING) || try_remove(handle, cas::QUEUE_RECEIVE)
            || try_remove(handle, cas::QUEUE_LOG);
        if (!removed)
            std::printf("Event # %ld NOT deleted\n", id);
    }
}

const char* prompt_name(QueueChoice queues)
{
    switch (queues) {
    case QueueChoice::pending:
        return "PENDING queue";
    case QueueChoice::receive:
        return "RECEIVE queue";
    case QueueChoice::log:
        return "LOGGED queue";
    default:
        return "ALL queues";
    }
}

// Asks on the terminal (standard error); without a terminal the answer comes
// from standard input, and its end means no.
bool confirm_delete_all()
{
    std::fflush(stdout);
    std::fprintf(stderr, "\a\nDelete ALL events from %s (Y/N)? ", prompt_name(settings.queues));
    std::fflush(stderr);
    for (;;) {
        int key = prompt_key();
        if (key == 'Y' || key == 'y') {
            std::fputs("YES\n", stdout);
            return true;
        }
        if (key == 'N' || key == 'n' || key < 0) {
            std::fputs("NO. Delete cancelled\n", stdout);
            return false;
        }
        console_write("\a");
    }
}

std::vector<std::uint8_t> chosen_queues()
{
    switch (settings.queues) {
    case QueueChoice::pending:
        return { cas::QUEUE_PENDING };
    case QueueChoice::receive:
        return { cas::QUEUE_RECEIVE };
    case QueueChoice::log:
        return { cas::QUEUE_LOG };
    default:
        return { cas::QUEUE_PENDING, cas::QUEUE_RECEIVE, cas::QUEUE_LOG };
    }
}

// Walks the queue removing what passes the filters. A walk that removed
// something is repeated, so that an event the manager's walk may have
// stepped over after a removal is still seen.
void empty_queue(std::uint8_t queue)
{
    int removed_in_walk;
    do {
        removed_in_walk = 0;
        int handle = cas_find_first(0xFFFF, 0, queue).value();
        while (handle >= 0) {
            if (try_remove(handle, queue))
                ++removed_in_walk;
            handle = cas_find_next(queue).value();
        }
    } while (removed_in_walk > 0);
}

void delete_all_events()
{
    if (settings.queues == QueueChoice::none)
        fatal_error("-p, -r, -l, or -a option required with KSDEL *");
    if (settings.prompt && !confirm_delete_all())
        return;
    for (std::uint8_t queue : chosen_queues())
        empty_queue(queue);
    std::printf("\nEvents deleted: %d\n", settings.deleted);
}

} // namespace

int main(int argc, char** argv)
{
    frame_init(KSDEL);
    ArgList args = frame_arguments(argc, argv);
    apply_options(args);
    if (args.plain.empty() || help_requested(args))
        show_help();
    print_banner();
    require_installed_board();
    if (!args.plain[0].empty() && args.plain[0][0] == '*')
        delete_all_events();
    else
        delete_named_events(args);
    return settings.deleted;
}
