// KSSTAT: the board's hardware status and configuration in one box.
#include "cas.h"
#include "frame.h"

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
    return 0;
}
