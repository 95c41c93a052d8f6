// KSMON: a live full-screen view of one fax board, refreshed once a second
// until ESC.
#include "cas.h"
#include "console.h"
#include "frame.h"
#include "monitor_fields.h"
#include "monitor_screen.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

namespace {

constexpr const char* HELP_TEXT =
    "Display 'real time' view of the fax board operations.\n"
    "\n"
    "Usage:\n"
    "   KSMON [options]\n"
    "   KSMON ?         -- display help screen\n"
    "\n"
    "Options:\n"
    "   -m       use MONO colors\n"
    "   -q       no copyright notice\n"
    "   -b n     select fax board 'n' (1,2,...,8).";

const ToolInfo KSMON { "KSMon", HelpForm::whole, HELP_TEXT, {} };

// main returns this when the terminal cannot show the monitor screen.
constexpr int EXIT_VIDEO_MODE = 251;
// Each pass waits at most this long for a key, so the clock is checked about ten times a second,
// though refresh_monitor draws only when the second has changed.
constexpr int KEY_WAIT_MS = 100;

struct Settings {
    bool mono = false;
};

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const ClockTime&) const = default;
};

// What is on the screen now, so that only changes are written.
struct ShownState {
    // Indexed by queue number 0 to 2, the same order as COUNT_LABELS and COUNT_ROWS. An empty
    // entry means nothing is shown yet, so the first pass writes all three counts.
    std::array<std::optional<int>, 3> counts;  // pending, received, log
    // Set once "Idle" has been written, so that later idle seconds neither clear nor rewrite the
    // area. It is reset whenever a running event is drawn.
    bool idle_shown = false;
    std::optional<ClockTime> last_refresh;
};

// Drawn in this order from row 4, just below the top rule. The counts follow the middle rule, so
// the rows ROW_TO and ROW_CONNECT_TIME name in show_current_event depend on this order.
const std::array<const char*, 11> EVENT_LABELS {
    "To", "From", "Phone #", "Type", "Current file", "Current Action",
    "Speed (BPS)", "Errors", "Remote ID", "Tag Field", "Connect time",
};
const std::array<const char*, 3> COUNT_LABELS { "Items Pending", "Items Received", "Items in Log" };
constexpr std::array<int, 3> COUNT_ROWS { ROW_PENDING, ROW_RECEIVED, ROW_LOG };

