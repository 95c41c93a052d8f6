// KSPRINT: prints PCX and DCX fax images on a LaserJet-compatible printer,
// named files or, with -a, faxes as they arrive on the boards.
#include "ksprint.h"

#include "frame.h"
#include "printable.h"
#include "printer_output.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Help text, one entry per line, handed to the frame through KSPRINT below.
constexpr const char* HELP_LINES[] = {
    "Prints a (fax) PCX or DCX file to an HP laser printer (or compatible)",
    "Prints incoming faxes with option to delete or save file after printing",
    "",
    "Usage:",
    "",
    "   KSPRINT file file ... [options]",
    "   KSPRINT -a [options]       -- auto print incoming faxes",
    "   KSPRINT ?                  -- display this help screen",
    "",
    "Options:",
    "   -i             display page info. Don't print",
    "   -f n           first page = 'n' (default is page 1)",
    "   -l n           last page = 'n' (default is last page)",
    "   -o device      send output to 'device' (default is PRN)",
    "   -o filename    send output to 'filename'",
    "   -n             do NOT scale",
    "   -q             quiet (no copyright display)",
    "   -p dla         printer options. d=duplex, l=legal, a=A4 size",
    "   -a             auto print mode",
    "   ( The following options are only for use with AUTOMATIC mode )",
    "   -b Boards      select fax boards for auto print",
    "                  e.g. -b 1234 uses 4 boards",
    "   -g filename    loG results in filename.",
    "   -x             delete faxes after printing",
    "   -m Dirname     save faxes after printing to Dirname",
    "   -m:n Dirname   save faxes from board n to dirname",
    "   -o:n DevName   send output for board n to DevName",
    "   -e             exit to DOS when all files printed",
};

const ToolInfo KSPRINT { "KSPrint", HelpForm::paged, nullptr, HELP_LINES };

// The single settings object for the run, shared with the automatic printing code through
// settings().
PrintSettings print_settings;

// Longest accepted path, one less than PATH_MAX.
constexpr std::size_t MAX_PATH_LENGTH = PATH_MAX - 1;

// Registered in main, so that a fax file recorded by open_input and not yet closed by close_input
// is closed at exit.
void close_input_at_exit()
{
    if (print_settings.open_input >= 0)
        ::close(print_settings.open_input);
    print_settings.open_input = -1;
}

// A page number of -f or -l: digits only, at least `minimum`.
int page_number(const std::string& option, int minimum)
{
    // At most five digits, so stoi cannot overflow. -f requires at least 1, while -l accepts 0,
    // which print_file reads as the last page.
    std::string value = option_value(option);
    bool digits = !value.empty() && value.size() <= 5;
    for (char c : value)
        digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits || std::stoi(value) < minimum)
        fatal_error("Invalid page number [-%s]", option.c_str());
    return std::stoi(value);
}

void apply_printer_letters(const std::string& option)
{
    // Letters combine and ignore case: "-p dL" turns on both duplex and legal.
    std::string letters = option_value(option);
    if (letters.empty())
        fatal_error("Printer option required after -p option");
    for (char letter : letters) {
        switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'd':
            print_settings.print.duplex = true;
            break;
        case 'l':
            print_settings.print.legal = true;
            break;
        case 'a':
            print_settings.print.a4 = true;
            break;
        default:
            fatal_error("Invalid printer option '%c' (must be d, l or a)", letter);
        }
    }
}

void apply_watched_boards(const std::string& option)
{
    // Each digit 1 to 4 adds a board, so "-b 13" watches boards 1 and 3. Boards are only ever
    // added, never removed.
    for (char digit : option_value(option)) {
        if (digit < '1' || digit > '4')
            fatal_error("Invalid board specified (must be 1,2,3,4)");
        print_settings.watched_boards[static_cast<std::size_t>(digit - '1')] = true;
    }
}

std::string full_path(const std::string& name)
{
    std::error_code error;
    // Relative names are resolved against the working directory and normalized. An empty name or a
    // filesystem error gives an empty string, which callers reject.
    std::filesystem::path path = std::filesystem::absolute(name, error);
    if (error || name.empty())
        return {};
    return path.lexically_normal().string();
}

