/*
 * Carries one printed page's bytes to their destination: the default CUPS destination as a raw
 * job, a USB printer device, or any other path opened for appending. Bytes collect in a buffer
 * that flush hands to deliver, which resends only what has not yet gone through each time the user
 * answers Retry at the device error prompt. Quit and ESC set the stop state, after which writes,
 * progress and key checks do nothing. close sends what is buffered and finishes the job unless the
 * user quit, and a second call finds no job, descriptor or buffer left.
 */
#include "printer_output.h"

#include "console.h"
#include "frame.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// write flushes before the buffer would pass this size; a single larger write still goes in whole.
constexpr std::size_t OUTPUT_BUFFER_BYTES = 64 * 1024;
// Keys are looked at every few fax lines: often enough that ESC acts at once,
// seldom enough that a terminal round trip per line does not slow printing.
constexpr int LINES_PER_KEY_CHECK = 16;

// LPT1 to LPT3 in any case give 0 to 2; for example lpt2 gives 1, which target_path turns into
// /dev/usb/lp1.
int usb_printer_number(const std::string& target)
{
    if (target.size() == 4 && ::strncasecmp(target.c_str(), "LPT", 3) == 0 && target[3] >= '1' && target[3] <= '3')
        return target[3] - '1';
    return -1;
}

bool set_terminal_raw(int fd)
{
    termios settings {};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

} // namespace

bool is_default_printer(const std::string& target)
{
    return ::strcasecmp(target.c_str(), "PRN") == 0;
}

std::string target_path(const std::string& target)
{
    if (is_default_printer(target))
        return {};
    int usb = usb_printer_number(target);
    if (usb >= 0)
        return "/dev/usb/lp" + std::to_string(usb);
    return target;
}

void remove_output_target(const std::string& target)
{
    std::string path = target_path(target);
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    ::unlink(path.c_str());
}

// The error is shown in both hex and decimal. A failed key read (negative) counts as Fail, and any
// key other than F or Q counts as Retry. stdout is flushed first so pending progress text comes
// out before the prompt.
DeviceErrorAnswer critical_error_handler(int error)
{
    if (!console_available())
        return DeviceErrorAnswer::fail;
    std::fflush(stdout);
    char text[160];
    std::snprintf(text, sizeof text,
                  "\n\rDevice error code: %x\n\rDOS error code:    %d\n\r(R)etry, (F)ail, or (Q)uit? ", error, error);
    console_write(text);
    int key = console_wait_key();
    console_write("\n\r");
    if (key == 'q' || key == 'Q')
        return DeviceErrorAnswer::quit;
    if (key == 'f' || key == 'F' || key < 0)
        return DeviceErrorAnswer::fail;
    return DeviceErrorAnswer::retry;
}

PrinterOutput::PrinterOutput(std::string target)
    : m_target(std::move(target))
{
    m_buffer.reserve(OUTPUT_BUFFER_BYTES);
}

PrinterOutput::~PrinterOutput()
{
    close();
}

PrinterOutput::OpenResult PrinterOutput::open()
{
    if (is_default_printer(m_target)) {
        const char* destination = cupsGetDefault();
        if (destination == nullptr)
            return OpenResult::open_failed;
        m_cups_destination = destination;
        int job = cupsCreateJob(CUPS_HTTP_DEFAULT, destination, "KSPrint fax page", 0, nullptr);
        if (job == 0)
            return OpenResult::open_failed;
        // If the document cannot be started, the job just created is cancelled so no empty job
        // remains.
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, destination, job, "fax page", CUPS_FORMAT_RAW, 1)
            != HTTP_STATUS_CONTINUE) {
            cupsCancelJob2(CUPS_HTTP_DEFAULT, destination, job, 0);
            return OpenResult::open_failed;
        }
        m_cups_job = true;
        return OpenResult::opened;
    }

    // A USB printer that is not there is an open failure, never a new file.
    int create = usb_printer_number(m_target) >= 0 ? 0 : O_CREAT;
    std::string path = target_path(m_target);
    // O_APPEND makes a file target gather successive pages one after another.
    m_fd = ::open(path.c_str(), O_WRONLY | create | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (m_fd < 0)
        return OpenResult::open_failed;
    // On a raw mode failure the descriptor stays open; close releases it.
    if (::isatty(m_fd) && !set_terminal_raw(m_fd))
        return OpenResult::raw_mode_failed;
    return OpenResult::opened;
}

