// KSSEND: turns a command line into one or more CAS tasks and submits them.
#include "argument_file.h"
#include "cas.h"
#include "cas_errors.h"
#include "file_lookup.h"
#include "frame.h"
#include "option_values.h"
#include "phone_files.h"
#include "send_context.h"
#include "submission.h"
#include "text_file.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

const char* const HELP_LINES[] = {
    "Sends faxes and file transfers from the DOS command line (or BATCH files)",
    "",
    "Usage:",
    "   KSSEND FileOption PhoneOption [options]",
    "   KSSEND M [options]         -- Manual receive (current connection)",
    "   KSSEND @inputfile          -- read all args from file",
    "   KSSEND file phone# -3      -- cover sheet ONLY mode",
    "   KSSEND msgfile *DefFile    -- process an input file",
    "   KSSEND .filename [options] -- process name/phone list file",
    "",
    "Options:",
    "   -d 05/01/1990   Date to send (4 digits for year)",
    "   -t 23:30        Time to send (24 hour time)",
    "   -a \"text\"       set Addressee name to 'text'",
    "   -f \"text\"       set From name to 'text'",
    "   -0              200x200 dpi fax mode",
    "   -1              100x200 dpi fax mode (default)",
    "   -2              File transfer mode (to Intel fax boards only)",
    "   -3              cover sheet ONLY mode",
    "   -w              132 columns Wide (fax modes only) -- 16cpi & 8lpi",
    "   -g              leGal size page output (8.5x14in)",
    "   -n NN+N         leNgth of page in inches + 1/8\" (i.e. 10+4 = 10.5 inches)",
    "   -k              Kill default logo + cover sheet (don't send it!)",
    "   -c file         read Cover sheet text from 'file'",
    "   -L file         set Logo file name",
    "   -x              delete files sent if completed successfully (CAS 1.2)",
    "   -xa             delete files sent if completed OR failed    (CAS 1.2)",
    "   -h              supress fax page headers (CAS 1.2)",
    "   -o file         write Output to 'file'",
    "   -v              Verbose. Output info for each fax submitted",
    "   -v 1            Verbose. Output comma-delimited (no quotes)",
    "   -v 2            Verbose. Output comma-delimited with quotes",
    "   -v 3            Verbose. Output fixed-width columns",
    "   -q              Quiet mode. No copyright displayed.",
    "   -u text         add a User-defined ID string to fax",
    "   -y              convert file(s) using CNVDCX",
    "   -z \"cmd $I $O\"  convert file(s) using external program 'cmd'.",
    "   -b n            select fax Board #n (1,2,3,4)",
    "",
    "   NOTE:           (use \"quotes\" around text with embedded spaces)",
};

const ToolInfo KSSEND { "KSSend", HelpForm::paged, nullptr, HELP_LINES };

// A command line of one "@file" word is read from that file instead.
ArgList read_command_line(int argc, char** argv)
{
    // Only a lone argument that begins with "@" reads an argument file; "@list" among other
    // arguments stays an ordinary word.
    if (argc != 2 || argv[1][0] != '@')
        return frame_arguments(argc, argv);
    const char* name = argv[1] + 1;
    TextFile file(name);
    if (!file.is_open())
        fatal_error("Failed to open '%s'", name);
    std::vector<std::string> lines;
    // Each piece has its line feed removed, so line breaks turn into the single blanks that
    // gather_argument_words inserts between lines.
    while (auto piece = file.read_piece(ARGUMENT_LINE_LENGTH))
        lines.push_back(without_line_feed(*piece));
    ArgumentWords gathered = gather_argument_words(lines);
    if (gathered.error == ArgumentFileError::too_long)
        fatal_error("Too many command line arguments/options");
    if (gathered.error == ArgumentFileError::missing_quote)
        fatal_error("Missing closing quote");
    // argv[0] stays as the program name. The other pointers refer into gathered.words, which lives
    // until this function returns, past the frame_arguments call.
    std::vector<const char*> words { argv[0] };
    for (const std::string& word : gathered.words)
        words.push_back(word.c_str());
    return frame_arguments(static_cast<int>(words.size()), words.data());
}

void set_header_defaults(SendContext& context)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    ControlFileHeader& header = context.header;
    header.event_type = EVENT_SEND;
    header.transfer_type = TRANSFER_FAX_STANDARD;
    // The record offset starts at the control header's size.
    header.record_offset = CONTROL_HEADER_SIZE;
    // Without -d and -t, the event is dated to the current minute, with seconds set to 0.
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time({ local.tm_hour, local.tm_min, 0 });
}

// The board of -b is checked and asked for its CAS directory, so that the
// temporary file, the group file and the station ID patch all belong to the
// board that queues the task.
void select_requested_board(const ArgList& args)
{
    // Only -b is acted on here. apply_options meets the same option again later, along with the
    // others.
    for (const std::string& option : args.options)
        if (option_letter(option) == 'b')
            option_board(option);
}