// -o, -o:n, -m and -m:n: the board's entry and every entry still unset.
void apply_board_name(const std::string& option, std::array<std::optional<std::string>, OUTPUT_BOARDS>& entries,
                      const char* missing_message)
{
    // Order matters here. The first name given fills every board that is still unset, and later
    // names change only their own board. With "-o:2 LPT2 -o OUT", LPT2 first goes to every board,
    // then OUT replaces board 1 only.
    std::string value = option_value(option);
    if (value.empty())
        fatal_error("%s", missing_message);
    int board = 0;
    // ":n" selects board n, counted from 1; the rest of the value is the name.
    if (value[0] == ':') {
        if (value.size() < 2 || value[1] < '1' || value[1] > '8')
            fatal_error("Invalid board specified (must be 1,2,3,4)");
        board = value[1] - '1';
        value.erase(0, 2);
        if (value.empty())
            fatal_error("%s", missing_message);
    }
    if (option_letter(option) == 'm') {
        std::string directory = full_path(value);
        // The directory must leave 13 characters for the file name saved into it. A trailing '/'
        // is added so names can be appended directly.
        if (directory.empty() || directory.size() > MAX_PATH_LENGTH - 13)
            fatal_error("Invalid directory name: %s", value.c_str());
        if (directory.back() != '/')
            directory += '/';
        value = directory;
        // -m turns saving on; when -x is also given, whichever of the two comes later wins.
        print_settings.after_print = AfterPrint::save;
    }
    entries[static_cast<std::size_t>(board)] = value;
    for (auto& entry : entries)
        if (!entry)
            entry = value;
}

void apply_options(const ArgList& args)
{
    PrintSettings& s = print_settings;
    // Options are applied in the order given.
    for (const std::string& option : args.options) {
        switch (option_letter(option)) {
        case '?':
            show_help();
        case 'i':
            s.info_mode = true;
            break;
        case 'f':
            // Stored 0-based, so "-f 3" gives first_page 2.
            s.first_page = page_number(option, 1) - 1;
            break;
        case 'l':
            // Kept 1-based, since it serves as the exclusive end of the page loop.
            s.last_page = page_number(option, 0);
            break;
        case 'o':
            apply_board_name(option, s.output_targets, "Device or file name required after -o option");
            break;
        case 'n':
            s.print.scale = false;
            break;
        case 'q':
            option_quiet();
            break;
        case 'p':
            apply_printer_letters(option);
            break;
        case 'a':
            s.auto_mode = true;
            break;
        case 'b':
            apply_watched_boards(option);
            break;
        case 'g':
            if (option_value(option).empty())
                fatal_error("File name required after -g option");
            s.log_name = option_value(option);
            break;
        case 'x':
            s.after_print = AfterPrint::remove;
            break;
        case 'm':
            apply_board_name(option, s.save_directories, "Directory name required after -m option");
            break;
        case 'e':
            s.exit_after_pass = true;
            break;
        default:
            unknown_option(option);
        }
    }
}

