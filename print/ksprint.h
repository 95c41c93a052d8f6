// KSPRINT's settings block and the steps shared by file printing and
// automatic printing.
#pragma once

#include "fax_image.h"
#include "pcl_writer.h"

#include <array>
#include <optional>
#include <string>

enum class AfterPrint { none, remove, save };

constexpr int OUTPUT_BOARDS = 8;
constexpr int WATCHED_BOARDS = 4;

struct PrintSettings {
    PrintOptions print;
    bool auto_mode = false;
    bool info_mode = false;
    bool exit_after_pass = false;
    int first_page = 0;  // 0-based
    int last_page = 0;   // 1-based; 0: the file's last page
    AfterPrint after_print = AfterPrint::none;
    std::array<std::optional<std::string>, OUTPUT_BOARDS> output_targets;
    std::array<std::optional<std::string>, OUTPUT_BOARDS> save_directories;  // end in "/"
    std::array<bool, WATCHED_BOARDS> watched_boards {};
    std::optional<std::string> log_name;
    int current_board = 0;  // index 0 to 7
    long total_print_time = 0;
    int open_input = -1;    // closed on every way out
};

PrintSettings& settings();

// Why printing ended before its end, each with the exit code KSPRINT ends
// with: ESC pressed (252), Quit at the device error prompt (250), a printer
// device that could not be set up (251).
enum class PrintStop { none, cancelled, quit, setup_failed };
int stop_exit_code(PrintStop stop);

// Prints (or in info mode describes) one page of the open image; the input
// is at the page's header. Anything but none: nothing more may be printed.
PrintStop print_page(FaxImage& image, int page_index, bool info_mode);

// "%2d:%02d:%02d" of a number of seconds.
std::string hours_minutes_seconds(long seconds);

// Closes the input file now (and keeps the exit clean-up from closing it again).
void close_input(FaxImage& image);
void open_input(FaxImage& image, int fd);

// Watches the receive queues and prints what arrives until ESC (or after one
// pass with -e); the exit code.
int auto_print();