// False (the error printed) when the manager does not give its data.
bool fetch_external_data(SendContext& context)
{
    std::array<std::uint8_t, 256> buffer {};
    CasResult result = cas_get_external_data(buffer);
    if (!result.ok()) {
        // The leading \a rings the terminal bell before the message.
        std::printf("\aCAS Error: %s\n", cas_error_text(result.code()).c_str());
        return false;
    }
    ExternalData data = decode_external_data(buffer);
    context.cas_directory = data.cas_directory;
    context.default_logo = data.default_logo;
    // The manager's default sender is cut to NAME_LENGTH characters, like the -a and -f texts.
    context.default_sender = first_chars(data.default_sender, NAME_LENGTH);
    // Group sends need a major version other than 0 and a minor version above 1: 1.2 qualifies,
    // 1.1 does not.
    context.group_send_possible = data.version_major != 0 && data.version_minor > 1;
    return true;
}

bool is_list_mode(const ArgList& args)
{
    // main has already shown help when there are no plain arguments, so plain[0] exists here. A
    // leading "." names a list file.
    return !args.plain[0].empty() && args.plain[0][0] == '.';
}

void list_command_line_documents(SendContext& context, const ArgList& args)
{
    if (is_list_mode(args))
        return;
    // Every plain argument except the last is a document, because the last is the phone argument.
    // "a.txt b.pcx 555" lists a.txt and b.pcx.
    for (std::size_t i = 0; i + 1 < args.plain.size(); ++i)
        add_document_or_fail(context, args.plain[i]);
}

std::string required_value(const std::string& option, const char* message)
{
    std::string value = option_value(option);
    // The message is passed through "%s", so a "%" in it is printed rather than read as a format
    // directive.
    if (value.empty())
        fatal_error("%s", message);
    return value;
}

void set_logo(SendContext& context, const std::string& name)
{
    std::string found = find_file(name);
    // The logo is first looked up with find_file and must exist; its full path must then fit the
    // control file's path field.
    if (found.empty() || !file_exists(found))
        fatal_error("File not found '%s'", name.c_str());
    std::string path = full_path(found);
    if (path.size() > PATH_FIELD_LENGTH)
        fatal_error("Path too long for the control file (79 characters at most) '%s'", path.c_str());
    context.header.logo_path = path;
    // Naming a logo also turns the cover page on.
    context.header.cover_page = 1;
}

DosDate local_today()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    return dos_date_from(local);
}

void apply_options(SendContext& context, const ArgList& args)
{
    ControlFileHeader& header = context.header;
    // Options apply in command-line order, so a later option overrides an earlier one: "-0 -1"
    // ends in standard resolution.
    for (const std::string& option : args.options) {
        std::string value = option_value(option);
        switch (option_letter(option)) {
        case '?':
            show_help();
        case 'd': {
            auto date = parse_date_value(required_value(option, "Date (mm/dd/yyyy) required after -d option"),
                                         local_today());
            if (!date)
                fatal_error("Invalid date entered");
            header.event_date = *date;
            break;
        }
        case 't': {
            auto time = parse_time_value(required_value(option, "Time (hh:mm) required after -t option"));
            if (!time)
                fatal_error("Invalid time entered");
            header.event_time = *time;
            break;
        }
        case 'a':
            header.addressee = first_chars(required_value(option, "Text required after -a option"), NAME_LENGTH);
            break;
        case 'f':
            context.default_sender = first_chars(required_value(option, "Text required after -f option"), NAME_LENGTH);
            break;
        case '0':
            header.transfer_type = TRANSFER_FAX_FINE;
            break;
        case '1':
            header.transfer_type = TRANSFER_FAX_STANDARD;
            break;
        case '2':
            header.transfer_type = TRANSFER_FILE;
            break;
        case '3':
            context.cover_only = true;
            break;
        case 'w':
            context.layout.wide = true;
            break;
        case 'g':
            // -g sets exactly 14 inches with no eighths.
            context.layout.page_inches = 14;
            context.layout.page_eighths = 0;
            break;
        case 'n': {
            // The current length is passed in, so -n starts from whatever -g or an earlier -n set.
            PageLength length { context.layout.page_inches, context.layout.page_eighths };
            length = apply_length_value(required_value(option, "Length required after -n option"), length);
            context.layout.page_inches = length.inches;
            context.layout.page_eighths = length.eighths;
            break;
        }
        case 'k':
            context.kill_logo = true;
            break;
        case 'c':
            load_cover_text(context, required_value(option, "File name required after -c option"));
            break;
        case 'l':
            // With no file, this option only turns the cover page on and keeps any logo already
            // set; with a file, the logo is looked up and checked.
            if (value.empty())
                header.cover_page = 1;
            else
                set_logo(context, value);
            break;
        case 'x':
            context.delete_files = delete_files_flag(value);
            break;
        case 'h':
            context.no_headers = true;
            break;
        case 'o':
            option_output(option);
            break;
        case 'v':
            // A bare -v means level 1; a value is read by verbose_level.
            context.verbose = value.empty() ? 1 : verbose_level(value);
            break;
        case 'q':
            option_quiet();
            break;
        case 'u':
            context.user_id = required_value(option, "Text required after -u option");
            break;
        case 'y':
            // -y and -z set the same field, so whichever comes last chooses the conversion.
            context.conversion = Conversion::dcx_converter;
            break;
        case 'z':
            context.command_template = required_value(option, "Command required after -z option");
            context.conversion = Conversion::command_template;
            break;
        case 'b':
            option_board(option);
            break;
        case 'r':
            header.event_type = EVENT_POLLED_RECEIVE;
            break;
        case 's':
            header.event_type = EVENT_POLLED_SEND;
            break;
        default:
            unknown_option(option);
        }
    }
}