std::string upper_case(std::string text)
{
    // Used for the displayed name only; the file is opened under its own case.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Opens a named file for reading; directories are not fax files.
int open_fax_file(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The output file is emptied before each file is printed: it must not be
// one of the faxes to print.
void refuse_output_onto_input(const std::vector<std::string>& arguments)
{
    // Info mode writes nothing, so the output cannot clash with an input.
    if (print_settings.info_mode)
        return;
    struct stat output {};
    // Only checked when board 1's output is an existing regular file. Device and inode are
    // compared, so another name or a link to the same file is also caught.
    if (::stat(target_path(*print_settings.output_targets[0]).c_str(), &output) != 0 || !S_ISREG(output.st_mode))
        return;
    for (const std::string& argument : arguments) {
        struct stat input {};
        if (::stat(argument.c_str(), &input) == 0 && input.st_dev == output.st_dev && input.st_ino == output.st_ino)
            fatal_error("Can't print '%s' onto itself.", full_path(argument).c_str());
    }
}

PrintStop print_file(const std::string& argument, bool whole_file)
{
    PrintSettings& s = print_settings;
    std::string path = full_path(argument);
    // An invalid or overlong path, an unopenable file or a bad DCX table ends the program through
    // fatal_error.
    if (path.empty() || path.size() > MAX_PATH_LENGTH)
        fatal_error("Invalid file: %s", printable_text(argument).c_str());
    int fd = open_fax_file(path);
    if (fd < 0)
        fatal_error("Can't open file '%s'.", printable_text(path).c_str());
    FaxImage image;
    open_input(image, fd);
    if (fax_image_kind(image, path) != 0)
        fatal_error("Bad DCX file");

    // With several files, each is printed whole and -f/-l are ignored. With one 5-page file, "-f 2
    // -l 3" gives first 1 and last 3, so pages 2 and 3 are printed.
    int first = whole_file ? 0 : s.first_page;
    int last = whole_file ? 0 : s.last_page;
    // A last page of 0 (unset or "-l 0") or one past the end means the file's last page.
    if (last == 0 || last > image.pages_in_file)
        last = image.pages_in_file;

    if (s.info_mode) {
        std::printf("\nFile: %s\n", printable_text(upper_case(path)).c_str());
    } else {
        remove_output_target(*s.output_targets[0]);
        std::printf("\nPrinting %s. Press ESC to cancel\n", printable_text(upper_case(path)).c_str());
    }
    for (int page = first; page < last; ++page) {
        std::time_t started = std::time(nullptr);
        seek_to_page(image, page);
        if (PrintStop stop = print_page(image, page, s.info_mode); stop != PrintStop::none)
            return stop;
        if (!s.info_mode) {
            long elapsed = static_cast<long>(std::time(nullptr) - started);
            std::printf(" Complete (%ld seconds)\n", elapsed);
            // Summed over all files for the final total printed by main.
            s.total_print_time += elapsed;
        }
    }
    close_input(image);
    return PrintStop::none;
}

} // namespace

PrintSettings& settings()
{
    return print_settings;
}

void open_input(FaxImage& image, int fd)
{
    // Recorded so the exit cleanup can close it if the run ends early.
    image.input = fd;
    print_settings.open_input = fd;
}

void close_input(FaxImage& image)
{
    if (image.input >= 0)
        ::close(image.input);
    // Cleared only when it records this image's descriptor, so a different file still registered
    // stays registered.
    if (print_settings.open_input == image.input)
        print_settings.open_input = -1;
    image.input = -1;
}

std::string hours_minutes_seconds(long seconds)
{
    char text[32];
    // Hours, minutes and seconds: 3725 seconds gives " 1:02:05".
    std::snprintf(text, sizeof text, "%2ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

int stop_exit_code(PrintStop stop)
{
    // Turns a stop into the process exit status returned by main or auto_print; none gives 0.
    switch (stop) {
    case PrintStop::none:
        return 0;
    case PrintStop::cancelled:
        return 252;
    case PrintStop::quit:
        return 250;
    case PrintStop::setup_failed:
        return 251;
    }
    return 0;
}

PrintStop print_page(FaxImage& image, int page_index, bool info_mode)
{
    // Needs the input at the page's header, where seek_to_page leaves it; a short header is fatal.
    if (!read_page_header(image))
        fatal_error("Bad PCX file structure");
    describe_page(image, page_index);
    if (info_mode) {
        std::fputs("\n", stdout);
        return PrintStop::none;
    }
    PrintSettings& s = print_settings;
    // current_board picks the output name, and poll_board sets it for each board in automatic
    // mode.
    const std::string& target = *s.output_targets[static_cast<std::size_t>(s.current_board)];
    // Taken before the output is opened, because it leaves the input at the start of the page data
    // for decode_page.
    std::int32_t length = page_data_length(image, page_index);

    PrinterOutput output(target);
    // The page is the ScanLineSink that decode_page feeds, and it writes through output.
    PrinterPage page(s.print, image.line_count, output);
    switch (output.open()) {
    case PrinterOutput::OpenResult::open_failed:
        fatal_error("Failed to open '%s'", target.c_str());
    case PrinterOutput::OpenResult::raw_mode_failed:
        std::fflush(stdout);
        std::fprintf(stderr, "\aError: Failed to initialize '%s': %04X", target.c_str(), 1);
        return PrintStop::setup_failed;
    case PrinterOutput::OpenResult::opened:
        break;
    }
    page.begin_printer_page();
    // Whether any data was read is passed on to end_printer_page.
    bool data_read = decode_page(image, length, page);
    page.end_printer_page(data_read);
    output.close();
    // Cancel and quit are reported before any write failure is considered.
    if (output.stop() == PrinterOutput::Stop::cancelled)
        return PrintStop::cancelled;
    if (output.stop() == PrinterOutput::Stop::quit)
        return PrintStop::quit;
    // A page that did not reach the printer must not count as printed: in
    // automatic printing it would otherwise be deleted or moved away.
    if (output.write_failed())
        fatal_error("Failed to write to '%s'", target.c_str());
    return PrintStop::none;
}

int main(int argc, char** argv)
{
    frame_init(KSPRINT);
    // Registered before any fax file is opened.
    at_exit_cleanup(close_input_at_exit);
    ArgList args = frame_arguments(argc, argv);
    apply_options(args);
    PrintSettings& s = print_settings;
    // Help is shown when neither files nor -a were given, or when help was asked for.
    if ((args.plain.empty() && !s.auto_mode) || help_requested(args))
        show_help();
    print_banner();
    // Boards with no -o name print to "PRN". This runs after the options, so any -o name has
    // already filled its boards.
    for (auto& target : s.output_targets)
        if (!target)
            target = "PRN";
    if (s.auto_mode)
        return auto_print();

    // Checked after the defaults are set, since the check needs board 1's output name.
    refuse_output_onto_input(args.plain);
    bool whole_files = args.plain.size() > 1;
    for (const std::string& argument : args.plain)
        if (PrintStop stop = print_file(argument, whole_files); stop != PrintStop::none)
            return stop_exit_code(stop);
    if (!s.info_mode)
        std::printf("Total print time = %s", hours_minutes_seconds(s.total_print_time).c_str());
    return 0;
}
