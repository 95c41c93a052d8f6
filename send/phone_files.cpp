/*
 * Decides where a fax goes and submits it through the shared SendContext. A phone-book lookup
 * fills the number and addressee. A phone file either submits once per entry or, when a group file
 * can be created, writes one group record per entry and submits a single group-send event naming
 * that file. A list file submits one document per line. Before each individual submission, the
 * option values saved at the start are restored and the sender is cleared.
 */
#include "phone_files.h"

#include "file_lookup.h"
#include "frame.h"
#include "option_values.h"
#include "phone_entries.h"
#include "submission.h"
#include "text_file.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

std::unique_ptr<TextFile> open_user_file(const std::string& name)
{
    // find_file gives an empty path when the name is not found, which is reported through
    // fatal_error.
    std::string path = find_file(name);
    if (path.empty())
        fatal_error("File not found '%s'", name.c_str());
    auto file = std::make_unique<TextFile>(path);
    if (!file->is_open())
        fatal_error("Failed to open file '%s'", path.c_str());
    return file;
}

std::tm local_today()
{
    std::time_t now = std::time(nullptr);
    std::tm today {};
    ::localtime_r(&now, &today);
    return today;
}

// The fields of the next line that is not a comment; `line_number` counts
// every line read, comments and empty lines included.
std::optional<std::vector<std::string>> next_entry(TextFile& file, int& line_number)
{
    // line_number counts comment and empty lines too, so error messages name the file's real line.
    while (auto piece = file.read_piece(PHONE_LINE_LENGTH)) {
        ++line_number;
        if (auto text = without_comment(*piece))
            return split_fields(*text);
    }
    return std::nullopt;
}

void write_group_record(int fd, const std::string& path, const GroupControlRecord& record)
{
    auto bytes = encode_group_record(record);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write interrupted by a signal is retried, and a short write continues where it
        // stopped. A write of 0 bytes sets no errno, so it is reported as ENOSPC.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fatal_error("Disk write failed on '%s' err: %d", path.c_str(), written < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(written);
    }
}

// One entry of an individual send: its destination, and its own time,
// sender and date where it gives them.
void apply_phone_entry(SendContext& context, const std::vector<std::string>& fields)
{
    ControlFileHeader& header = context.header;
    header.phone_number = first_chars(fields[0], PHONE_NUMBER_LENGTH);
    header.addressee = first_chars(fields[1], NAME_LENGTH);
    if (auto third = field(fields, 2)) {
        // A colon marks the third field as a time, and an unreadable time leaves the option time
        // in place; any other text becomes the sender.
        if (third->find(':') != std::string::npos) {
            if (auto time = parse_time_value(*third))
                header.event_time = *time;
        } else {
            header.sender = first_chars(*third, NAME_LENGTH);
        }
    }
    if (auto fourth = field(fields, 3)) {
        if (auto date = parse_date_value(*fourth, dos_date_from(local_today())))
            header.event_date = *date;
    }
}

} // namespace

void look_up_abbreviation(SendContext& context, const std::string& abbreviation)
{
    const char* book = std::getenv("KSBOOK");
    auto file = open_user_file(book != nullptr ? book : "KESTRO.PH");
    ControlFileHeader& header = context.header;
    // Cleared so that an empty number afterwards means no entry matched; a matching entry with an
    // empty number field is also reported as not found.
    header.phone_number.clear();
    while (auto piece = file->read_piece(PHONE_LINE_LENGTH)) {
        // split_fields always returns at least one field, so fields[0] exists even for a blank
        // line. The first matching entry wins.
        std::vector<std::string> fields = split_fields(trim(*piece));
        if (!abbreviation_matches(fields[0], abbreviation))
            continue;
        header.phone_number = first_chars(field(fields, 1).value_or(""), PHONE_NUMBER_LENGTH);
        if (auto name = field(fields, 2); name && header.addressee.empty())
            header.addressee = first_chars(*name, NAME_LENGTH);
        break;
    }
    if (header.phone_number.empty())
        fatal_error("Abbreviation '%s' not found in phone file", abbreviation.c_str());
}

int run_phone_file(SendContext& context, const std::string& name)
{
    auto file = open_user_file(name);
    ControlFileHeader& header = context.header;
    // Kept so that each individual entry starts from the option time and date, not from the
    // previous entry's values.
    const std::uint16_t option_time = header.event_time;
    const std::uint16_t option_date = header.event_date;

    std::optional<CreatedFile> group;
    // When the group file cannot be created, group stays empty and every entry is submitted on its
    // own.
    if (context.group_send_possible) {
        group = create_date_stamped_file(context.cas_directory, local_today(), "gcf");
        if (group)
            hold_group_file(group->path, group->fd);
    }

    int line_number = 0;
    while (auto fields = next_entry(*file, line_number)) {
        header.sender.clear();
        if (!field(*fields, 0) || !field(*fields, 1))
            fatal_error("Bad entry in phone file (line %d)", line_number);
        if (group) {
            GroupControlRecord record;
            record.transfer_type = header.transfer_type;
            record.phone_number = first_chars((*fields)[0], PHONE_NUMBER_LENGTH);
            record.name = first_chars((*fields)[1], NAME_LENGTH);
            write_group_record(group->fd, group->path, record);
        } else {
            header.event_time = option_time;
            header.event_date = option_date;
            apply_phone_entry(context, *fields);
            submit_task(context);
        }
    }

    if (group) {
        // The event's phone number is the group file's base name; without a "/", rfind gives npos,
        // and npos + 1 is 0, so the whole path is used.
        header.phone_number = group->path.substr(group->path.rfind('/') + 1);
        header.event_type = EVENT_GROUP_SEND;
        // The group file must be complete before the manager sees the event.
        if (::fsync(group->fd) != 0)
            fatal_error("Disk write failed on '%s' err: %d", group->path.c_str(), errno);
        // The group file is kept only when the submission succeeded; otherwise release_group_file
        // removes it.
        release_group_file(submit_task(context) == 0);
    }
    // submit_task has already reported any failed submission, so the run still returns 0.
    return 0;
}

int run_list_file(SendContext& context, const std::string& name)
{
    auto file = open_user_file(name);
    ControlFileHeader& header = context.header;
    const std::uint16_t option_time = header.event_time;
    const std::uint16_t option_date = header.event_date;
    const std::string option_addressee = header.addressee;

    int line_number = 0;
    while (auto fields = next_entry(*file, line_number)) {
        context.documents.clear();
        header.sender.clear();
        if (!field(*fields, 0) || !field(*fields, 1))
            fatal_error("Bad entry in list file (line %d)", line_number);
        add_document_or_fail(context, (*fields)[0]);
        header.event_time = option_time;
        header.event_date = option_date;
        // The option addressee is restored on each line and overridden only by a non-empty third
        // field.
        header.addressee = option_addressee;
        header.phone_number = first_chars((*fields)[1], PHONE_NUMBER_LENGTH);
        if (auto addressee = field(*fields, 2))
            header.addressee = first_chars(*addressee, NAME_LENGTH);
        submit_task(context);
    }
    return 0;
}
