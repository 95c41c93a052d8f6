// KSABORT: cancels the call the board is sending or receiving now.
#include "cas.h"
#include "cas_errors.h"
#include "frame.h"

#include <cstdio>

namespace {

constexpr const char* HELP_TEXT =
    "Cancels the currently sending or receiving transmission.\n"
    "\n"
    "Usage:\n"
    "  KSABORT [options]\n"
    "  KSABORT ?         -- display help screen\n"
    "\n"
    "Options:\n"
    "   -o file  write output to 'file'\n"
    "   -q       quiet. No copyright info is displayed.\n"
    "   -b n     select fax board 'n' (1,2,...,8).\n";

// Registered by frame_init, which main calls before it does anything else.
const ToolInfo KSABORT { "KSAbort", HelpForm::whole, HELP_TEXT, {} };

void apply_options(const ArgList& args)
{
    for (const std::string& option : args.options)
        apply_common_option(option);
}

// The manager only starts cancelling; the call ends on its own time.
int abort_current_event()
{
    // The manager's refusal is printed with a bell and the error text, and the exit code is 1.
    // Success exits 0 even while the call is still ending.
    CasResult result = cas_abort_event();
    if (!result.ok()) {
        std::printf("CAS Error: \a%s\n", cas_error_text(result.code()).c_str());
        return 1;
    }
    std::printf("Current event being cancelled!\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    frame_init(KSABORT);
    ArgList args = frame_arguments(argc, argv);
    apply_options(args);
    if (help_requested(args))
        show_help();
    print_banner();
    require_installed_board();
    return abort_current_event();
}