void PrinterOutput::close()
{
    if (m_stop != Stop::quit)
        flush();
    if (m_stop == Stop::quit) {
        // Quit leaves the job unfinished, as the program ends at once.
        m_buffer.clear();
        m_cups_job = false;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (m_cups_job) {
        m_cups_job = false;
        // Status codes above the last successful IPP status mean the destination refused the job.
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, m_cups_destination.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            m_write_failed = true;
    }
    if (m_fd >= 0) {
        // An interrupted close is not counted as a failure.
        if (::close(m_fd) != 0 && errno != EINTR)
            m_write_failed = true;
        m_fd = -1;
    }
}

void PrinterOutput::write(const std::uint8_t* bytes, std::size_t count)
{
    if (stopped())
        return;
    if (m_buffer.size() + count > OUTPUT_BUFFER_BYTES)
        flush();
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
}

// Writes the buffer from `done` on; `done` keeps what went through, so that
// a retry sends only the rest.
bool PrinterOutput::deliver(std::size_t& done, int& error)
{
    if (m_cups_job) {
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(m_buffer.data() + done),
                                 m_buffer.size() - done)
            != HTTP_STATUS_CONTINUE) {
            error = EIO;
            return false;
        }
        done = m_buffer.size();
        return true;
    }
    while (done < m_buffer.size()) {
        ssize_t written = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is reported as EIO rather than looped on forever.
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void PrinterOutput::flush()
{
    // With no descriptor and no job the bytes have nowhere to go, so they are dropped.
    if (m_buffer.empty() || (m_fd < 0 && !m_cups_job)) {
        m_buffer.clear();
        return;
    }
    int error = 0;
    std::size_t done = 0;
    while (!deliver(done, error)) {
        // Failing the write fails the page: a fax that did not reach the
        // printer must not count as printed (and then be deleted or moved).
        DeviceErrorAnswer answer = critical_error_handler(error);
        if (answer == DeviceErrorAnswer::fail)
            fatal_error("Failed to write to '%s'", m_target.c_str());
        if (answer == DeviceErrorAnswer::quit) {
            m_stop = Stop::quit;
            break;
        }
    }
    m_buffer.clear();
}

void PrinterOutput::show_progress(int figure)
{
    if (stopped())
        return;
    if (figure != m_shown_figure) {
        m_shown_figure = figure;
        // Four characters of figure followed by four backspaces put the cursor back, so the next
        // figure overwrites it in place; for example 7 shows as two spaces, 7 and %. The text is
        // formatted again only when the figure changes.
        m_figure_length = std::snprintf(m_figure_text, sizeof m_figure_text, "%3d%%\b\b\b\b", figure);
    }
    std::fwrite(m_figure_text, 1, static_cast<std::size_t>(m_figure_length), stdout);
}

void PrinterOutput::check_cancel()
{
    if (stopped() || ++m_lines_since_key_check < LINES_PER_KEY_CHECK)
        return;
    m_lines_since_key_check = 0;
    // A waiting key other than ESC is read and discarded.
    if (!console_key_waiting(0) || console_wait_key() != KEY_ESC)
        return;
    // The cancel sequence goes out before the stop state is set, because write drops bytes once
    // stopped; close then flushes it. If that flush ended in Quit, the quit state stands and the
    // file is kept.
    write(reinterpret_cast<const std::uint8_t*>(PCL_CANCEL), std::strlen(PCL_CANCEL));
    close();
    if (m_stop == Stop::quit)
        return;
    remove_output_target(m_target);
    std::fputs("  << Cancelled! >>", stdout);
    std::fflush(stdout);
    m_stop = Stop::cancelled;
}
