// KSSTAT: the board's hardware status and configuration in one box.
#include "cas.h"
#include "cas_errors.h"
#include "frame.h"

#include <cstdio>

namespace {

constexpr const char* HELP_TEXT =
    "Displays the hardware status of the fax board\n"
    "\n"
    "Usage:\n"
    "   KSSTAT [options]  --  displays the status\n"
    "   KSSTAT ?          --  display help screen\n"
    "\n"
    "Options:\n"
    "   -b n      select fax board n (1,2,...8).";

const ToolInfo KSSTAT { "KSStat", HelpForm::whole, HELP_TEXT, {}, false };

// Everything the box shows, read before the first line of it is printed.
struct BoardReport {
    // Overwritten by read_board_report with the selected board.
    int board_number = 1;
    const char* board_type_name = "";
    int pending = 0;
    int received = 0;
    int logged = 0;
    ExternalData external;
    bool auto_answer = false;
};

void apply_options(const ArgList& args)
{
    for (const std::string& option : args.options) {
        switch (option_letter(option)) {
        case '?':
            show_help();
        case 'b':
            option_board(option);
            break;
        default:
            unknown_option(option);
        }
    }
}

// Maps the board-type letter from the hardware status to a display name; any other letter gives
// "unknown board type".
const char* board_type_name(char letter)
{
    switch (letter) {
    case 'S':
        return "SatisFAXtion";
    case 'C':
        return "Connection CoProcessor";
    case 'N':
        return "Net SatisFAXtion node";
    case '4':
        return "SatisFAXtion 400";
    default:
        return "unknown board type";
    }
}

// The result of the status call is ignored, so count stays 0 unless cas_queue_status sets it.
int events_in(std::uint8_t queue)
{
    std::uint16_t count = 0, unused = 0;
    cas_queue_status(queue, count, unused);
    return count;
}

BoardReport read_board_report()
{
    BoardReport report;
    report.board_number = frame_settings().board_number;
    const BoardState& state = decode_hardware_status();
    // Any last_result other than none ends the program before the box is drawn.
    if (state.last_result != CasCode::none)
        fatal_error("Failed to read fax board data");
    // Queue 0 holds pending events, 1 received events and 2 logged events.
    report.pending = events_in(0);
    report.logged = events_in(2);
    report.received = events_in(1);
    std::array<std::uint8_t, 256> buffer {};
    CasResult result = cas_get_external_data(buffer);
    if (!result.ok())
        fatal_error("CAS Error: %s", cas_error_text(result.code()).c_str());
    report.external = decode_external_data(buffer);
    report.board_type_name = board_type_name(state.board_type);
    // A refused query is not 0 either, so it shows as on.
    CasResult rings = cas_autoreceive_query();
    report.auto_answer = !rings.ok() || rings.value() != 0;
    return report;
}

// The %-22.22s and %-48.48s formats both pad and cut their strings, so a long logo path or name
// cannot push the right-hand border out of line. The %3d counts stay aligned only up to 999. The
// minor version is padded to two places, so version 1.5 prints as "1. 5".
void print_status_box(const BoardReport& report)
{
    const char* separator = "├─────────────────────────┼───────────────────────────────────────────────────┤\n";
    std::printf("                              FAX BOARD #%d STATUS\n", report.board_number);
    std::printf("┌─────────────────────────┬───────────────────────────────────────────────────┐\n");
    std::printf("│ Fax board type          │ %-22.22s                            │\n", report.board_type_name);
    std::printf("%s", separator);
    std::printf("│ # of Events PENDING     │ %3d                                               │\n", report.pending);
    std::printf("%s", separator);
    std::printf("│ # of Events RECEIVED    │ %3d                                               │\n", report.received);
    std::printf("%s", separator);
    std::printf("│ # of Events LOGGED      │ %3d                                               │\n", report.logged);
    std::printf("%s", separator);
    std::printf("│ CAS software version    │ %1d.%2d                                              │\n",
                report.external.version_major, report.external.version_minor);
    std::printf("%s", separator);
    std::printf("│ Default Logo File       │ %-48.48s  │\n", report.external.default_logo.c_str());
    std::printf("%s", separator);
    std::printf("│ Default sender name     │ %-48.48s  │\n", report.external.default_sender.c_str());
    std::printf("%s", separator);
    std::printf("│ CCITT Identification    │ %-48.48s  │\n", report.external.ccitt_id.c_str());
    std::printf("%s", separator);
    // "ON " carries a trailing space so that it is as wide as "OFF".
    std::printf("│ Auto Answer Status      │ %3s                                               │\n",
                report.auto_answer ? "ON " : "OFF");
    std::printf("└─────────────────────────┴───────────────────────────────────────────────────┘\n\n");
}

} // namespace

int main(int argc, char** argv)
{
    frame_init(KSSTAT);
    ArgList args = frame_arguments(argc, argv);
    apply_options(args);
    if (help_requested(args))
        show_help();
    print_banner();
    require_installed_board();
    // The report is read in full first, so a fatal_error during reading never leaves a half-drawn
    // box.
    print_status_box(read_board_report());
    return 0;
}
