// The shared tool frame: argument splitting, banner, help, error printers and
// the options that most tools offer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The command line as the tools see it: plain arguments before the first
// option word, then option strings without their switch character (a value
// in the following word is joined to its option).
struct ArgList {
    std::vector<std::string> plain;
    std::vector<std::string> options;
};

// Fills `args` from argv (argv[0] skipped). Returns 0, or -1 when memory ran
// out (never in practice; kept for the callers' "Insufficient memory" path).
int split_arguments(ArgList& args, int argc, const char* const* argv);

enum class HelpForm { whole, paged };

// What the frame needs to know about the running tool.
struct ToolInfo {
    const char* display_name;         // "KSSend"
    HelpForm help_form;
    const char* help_text;            // whole form: printed with one put-line
    std::span<const char* const> help_lines;  // paged form: one put-line each
    bool banner_honours_quiet = true; // KSSTAT's banner ignores the quiet flag
};

// The frame's settings block (one per program).
struct FrameSettings {
    bool quiet = false;
    int board_number = 1;
    std::uint8_t multiplex = 0xCB;
};

void frame_init(const ToolInfo& tool);
FrameSettings& frame_settings();

void print_banner();
[[noreturn]] void show_help();

[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Registers a function that every way out of the program runs (normal exit,
// fatal_error, show_help). Runs in reverse order of registration.
void at_exit_cleanup(void (*cleanup)());

// Splitting plus the "Insufficient memory" fatal error.
ArgList frame_arguments(int argc, const char* const* argv);

// Option letter folded to lower case, as the dispatch loops select on it.
char option_letter(const std::string& option);
// The value of an option string: everything after its letter.
std::string option_value(const std::string& option);

[[noreturn]] void unknown_option(const std::string& option);

// The command line of a tool whose options may stand anywhere: paths may
// begin with "/", so only "-" marks an option, and "--" ends them. "--help",
// -? and -h show the help, as does a first plain word beginning with "?".
// Every other option goes to `option` with its letter (folded to lower case)
// and the word as typed; `value()` takes its value from the rest of the word
// or the next word (nothing when there is none). A letter `option` does not
// take (false) is the unknown-option error. Returns the plain words.
struct DashOption {
    char letter;
    const std::string& word;
    const std::function<std::optional<std::string>()>& value;
};
std::vector<std::string> anywhere_options(int argc, const char* const* argv,
                                          const std::function<bool(const DashOption&)>& option);

// -?, -o, -q and -b, for a tool that offers all four; any other letter is the
// unknown-option error. Tools select their own letters first.
void apply_common_option(const std::string& option);

// Common options. `-o file`: reopen standard output on the file ("w+").
void option_output(const std::string& option);
void option_quiet();
// `-b n`: select board n (multiplex 0CAh + n) for every later request.
void option_board(const std::string& option);

// True when the first plain argument begins with "?".
bool help_requested(const ArgList& args);

// Leading decimal number of a text (optional blanks and sign, then digits),
// as the C library's atoi reads it; 0 when there are none.
long leading_number(const std::string& text);
