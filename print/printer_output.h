// Where KSPRINT's pages go: "PRN" is the CUPS default destination (one raw
// job per page), LPT1 to LPT3 the USB printer devices, any other name a file
// or device path, kept exactly as typed.
#pragma once

#include "pcl_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// True for "PRN" in any case: the CUPS default destination.
bool is_default_printer(const std::string& target);

// The path a target name opens: "/dev/usb/lp0" for LPT1 and so on, the name
// itself otherwise (empty for PRN, which is not a path).
std::string target_path(const std::string& target);

// Removes the target when it names a regular file; a device, FIFO or the
// CUPS destination is never touched.
void remove_output_target(const std::string& target);

// The open output of one printed page: buffered, written through to the
// file, device or CUPS job, with the Retry/Fail/Quit prompt on errors.
class PrinterOutput final : public PageOutput {
public:
    explicit PrinterOutput(std::string target);
    ~PrinterOutput();
    PrinterOutput(const PrinterOutput&) = delete;
    PrinterOutput& operator=(const PrinterOutput&) = delete;

    enum class OpenResult { opened, open_failed, raw_mode_failed };
    // Opens for appending (a new raw job for PRN); a terminal device is put
    // into raw mode so that every byte reaches the printer unaltered.
    OpenResult open();
    void close();
    // True when the printer refused the finished job or the device reported
    // an error on closing. (A write the user fails ends the program at once.)
    bool write_failed() const { return m_write_failed; }
    // How the page ended early: ESC (the printer got its cancel sequence and
    // a file target is gone) or Quit at the device error prompt (the page is
    // dropped as it stands); nothing more is written either way.
    enum class Stop { none, cancelled, quit };
    Stop stop() const { return m_stop; }
    bool stopped() const override { return m_stop != Stop::none; }
    const std::string& target() const { return m_target; }

    using PageOutput::write;
    void write(const std::uint8_t* bytes, std::size_t count) override;
    void show_progress(int figure) override;
    void check_cancel() override;

private:
    void flush();
    bool deliver(std::size_t& done, int& error);

    std::string m_target;
    int m_fd = -1;
    bool m_cups_job = false;
    std::string m_cups_destination;
    bool m_write_failed = false;
    Stop m_stop = Stop::none;
    std::vector<std::uint8_t> m_buffer;
    int m_lines_since_key_check = 0;
    int m_shown_figure = -1;
    char m_figure_text[16] {};
    int m_figure_length = 0;
};

// What the user answered at the device error prompt.
enum class DeviceErrorAnswer { retry, fail, quit };
// "(R)etry, (F)ail, or (Q)uit?" on the terminal. Without a terminal the
// answer is Fail.
DeviceErrorAnswer critical_error_handler(int error);
