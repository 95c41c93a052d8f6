// Automatic printing: walk the receive queues of the watched boards, print
// every new fax file, then leave, delete or save it, with an optional log.
#include "ksprint.h"

#include "cas.h"
#include "console.h"
#include "control_file.h"
#include "frame.h"
#include "printable.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Queue numbers for the cas_* calls. Received events are found, read, opened and deleted in queue
// 1, and a deleted event's entry is also removed from queue 2.
constexpr std::uint8_t RECEIVE_QUEUE = 1;
constexpr std::uint8_t LOG_QUEUE = 2;
// Pause between passes over the boards, in milliseconds: the key wait timeout when there is a
// terminal, the sleep length when there is not.
constexpr int PASS_WAIT_MS = 100;

// Separator printed above and below the column headings when the log file is new.
const char* const LOG_RULE = "--- ---------- ------ - ---- -------------------- -------- -------- --------";

// Current local time from the reentrant localtime_r; if that call fails, the zero-initialized
// struct is returned.
std::tm local_now()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    return local;
}

// printf-style formatting into a 512-byte buffer, so longer results are cut to 511 characters.
std::string formatted(const char* format, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string today_text(const std::tm& now)
{
    // Month, day and two-digit year: for example tm_mon 0, tm_mday 5 and tm_year 124 give
    // "01/05/24".
    return formatted("%02d/%02d/%02d", now.tm_mon + 1, now.tm_mday, now.tm_year % 100);
}

std::string clock_text(const std::tm& now)
{
    return formatted("%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
}

// Appends one entry to the print log; a new log starts with its heading.
void write_log_line(const std::string& text)
{
    // Without -g there is no log name, and every log call does nothing.
    const auto& log_name = settings().log_name;
    if (!log_name)
        return;
    bool created = true;
    // O_EXCL makes creating the file and testing for it one step, so only the call that created
    // the file writes the heading. If the file already exists, it is reopened for appending
    // without O_EXCL.
    int fd = ::open(log_name->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(log_name->c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    // Any other open failure drops the entry silently, and printing goes on.
    if (fd < 0)
        return;
    // The stream takes over the descriptor, so fclose below closes it; only a failed fdopen needs
    // the explicit close.
    std::FILE* log = ::fdopen(fd, "a");
    if (log == nullptr) {
        ::close(fd);
        return;
    }
    if (created) {
        std::tm now = local_now();
        std::fprintf(log, "KSPRINT log initialized %s %s\n", today_text(now).c_str(), clock_text(now).c_str());
        std::fprintf(log, "%s\n", LOG_RULE);
        std::fputs("       Date      Time                               Date     Time   Duration\n", log);
        std::fputs("Bd#  Received  Received # pg      Remote ID       Printed  Printed  of Print\n", log);
        std::fprintf(log, "%s\n", LOG_RULE);
    }
    std::fprintf(log, "%s\n", text.c_str());
    std::fclose(log);
}

void log_printed_fax(const ControlFileHeader& header, int pages, long print_time)
{
    // The received date and time come from the DOS-packed fields of the control file header. The
    // printed date and time are taken now, after the last page.
    DosDate date = unpack_dos_date(header.event_date);
    DosTime time = unpack_dos_time(header.event_time);
    std::string received_date = formatted("%02d/%02d/%04d", date.month, date.day, date.year);
    std::string received_time = formatted("%d:%02d:%02d", time.hour, time.minute, time.second);
    std::tm now = local_now();
    // Field widths line up with the heading columns. The board number is shown 1-based, and the
    // station ID is made printable and cut to 20 characters.
    write_log_line(formatted(" %d  %-10.10s %-8.8s %4d %-20.20s %-8.8s %-8.8s %-8.8s", settings().current_board + 1,
                             received_date.c_str(), received_time.c_str(), pages, printable_text(header.station_id).c_str(),
                             today_text(now).c_str(), clock_text(now).c_str(),
                             hours_minutes_seconds(print_time).c_str()));
}

// A waiting key: ESC cancels, any other key is read and ignored.
PrintStop check_escape(int timeout_ms)
{
    // A key is read only when one is waiting within the timeout, so a timeout of 0 just polls. A
    // key other than ESC is consumed and ignored.
    if (!console_key_waiting(timeout_ms) || console_wait_key() != KEY_ESC)
        return PrintStop::none;
    std::fputs("\n<<Cancelled>>\n", stdout);
    std::fflush(stdout);
    return PrintStop::cancelled;
}

// Between passes: wait on the terminal (or simply wait without one) rather
// than poll the boards without pause.
PrintStop wait_between_passes()
{
    // Flushes progress output before blocking, so it stays visible while waiting.
    std::fflush(stdout);
    if (console_available())
        return check_escape(PASS_WAIT_MS);
    ::usleep(PASS_WAIT_MS * 1000);
    return PrintStop::none;
}

void save_received_fax(std::uint16_t handle, int record_index)
{
    // The current board's save directory. Every entry is set once any -m is given, and
    // AfterPrint::save is set only by -m.
    const std::string& directory = *settings().save_directories[static_cast<std::size_t>(settings().current_board)];
    std::tm now = local_now();
    std::string name;
    bool free_name = false;
    // Tries counter values 00 to 99 after the date and takes the first name that does not exist.
    // An lstat failure other than ENOENT counts the name as taken, and after 100 taken names the
    // fax is not moved.
    for (int n = 0; n <= 99 && !free_name; ++n) {
        name = directory + formatted("%02d%02d%02d%02d.DCX", now.tm_year, now.tm_mon + 1, now.tm_mday, n);
        struct stat status {};
        free_name = ::lstat(name.c_str(), &status) != 0 && errno == ENOENT;
    }
    if (!free_name) {
        write_log_line("Failed to create file. Not moved!");
        return;
    }
    // Record indexes are 0-based while the board's file numbers are 1-based, so record 0 is file
    // 1. Success needs both an ok call and a value of 0; otherwise the code is logged in hex.
    CasResult result = cas_move_received_file(handle, static_cast<std::uint16_t>(record_index + 1), name);
    if (result.ok() && result.value() == 0)
        write_log_line("    SAVED to " + name);
    else
        write_log_line(formatted("    FAILED (%04X) to save to %s", cas_value(result.code()), name.c_str()));
}

// Prints one received file; `printed` tells whether it was.
PrintStop print_received_fax(std::uint16_t handle, int record_index, const ControlFileHeader& header, bool& printed)
{
    printed = false;
    // A file that cannot be opened stays unprinted and is not counted, so it cannot cause its
    // event to be deleted.
    int fd = cas_open_file(handle, static_cast<std::uint16_t>(record_index + 1), RECEIVE_QUEUE).value();
    if (fd < 0)
        return PrintStop::none;
    FaxImage image;
    open_input(image, fd);
    // Received files are always read as DCX, from the start of the file.
    if (read_dcx_page_table(image) != 0) {
        std::fputs("bad dcx file read\n", stdout);
        close_input(image);
        return PrintStop::none;
    }
    long print_time = 0;
    std::printf("Printing fax from %s. Press ESC to cancel\n", header.station_id.c_str());
    // Every page is printed; -f and -l apply only to named files.
    for (int page = 0; page < image.pages_in_file; ++page) {
        std::time_t started = std::time(nullptr);
        seek_to_page(image, page);
        // On cancel or quit the fax is neither logged nor saved and stays unprinted, so the event
        // is not deleted.
        if (PrintStop stop = print_page(image, page, settings().info_mode); stop != PrintStop::none)
            return stop;
        long elapsed = static_cast<long>(std::time(nullptr) - started);
        std::printf(" Complete (%ld seconds)\n", elapsed);
        print_time += elapsed;
    }
    int pages = image.pages_in_file;
    close_input(image);
    std::printf("Total time = %s\n\n", hours_minutes_seconds(print_time).c_str());
    // Logged before saving, so the SAVED or FAILED line follows this fax's entry.
    log_printed_fax(header, pages, print_time);
    if (settings().after_print == AfterPrint::save)
        save_received_fax(handle, record_index);
    printed = true;
    return PrintStop::none;
}

void delete_printed_event(std::uint16_t handle)
{
    // The log queue entry is deleted only after the receive queue entry is gone, and the result of
    // that second delete is not checked.
    if (cas_delete_file(handle, 0, RECEIVE_QUEUE).value() != 0) {
        write_log_line("    FAILED to delete from fax board queue");
        return;
    }
    write_log_line("    DELETED from fax board queue");
    cas_delete_file(handle, 0, LOG_QUEUE);
}

PrintStop handle_received_event(std::uint16_t handle)
{
    std::optional<ControlFile> control_file = cas_read_control_file(handle, RECEIVE_QUEUE);
    if (!control_file)
        return PrintStop::none;
    ControlFileHeader header = control_file->header();
    // Event types above EVENT_RECEIVE are skipped.
    if (header.event_type > EVENT_RECEIVE)
        return PrintStop::none;
    int printed = 0;
    for (std::size_t index = 0; index < control_file->record_count(); ++index) {
        // Only records with status FILE_NEW are printed.
        if (control_file->record(index).file_status != FILE_NEW)
            continue;
        bool this_one = false;
        if (PrintStop stop = print_received_fax(handle, static_cast<int>(index), header, this_one); stop != PrintStop::none)
            return stop;
        printed += this_one ? 1 : 0;
    }
    // A file that ends before its last record is never deleted.
    if (control_file->record_count() < header.file_count)
        return PrintStop::none;
    // The event is deleted only with -x and only when at least one of its files was printed in
    // this call.
    if (printed > 0 && settings().after_print == AfterPrint::remove)
        delete_printed_event(handle);
    return PrintStop::none;
}

PrintStop poll_board(int board_index)
{
    select_board(static_cast<std::uint8_t>(0xCA + board_index + 1));
    // current_board selects this board's -o:n output in print_page and its -m:n directory when
    // saving.
    settings().current_board = board_index;
    // Walks the completed events of the receive queue; a negative handle ends the walk.
    int handle = cas_find_first(STATUS_COMPLETE, 0, RECEIVE_QUEUE).value();
    while (handle >= 0) {
        if (PrintStop stop = handle_received_event(static_cast<std::uint16_t>(handle)); stop != PrintStop::none)
            return stop;
        handle = cas_find_next(RECEIVE_QUEUE).value();
    }
    return PrintStop::none;
}

} // namespace

int auto_print()
{
    PrintSettings& s = settings();
    // Without -b, board 1 is watched.
    bool any_watched = false;
    for (bool watched : s.watched_boards)
        any_watched = any_watched || watched;
    if (!any_watched)
        s.watched_boards[0] = true;

    std::fflush(stdout);
    // stdout is flushed first so this stderr line keeps its place among the stdout output.
    std::fputs("Auto print of incoming faxes. Press ESC to cancel.\n", stderr);
    if (s.after_print == AfterPrint::remove)
        std::fputs("Faxes will be deleted after printing.\n", stdout);
    else if (s.after_print == AfterPrint::save)
        std::fputs("Faxes will be saved after printing.\n", stdout);

    for (;;) {
        for (int board = 0; board < WATCHED_BOARDS; ++board) {
            // An unwatched board slot is still used to check for ESC, polled without waiting.
            PrintStop stop = s.watched_boards[static_cast<std::size_t>(board)] ? poll_board(board) : check_escape(0);
            if (stop != PrintStop::none)
                return stop_exit_code(stop);
        }
        // With -e the program ends after one full pass over the boards.
        if (s.exit_after_pass)
            return 0;
        if (PrintStop stop = wait_between_passes(); stop != PrintStop::none)
            return stop_exit_code(stop);
    }
}