void settle_defaults(SendContext& context)
{
    ControlFileHeader& header = context.header;
    // -f replaces context.default_sender, so an empty sender becomes the -f text if given, or else
    // the manager's default.
    if (header.sender.empty())
        header.sender = context.default_sender;
    // The manager's default logo applies only when no logo was set and its name does not start
    // with "none". Its path is the CAS directory followed by that name.
    if (header.logo_path.empty() && !context.default_logo.empty() && !names_no_logo(context.default_logo)) {
        header.logo_path = context.cas_directory + context.default_logo;
        header.cover_page = 1;
    }
    // -k is applied last, so it removes both an explicit logo and the default one and turns the
    // cover page off.
    if (context.kill_logo) {
        header.logo_path.clear();
        header.cover_page = 0;
    }
    header.no_headers = context.no_headers ? 1 : 0;
}

bool is_manual_receive(const ArgList& args)
{
    // Only a single plain argument of "m" or "M" means manual receive. In "a.txt M", the "M" is
    // the phone argument.
    return args.plain.size() == 1 && (args.plain[0] == "m" || args.plain[0] == "M");
}

// A manual receive lists the program itself as its one document.
void prepare_manual_receive(SendContext& context)
{
    std::error_code error;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    context.documents = { self };
    // The phone field holds the single letter "M", and the event becomes a polled receive,
    // replacing any -r or -s.
    context.header.phone_number = std::string(1, 'M');
    context.header.event_type = EVENT_POLLED_RECEIVE;
}

bool names_phone_file(const std::string& argument)
{
    // A last argument that starts with "@" or "*" names a phone file; main strips that first
    // character before passing the name on.
    return argument.starts_with('@') || argument.starts_with('*');
}

void resolve_phone_argument(SendContext& context, const std::string& argument)
{
    // A leading "?" looks up the rest as an abbreviation. Anything else is the phone number
    // itself, cut to PHONE_NUMBER_LENGTH characters.
    if (argument.starts_with('?'))
        look_up_abbreviation(context, argument.substr(1));
    else
        context.header.phone_number = first_chars(argument, PHONE_NUMBER_LENGTH);
}

} // namespace

int main(int argc, char** argv)
{
    frame_init(KSSEND);
    ArgList args = read_command_line(argc, argv);
    // With no plain arguments there is nothing to send, so help is shown.
    if (args.plain.empty() || help_requested(args))
        show_help();
    SendContext context;
    set_header_defaults(context);
    // The board is chosen before the installation check and the data fetch, so both concern the
    // selected board.
    select_requested_board(args);
    require_installed_board();
    // Exit status 254 reports that the manager's data could not be fetched.
    if (!fetch_external_data(context))
        return 254;
    list_command_line_documents(context, args);
    apply_options(context, args);
    // The banner prints after the options are applied, so -q is already known when it prints.
    print_banner();
    // Defaults are settled after all options, so an explicit -f, a logo option or -k takes
    // precedence over the manager's defaults.
    settle_defaults(context);
    register_cleanup();
    // Manual receive, list file and phone file are tested in that order. List files and phone
    // files run their own submissions and return their status directly; the other cases go on to
    // one submit_task.
    if (is_manual_receive(args))
        prepare_manual_receive(context);
    else if (is_list_mode(args))
        return run_list_file(context, args.plain[0].substr(1));
    else if (names_phone_file(args.plain.back()))
        return run_phone_file(context, args.plain.back().substr(1));
    else
        resolve_phone_argument(context, args.plain.back());
    // Any nonzero result from submit_task becomes exit status 1.
    return submit_task(context) == 0 ? 0 : 1;
}
