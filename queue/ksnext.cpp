// KSNEXT: the next waiting event of the pending queue, or all of them.
#include "cas.h"
#include "cas_protocol.h"
#include "control_file.h"
#include "frame.h"
#include "pending_table.h"
#include "shown_fields.h"
#include "tag_match.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// The date order: the byte right after "DATE", kept in the program's data
// so that it can be patched in the binary. 'A' prints month/day/year.
volatile const char CALENDAR_ORDER[5] = { 'D', 'A', 'T', 'E', DATE_ORDER_MONTH_FIRST };

constexpr const char* HELP_TEXT =
    "Displays a list of tranmissions waiting to be sent\n"
    "\n"
    "Usage:\n"
    "   KSNEXT [options] -- display NEXT event(s) to be transmitted\n"
    "   KSNEXT ?         -- display help screen\n"
    "\n"
    "Options:\n"
    "   -a           display ALL pending events (default is only next one)\n"
    "   -v           verbose. List filenames to be transmitted\n"
    "   -g           show group send information\n"
    "   -o file      redirect output to 'file'\n"
    "   -u text      match 'text' events only.\n"
    "   -q           quiet. No copyright info is displayed.\n"
    "   -b n         select fax board 'n' (1,2,...,8).\n"
    "   NOTE:        use \"quotes\" around text with embedded spaces\n";

const ToolInfo KSNEXT { "KSNext", HelpForm::whole, HELP_TEXT, {} };

struct Settings {
    bool list_all = false;
    bool verbose = false;
    bool group_info = false;
    std::string match_text;
};
Settings settings;

void apply_options(const ArgList& args)
{
    for (const std::string& option : args.options) {
        switch (option_letter(option)) {
        case 'a':
            settings.list_all = true;
            break;
        case 'v':
            settings.verbose = true;
            break;
        case 'g':
            settings.group_info = true;
            break;
        case 'u':
            settings.match_text = option_value(option);
            break;
        default:
            apply_common_option(option);
        }
    }
}

// The destinations of a group event; none when its list cannot be opened.
void list_group_destinations(int handle)
{
    int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, cas::QUEUE_GROUP_LIST).value();
    if (fd < 0)
        return;
    std::optional<std::vector<std::uint8_t>> bytes = read_record_file(fd);
    ::close(fd);
    if (!bytes)
        return;
    for (const GroupControlRecord& record : group_file_records(*bytes))
        std::fputs(group_line(shown_group_record(record)).c_str(), stdout);
}

// The files an event will send, as far as its control file holds records.
void list_event_files(const ControlFile& control_file)
{
    for (const FileTransferRecord& record : control_file.records())
        std::fputs(pending_file_line(shown_record(record)).c_str(), stdout);
}

// One event's row and the lines under it; true when the row was printed.
bool show_event(int handle)
{
    std::optional<ControlFile> control_file = cas_read_control_file(static_cast<std::uint16_t>(handle), cas::QUEUE_PENDING);
    if (!control_file)
        fatal_error("Error reading fax queue data");
    ControlFileHeader header = control_file->header();
    if (!tag_matches(settings.match_text, header.tag))
        return false;
    std::fputs(pending_row(handle, shown_header(header), CALENDAR_ORDER[4]).c_str(), stdout);
    if (settings.group_info && is_group_event(header))
        list_group_destinations(handle);
    if (settings.verbose)
        list_event_files(*control_file);
    return true;
}

int list_pending_events()
{
    int handle = cas_find_first(STATUS_WAITING, 0, cas::QUEUE_PENDING).value();
    if (handle < 0) {
        std::fputs("No pending events found\n", stdout);
        return 0;
    }
    std::fputs(pending_title(settings.list_all, frame_settings().board_number, settings.match_text).c_str(), stdout);
    std::fputs(pending_heading().c_str(), stdout);
    int rows = 0;
    while (handle > 0) {
        if (show_event(handle))
            ++rows;
        if (!settings.list_all)
            break;
        handle = cas_find_next(cas::QUEUE_PENDING).value();
    }
    std::fputs(pending_rule().c_str(), stdout);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    frame_init(KSNEXT);
    ArgList args = frame_arguments(argc, argv);
    apply_options(args);
    if (help_requested(args))
        show_help();
    print_banner();
    require_installed_board();
    return list_pending_events();
}
