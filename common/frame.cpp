/*
 * Keeps the running tool's description and the settings in file-scope state, and gives every tool
 * its command-line handling, banner, help pager and error exits. Without an earlier frame_init,
 * the banner shows "Kestro" and help prints no text. Options come either positionally, through
 * frame_arguments and then apply_common_option or the option_* helpers on each string, or from
 * anywhere on the line through anywhere_options and a callback. show_help exits with 255;
 * fatal_error and unknown_option exit with 250.
 */
#include "frame.h"

#include "cas.h"
#include "console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const ToolInfo* current_tool = nullptr;
FrameSettings settings;

constexpr const char* VERSION = "5.2";
constexpr const char* MORE_PROMPT = "[press a key for more]";

// "-" starts an option. "/" does too, as the DOS switch character, except in
// a word that is a path: one with a further "/" or one that names an
// existing file or directory ("/tmp/fax", "/home").
bool is_option_word(const char* word)
{
    if (word[0] == '-')
        return true;
    if (word[0] != '/')
        return false;
    // A second "/" makes the word a path. Otherwise it is an option only when stat finds nothing
    // by that name, so "/q" is an option unless /q exists.
    if (std::strchr(word + 1, '/') != nullptr)
        return false;
    struct stat info;
    return ::stat(word, &info) != 0;
}

void print_error_text(const char* format, va_list arguments)
{
    std::fputs("\n\aError: ", stdout);
    std::vfprintf(stdout, format, arguments);
    std::fputs("\n", stdout);
}

// The pager pauses only where a person can answer: both ends are terminals.
void pause_for_more()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return;
    std::fputs(MORE_PROMPT, stdout);
    std::fflush(stdout);
    console_wait_key();
    // One backspace per prompt character returns the cursor to where the prompt began, so the next
    // help line is written over it.
    std::string backspaces(std::char_traits<char>::length(MORE_PROMPT), '\b');
    console_write(backspaces);
}

} // namespace

int split_arguments(ArgList& args, int argc, const char* const* argv)
{
    args = {};
    int first = 0;
    for (int i = 1; i < argc; ++i) {
        if (is_option_word(argv[i])) {
            first = i;
            break;
        }
    }
    int plain_end = first != 0 ? first : argc;
    for (int i = 1; i < plain_end; ++i)
        args.plain.emplace_back(argv[i]);
    if (first == 0)
        return 0;
    // Each option word takes the next word as its value unless that word is itself an option. So
    // "tool a.tif -o out -q" gives plain {"a.tif"} and options {"oout", "q"}, and a plain word
    // after an option is always joined this way.
    for (int i = first; i < argc; ++i) {
        std::string option = argv[i] + (argv[i][0] != '\0' ? 1 : 0);
        if (i < argc - 1 && !is_option_word(argv[i + 1])) {
            option += argv[i + 1];
            ++i;
        }
        args.options.push_back(std::move(option));
    }
    return 0;
}

void frame_init(const ToolInfo& tool)
{
    current_tool = &tool;
}

FrameSettings& frame_settings()
{
    return settings;
}

void print_banner()
{
    // Quiet hides the banner unless the tool's banner ignores the flag; with no tool registered,
    // quiet always hides it.
    if (settings.quiet && (current_tool == nullptr || current_tool->banner_honours_quiet))
        return;
    // Flushing standard output first keeps text already written there ahead of the banner on a
    // shared terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "\n%s.exe - Kestro v%s\n\n", current_tool ? current_tool->display_name : "Kestro", VERSION);
    std::fflush(stderr);
}

void show_help()
{
    // Cleared so that the banner always comes before the help.
    settings.quiet = false;
    print_banner();
    if (current_tool != nullptr) {
        if (current_tool->help_form == HelpForm::whole) {
            std::puts(current_tool->help_text);
        } else {
            for (std::size_t i = 0; i < current_tool->help_lines.size(); ++i) {
                std::puts(current_tool->help_lines[i]);
                // There is one pause only, after the 21st line (index 20), and only when more
                // lines follow.
                if (i == 20 && i + 1 < current_tool->help_lines.size())
                    pause_for_more();
            }
        }
    }
    std::fflush(stdout);
    std::exit(255);
}

