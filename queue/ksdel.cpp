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

// The regular files that an event's records name, as far as its control
// file holds records.
std::vector<std::string> files_of_event(const ControlFile& control_file)
{
    std::vector<std::string> paths;
    for (const FileTransferRecord& record : control_file.records()) {
        struct stat info;
        bool listed = std::find(paths.begin(), paths.end(), record.file_path) != paths.end();
        if (!listed && ::lstat(record.file_path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            paths.push_back(record.file_path);
    }
    return paths;
}

// Deletes the files of a removed event. A file already gone went with the
// event (the manager removes its own copies), and is announced as well.
void delete_event_files(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        struct stat info;
        bool regular = ::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
        if (regular && (::unlink(path.c_str()) == 0 || errno == ENOENT))
            std::printf("%s deleted!\n", path.c_str());
    }
}

// Removes event `handle` from queue `queue` when it passes the filters; its
// files (with -x) go only once the manager has removed the event.
bool try_remove(int handle, std::uint8_t queue)
{
    if (handle < 0 || handle > 0xFFFF)
        return false;
    std::vector<std::string> files;
    {
        int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, queue);
        if (fd < 0)
            return false;
        std::optional<ControlFile> control_file = read_control_file(fd);
        ::close(fd);
        if (!control_file || !passes_filters(settings.filters, control_file->header()))
            return false;
        if (settings.delete_files)
            files = files_of_event(*control_file);
    }
    if (cas_delete_file(static_cast<std::uint16_t>(handle), 0, queue) != 0)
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
        int handle = cas_find_first(0xFFFF, 0, queue);
        while (handle >= 0) {
            if (try_remove(handle, queue))
                ++removed_in_walk;
            handle = cas_find_next(queue);
        }
    } while (removed_in_walk > 0);
}

void delete_all_events()
{
    if (settings.queues == QueueChoice::none)
        fatal_error("-p, -r, -l, or -a option required with KSDEL *");
    if (settings.prompt && !confirm_delete_all())
        std::exit(0);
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
