#include "submission.h"

#include "bytes.h"
#include "cas.h"
#include "cas_errors.h"
#include "conversion.h"
#include "file_lookup.h"
#include "frame.h"
#include "option_values.h"
#include "text_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The files that the clean-up at exit removes. Once per run, as atexit
// handlers cannot carry arguments.
struct TemporaryFiles {
    std::string control_path;
    int control_fd = -1;
    std::string group_path;
    int group_fd = -1;
    // Converted documents of a submission that has not been queued yet.
    std::vector<std::string> converted;
};
TemporaryFiles temporary;

// The same two paths for the signal handler, which must not touch a
// std::string; an empty text means nothing to remove.
char signal_control_path[PATH_MAX];
char signal_group_path[PATH_MAX];

void remember_for_signals(char (&copy)[PATH_MAX], const std::string& path)
{
    copy[0] = '\0';
    if (!path.empty() && path.size() < PATH_MAX) {
        std::memcpy(copy + 1, path.data() + 1, path.size());  // the rest and its NUL
        copy[0] = path[0];  // the text counts only once it is complete
    }
}

// An interrupted run removes its temporary files, then ends by the signal.
void remove_on_signal(int signal)
{
    if (signal_control_path[0] != '\0')
        ::unlink(signal_control_path);
    if (signal_group_path[0] != '\0')
        ::unlink(signal_group_path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void close_descriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void remove_temporary_control_file()
{
    remember_for_signals(signal_control_path, {});
    close_descriptor(temporary.control_fd);
    if (!temporary.control_path.empty())
        ::unlink(temporary.control_path.c_str());
    temporary.control_path.clear();
}

void remove_converted_documents()
{
    for (const std::string& path : temporary.converted)
        ::unlink(path.c_str());
    temporary.converted.clear();
}

void clean_up_at_exit()
{
    remove_temporary_control_file();
    remove_converted_documents();
    release_group_file(false);
}

int hundredths_of_day_now()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local {};
    ::localtime_r(&now.tv_sec, &local);
    return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 + static_cast<int>(now.tv_nsec / 10000000);
}

// Creates the temporary control file exclusively: a second run in the same
// hundredth of a second takes the next hundredth's name instead. It lies in
// a directory other users may share, and only the sender reads it (the
// manager gets it as a descriptor).
void create_temporary_control_file(const SendContext& context)
{
    constexpr int HUNDREDTHS_PER_DAY = 24 * 60 * 60 * 100;
    int stamp = hundredths_of_day_now();
    for (int attempt = 0; attempt < 6000; ++attempt) {
        std::string path = temporary_file_name(context.cas_directory, (stamp + attempt) % HUNDREDTHS_PER_DAY);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            temporary.control_path = path;
            temporary.control_fd = fd;
            remember_for_signals(signal_control_path, path);
            return;
        }
        if (errno != EEXIST || attempt == 5999)
            fatal_error("Failed to create temporary file '%s'", path.c_str());
    }
}

// Writes all bytes at the offset; 0 or the error number of the failed write
// (ENOSPC when the disk took fewer bytes without saying why).
int write_at(int fd, const std::uint8_t* bytes, std::size_t count, off_t offset)
{
    while (count > 0) {
        ssize_t written = ::pwrite(fd, bytes, count, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += written;
    }
    return 0;
}

[[noreturn]] void disk_write_failed(int error)
{
    std::string path = temporary.control_path;
    remove_temporary_control_file();
    fatal_error("Disk write failed on '%s' err: %d", path.c_str(), error);
}

// The text layout asked for on the command line, for the DCX converter: a
// converted text file is pages already, so the layout must go into them.
std::vector<std::string> text_layout_options(const RecordLayout& layout)
{
    std::vector<std::string> options;
    if (layout.wide)
        options.push_back("-w");
    if (layout.page_inches > 0) {
        std::string length = std::to_string(layout.page_inches);
        if (layout.page_eighths > 0)
            length += "+" + std::to_string(layout.page_eighths);
        options.insert(options.end(), { "-l", length });
    }
    return options;
}

// The record of each document, converted first where the run asks for it.
std::vector<FileTransferRecord> document_records(const SendContext& context)
{
    std::vector<FileTransferRecord> records;
    if (context.cover_only)
        return records;
    for (const std::string& document : context.documents) {
        std::string path = document;
        if (context.conversion == Conversion::dcx_converter) {
            auto converted =
                convert_to_dcx(dcx_converter_path(), document, context.cas_directory, text_layout_options(context.layout));
            if (!converted)
                fatal_error("DCX convert error on file %s", document.c_str());
            path = *converted;
            temporary.converted.push_back(path);
        } else if (context.conversion == Conversion::command_template) {
            auto converted = convert_with_template(context.command_template, document, context.cas_directory);
            if (!converted)
                fatal_error("Convert error on file %s", document.c_str());
            path = *converted;
            temporary.converted.push_back(path);
        }
        // A cut path would name another file, or none.
        if (path.size() > PATH_FIELD_LENGTH)
            fatal_error("Path too long for the control file (79 characters at most) '%s'", path.c_str());
        records.push_back(document_record(path, context.layout));
    }
    return records;
}

void write_control_file(const std::vector<std::uint8_t>& bytes)
{
    // The header goes last, so that it only ever describes what is written.
    int error = write_at(temporary.control_fd, bytes.data() + CONTROL_HEADER_SIZE, bytes.size() - CONTROL_HEADER_SIZE,
                         CONTROL_HEADER_SIZE);
    if (error == 0)
        error = write_at(temporary.control_fd, bytes.data(), CONTROL_HEADER_SIZE, 0);
    if (error != 0)
        disk_write_failed(error);
}

} // namespace