void fatal_error(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    print_error_text(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
    std::exit(250);
}

void error_message(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    print_error_text(format, arguments);
    va_end(arguments);
}

void at_exit_cleanup(void (*cleanup)())
{
    std::atexit(cleanup);
}

ArgList frame_arguments(int argc, const char* const* argv)
{
    ArgList args;
    if (split_arguments(args, argc, argv) != 0)
        fatal_error("Insufficient memory");
    return args;
}

char option_letter(const std::string& option)
{
    if (option.empty())
        return '\0';
    char letter = option[0];
    return (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
}

std::string option_value(const std::string& option)
{
    return option.size() > 1 ? option.substr(1) : std::string();
}

void unknown_option(const std::string& option)
{
    fatal_error("Unknown option (or wrong Kestro version) [-%c]", option.empty() ? ' ' : option[0]);
}

std::vector<std::string> anywhere_options(int argc, const char* const* argv,
                                          const std::function<bool(const DashOption&)>& option)
{
    std::vector<std::string> plain;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (options_done || word.size() < 2 || word[0] != '-') {
            plain.push_back(word);
            continue;
        }
        if (word == "--") {
            options_done = true;
            continue;
        }
        if (word == "--help")
            show_help();
        char letter = option_letter(word.substr(1));
        if (letter == '?' || letter == 'h')
            show_help();
        // Taking the next word advances the captured loop index, so that word is not read again as
        // plain or as an option; "-ofile" and "-o file" both yield "file".
        std::function<std::optional<std::string>()> value = [&]() -> std::optional<std::string> {
            if (word.size() > 2)
                return word.substr(2);
            if (i + 1 < argc)
                return std::string(argv[++i]);
            return std::nullopt;
        };
        // DashOption holds references to word and value, so they are valid only during this call.
        if (!option(DashOption { letter, word, value }))
            unknown_option(word.substr(1));
    }
    if (!plain.empty() && !plain[0].empty() && plain[0][0] == '?')
        show_help();
    return plain;
}

void apply_common_option(const std::string& option)
{
    switch (option_letter(option)) {
    case '?':
        show_help();
    case 'o':
        option_output(option);
        break;
    case 'q':
        option_quiet();
        break;
    case 'b':
        option_board(option);
        break;
    default:
        unknown_option(option);
    }
}

void option_output(const std::string& option)
{
    std::string name = option_value(option);
    if (name.empty())
        fatal_error("File name required after -o option");
    // The file is created or truncated. Flushing first sends text still buffered for the old
    // standard output there before descriptor 1 is replaced, and the extra descriptor is closed
    // once duplicated.
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        fatal_error("Failed to open '%s'", name.c_str());
    std::fflush(stdout);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
}

void option_quiet()
{
    settings.quiet = true;
}

void option_board(const std::string& option)
{
    // For "b3" the value "3" gives board 3 and multiplex 0xCA + 3 = 0xCD; a missing or non-numeric
    // value gives 0 and so multiplex 0.
    long board = leading_number(option_value(option));
    settings.board_number = static_cast<int>(board);
    // A number outside 1 to 8 selects no multiplex number at all, so the
    // install check reports that no board answers.
    select_board(board >= 1 && board <= 8 ? static_cast<std::uint8_t>(0xCA + board) : 0);
}

bool help_requested(const ArgList& args)
{
    return !args.plain.empty() && !args.plain[0].empty() && args.plain[0][0] == '?';
}

long leading_number(const std::string& text)
{
    // Anything after the digits is ignored, so "12x" gives 12.
    return std::strtol(text.c_str(), nullptr, 10);
}