Settings apply_options(const ArgList& args)
{
    Settings settings;
    // Unrecognised letters go to unknown_option; 'b' passes the whole option text on so its number
    // can be read.
    for (const std::string& option : args.options) {
        switch (option_letter(option)) {
        case '?':
            show_help();
        case 'm':
            settings.mono = true;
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
    return settings;
}

ClockTime clock_now()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return { local.tm_hour, local.tm_min, local.tm_sec };
}

// A rule of the box: one corner or tee at each end and where the columns meet.
std::wstring box_rule(wchar_t left, wchar_t line, wchar_t middle, wchar_t right)
{
    // The full width is 1 + 16 + 1 + 61 + 1 = 80 characters, matching the rows labelled_row
    // builds.
    return left + std::wstring(16, line) + middle + std::wstring(61, line) + right;
}

// "│" + the label right-aligned to end in column 16 + " │" + blanks + "│".
std::wstring labelled_row(const char* label)
{
    std::string text(label);
    // The label is padded to 15 characters, so it must not be longer than 15. For example, "To"
    // gets 13 blanks, and the label then always ends just before the " │".
    std::wstring row = L"│" + std::wstring(15 - text.size(), L' ') + std::wstring(text.begin(), text.end());
    return row + L" │" + std::wstring(61, L' ') + L"│";
}

void draw_static_screen()
{
    clear_window(Window::title);
    clear_window(Window::main);
    clear_window(Window::footer);

    char title[64];
    // snprintf cuts the title to 63 characters if the board number makes it longer.
    std::snprintf(title, sizeof title, " KSMon - Kestro v5.2 fax board monitor, board %d", frame_settings().board_number);
    write_text(Window::title, 1, 1, std::string_view(title));
    write_text(Window::title, 1, 70, std::wstring_view(L"│"));

    int row = 3;
    write_text(Window::main, row++, 1, box_rule(L'┌', L'─', L'┬', L'┐'));
    for (const char* label : EVENT_LABELS)
        write_text(Window::main, row++, 1, labelled_row(label));
    write_text(Window::main, row++, 1, box_rule(L'╞', L'═', L'╪', L'╡'));
    for (const char* label : COUNT_LABELS)
        write_text(Window::main, row++, 1, labelled_row(label));
    write_text(Window::main, row, 1, box_rule(L'└', L'─', L'┴', L'┘'));
    clear_window(Window::gap);

    write_text(Window::footer, 21, 27, std::string_view("Press ESC to end monitor"));
}

void show_clock(const ClockTime& time)
{
    write_text(Window::title, 1, 72, clock_text(time.hour, time.minute, time.second));
}

void show_queue_counts(ShownState& shown)
{
    for (std::uint8_t queue = 0; queue < 3; ++queue) {
        std::uint16_t count = 0;
        // cas_queue_status also fills a second value, which the monitor does not show.
        std::uint16_t unused = 0;
        cas_queue_status(queue, count, unused);
        // An empty optional never equals a count, so a queue not yet shown is always written.
        if (shown.counts[queue] == count)
            continue;
        write_text(Window::main, COUNT_ROWS[queue], VALUE_COLUMN, count_text(count));
        shown.counts[queue] = count;
    }
}

void show_current_event(ShownState& shown)
{
    EventStatusBytes buffer {};
    // A negative status means no event is running, which leads to the idle branch.
    if (cas_event_status(buffer).value() >= 0) {
        EventStatus event = decode_event_status(buffer);
        const BoardState& board = decode_hardware_status();
        for (const FieldText& field : running_event_fields(event, board))
            write_text(Window::main, field.row, VALUE_COLUMN, field.text);
        shown.idle_shown = false;
        return;
    }
    if (shown.idle_shown)
        return;
    // Blanks only the value column (19 to 79) of the event rows, leaving the labels and the box in
    // place.
    clear_area(Window::main, ROW_TO, 19, ROW_CONNECT_TIME, 79);
    write_text(Window::main, ROW_CURRENT_ACTION, VALUE_COLUMN, std::string_view("Idle"));
    shown.idle_shown = true;
}

// At most once per second of the clock: the clock, the queue counts that
// changed and the running event (or "Idle").
void refresh_monitor(ShownState& shown)
{
    ClockTime now = clock_now();
    if (shown.last_refresh == now)
        return;
    show_clock(now);
    show_queue_counts(shown);
    show_current_event(shown);
    // The clock is read again after drawing, so a second that began while drawing counts as
    // already refreshed.
    shown.last_refresh = clock_now();
    update_screen();
}

// False when the terminal cannot show the monitor; it is then left as it was.
bool open_monitor_screen(const Settings& settings)
{
    if (open_screen({ settings.mono }) != OpenResult::ready)
        return false;
    // The restore is registered only once the screen has opened, so a failed open leaves the
    // terminal untouched.
    at_exit_cleanup(restore_screen);
    draw_static_screen();
    update_screen();
    return true;
}

void monitor_until_escape()
{
    ShownState shown;
    // Starting with the current second makes the first refresh wait for the clock's next second.
    // Until then only the static screen is shown.
    shown.last_refresh = clock_now();
    for (;;) {
        refresh_monitor(shown);
        int key = wait_for_key(KEY_WAIT_MS);
        if (key == KEY_ESC)
            return;
        if (key == SCREEN_RESIZED) {
            // A new size starts from a fresh screen: draw it all again.
            draw_static_screen();
            // Clearing every shown value makes the next refresh rewrite the clock, all counts and
            // the event area on the new screen.
            shown = ShownState {};
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    frame_init(KSMON);
    ArgList args = frame_arguments(argc, argv);
    Settings settings = apply_options(args);
    if (help_requested(args))
        show_help();
    print_banner();
    require_installed_board();
    if (!open_monitor_screen(settings)) {
        std::fputs("video mode must be C80 or MONO!\n", stdout);
        return EXIT_VIDEO_MODE;
    }
    monitor_until_escape();
    return 0;
}