std::string temporary_file_name(const std::string& directory, int hundredths_of_day)
{
    int seconds = hundredths_of_day / 100;
    char name[32];
    std::snprintf(name, sizeof name, "%02d%02d%02d%02d.FCF", seconds / 3600, seconds / 60 % 60, seconds % 60,
                  hundredths_of_day % 100);
    return directory + name;
}

std::vector<std::uint8_t> control_file_bytes(ControlFileHeader header, const std::optional<CoverText>& cover,
                                             const std::vector<FileTransferRecord>& records)
{
    if (cover)
        header.cover_page = 1;
    std::string cover_bytes = cover ? cover_text_bytes(*cover) : std::string();
    return ControlFile::build(header, cover_bytes, records).take_bytes();
}

std::string report_line(int level, CasResult submitted, const std::string& phone_number, const std::string& addressee)
{
    std::string outcome = submitted.ok() ? "OK" : cas_error_text(submitted.code());
    // The number the report shows: the event handle, or the negated code.
    int result = submitted.ok() ? submitted.value() : cas_failure(submitted.code());
    char line[256];
    switch (level) {
    case 1:
        std::snprintf(line, sizeof line, "KSSend: Submit to %s @ %s. %s\n", addressee.c_str(), phone_number.c_str(),
                      outcome.c_str());
        break;
    case 2:
        std::snprintf(line, sizeof line, "%d,%s,%s\n", result, phone_number.c_str(), addressee.c_str());
        break;
    case 3:
        std::snprintf(line, sizeof line, "%d,\"%s\",\"%s\"\n", result, phone_number.c_str(), addressee.c_str());
        break;
    case 4:
        std::snprintf(line, sizeof line, "%05d%-46.46s%-31.31s\n", result, phone_number.c_str(), addressee.c_str());
        break;
    default:
        return {};
    }
    return line;
}

int submit_task(SendContext& context)
{
    ControlFileHeader& header = context.header;
    if (header.sender.empty())
        header.sender = context.default_sender;
    if (context.documents.empty()) {
        error_message("No files to send!");
        return -1;
    }
    if (context.cover_only)
        load_cover_text(context, context.documents.front());
    header.tag = SEND_TAG;
    header.delete_files = context.delete_files;

    create_temporary_control_file(context);
    std::vector<FileTransferRecord> records = document_records(context);
    if (context.cover)
        header.cover_page = 1;
    ControlFileHeader written = header;
    if (!context.user_id.empty())
        written.event_time = minute_later(written.event_time);
    write_control_file(control_file_bytes(written, context.cover, records));
    close_descriptor(temporary.control_fd);

    // The manager stores the user-defined ID in its queued copy as it queues
    // the task: this program never writes into the queue.
    CasResult result = cas_submit_task(temporary.control_path, context.user_id);
    // The manager has its own copy now (or refused it): ours is done with.
    remove_temporary_control_file();
    if (result.ok())
        temporary.converted.clear();  // queued: they are the manager's to send
    else
        remove_converted_documents();

    if (!result.ok() && context.verbose == 0)
        error_message("%s", cas_error_text(result.code()).c_str());
    if (context.verbose > 0)
        std::fputs(report_line(context.verbose, result, header.phone_number, header.addressee).c_str(), stdout);
    return result.ok() ? 0 : -1;
}

void register_cleanup()
{
    at_exit_cleanup(clean_up_at_exit);
    for (int signal : { SIGINT, SIGTERM, SIGHUP }) {
        struct sigaction current {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            std::signal(signal, remove_on_signal);
    }
}

void hold_group_file(const std::string& path, int fd)
{
    temporary.group_path = path;
    temporary.group_fd = fd;
    remember_for_signals(signal_group_path, path);
}

void release_group_file(bool keep)
{
    remember_for_signals(signal_group_path, {});
    close_descriptor(temporary.group_fd);
    if (!keep && !temporary.group_path.empty())
        ::unlink(temporary.group_path.c_str());
    temporary.group_path.clear();
}

void add_document_or_fail(SendContext& context, const std::string& argument)
{
    DocumentResult result = add_document(context.documents, argument);
    if (result.error == DocumentError::open_failed)
        fatal_error("Failed to open file '%s'", result.name.c_str());
    if (result.error == DocumentError::path_too_long)
        fatal_error("Memory allocation error");
}

void load_cover_text(SendContext& context, const std::string& name)
{
    std::string path = find_file(name);
    if (path.empty())
        fatal_error("File not found '%s'", name.c_str());
    auto cover = read_cover_text(path);
    if (!cover)
        fatal_error("Failed to open file '%s'", path.c_str());
    if (cover->truncated)
        std::fputs("\aWarning: cover sheet too big. Truncated at 36 lines\n", stdout);
    context.cover = std::move(cover);
}
