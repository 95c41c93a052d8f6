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

// Prints (or in info mode describes) one page of the open image; the input
// is at the page's header.
void print_page(FaxImage& image, int page_index, bool info_mode);

// "%2d:%02d:%02d" of a number of seconds.
std::string hours_minutes_seconds(long seconds);

// Closes the input file now (and keeps the exit clean-up from closing it again).
void close_input(FaxImage& image);
void open_input(FaxImage& image, int fd);

[[noreturn]] void auto_print();
