// KSANS: shows or sets the ring count on which the board answers by itself.
#include "cas.h"
#include "cas_errors.h"
#include "frame.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace {

constexpr const char* HELP_TEXT =
    "Turns the fax board auto answer mode ON or OFF\n"
    "\n"
    "Usage:\n"
    "   KSANS n [options] -- answer on ring n. 0 = OFF\n"
    "   KSANS ?           -- displays this help info.\n"
    "\n"
    "Options:\n"
    "   -o file  send output to 'file'\n"
    "   -q       quiet. No copyright info is displayed.\n"
    "   -b n     select fax board 'n' (1,2,...,8).\n";

const ToolInfo KSANS { "KSAns", HelpForm::whole, HELP_TEXT, {} };

constexpr int QUERY_REFUSED = 254;
constexpr int SETTING_REFUSED = 253;

void apply_options(const ArgList& args)
{
    for (const std::string& option : args.options)
        apply_common_option(option);
}

// The ring count typed as the first word: its leading digits ("4x" is 4);
// a word that does not start with a digit asks for the current setting.
std::optional<long> typed_ring_count(const ArgList& args)
{
    if (args.plain.empty() || !std::isdigit(static_cast<unsigned char>(args.plain[0][0])))
        return std::nullopt;
    return leading_number(args.plain[0]);
}

void print_cas_error(CasCode code)
{
    std::printf("\aCAS Error: %s\n", cas_error_text(code).c_str());
}

int report_auto_answer(int board)
{
    CasResult query = cas_autoreceive_query();
    if (!query.ok()) {
        print_cas_error(query.code());
        return QUERY_REFUSED;
    }
    int rings = query.value();
    if (rings == 0)
        std::printf("FAX board %d auto answer is currently disabled\n", board);
    else
        std::printf("FAX board %d will auto answer on ring number %d\n", board, rings);
    return rings;
}

// The board takes the ring count as one byte: 300 arrives as 44.
int set_auto_answer(int board, long typed)
{
    CasResult set = cas_autoreceive_set(static_cast<std::uint8_t>(typed & 0xFF));
    if (!set.ok()) {
        print_cas_error(set.code());
        return SETTING_REFUSED;
    }
    int rings = set.value();
    if (rings == 0)
        std::printf("FAX board %d auto answer disabled\n", board);
    else
        std::printf("FAX board %d will auto answer on ring %d\n", board, rings);
    return rings;
}

} // namespace

int main(int argc, char** argv)
{
    frame_init(KSANS);
    ArgList args = frame_arguments(argc, argv);
    apply_options(args);
    if (help_requested(args))
        show_help();
    print_banner();
    require_installed_board();
    int board = frame_settings().board_number;
    if (auto typed = typed_ring_count(args))
        return set_auto_answer(board, *typed);
    return report_auto_answer(board);
}
