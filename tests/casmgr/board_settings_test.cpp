// The board's SETTINGS file: its lines, and the files the manager refuses to
// take a program to run from.
#include "board_settings.h"
#include "process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Each case parses into fresh settings. Accepted cases also check the defaults: an empty command
// and 300 seconds when no timeout line appears.
TEST(BoardSettings, LinesAreReadOrRefusedWithTheirNumber)
{
    struct Case {
        const char* name;
        const char* text;
        const char* command;  // expected when accepted
        int seconds;
        const char* error;    // part of the message when refused
    };
    // The "both" case shows that surrounding spaces and a CR before LF are trimmed, and that "#"
    // after a value starts a comment. "empty program" shows that blank lines count toward the line
    // number. An overlong number is refused rather than taken.
    const Case cases[] = {
        { "empty", "", "", 300, nullptr },
        { "comments and blanks", "# none\n\n   \t\n", "", 300, nullptr },
        { "both", "reception_command = /usr/local/bin/fax to mail \r\nreception_command_timeout=45 # short\n",
          "/usr/local/bin/fax to mail", 45, nullptr },
        { "relative program", "reception_command = fax2mail\n", "", 300, "line 1: reception_command must be an absolute path" },
        { "empty program", "\nreception_command =\n", "", 300, "line 2:" },
        { "zero seconds", "reception_command_timeout = 0\n", "", 300, "1 to 86400" },
        { "huge seconds", "reception_command_timeout = 99999999999999999999\n", "", 300, "seconds" },
        { "negative seconds", "reception_command_timeout = -5\n", "", 300, "seconds" },
        { "misspelt key", "reception_comand = /bin/true\n", "", 300, "unknown setting 'reception_comand'" },
        { "no equals sign", "reception_command /bin/true\n", "", 300, "not a 'key = value' line" },
        { "control character", "reception_command = /bin/true\x1b[2J\n", "", 300, "control character" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardSettings settings;
        std::string error;
        // On refusal the error text is filled in, and only a fragment of it is compared.
        bool accepted = parse_board_settings(c.text, settings, error);
        if (c.error == nullptr) {
            EXPECT_TRUE(accepted) << error;
            EXPECT_EQ(settings.reception_command, c.command);
            EXPECT_EQ(settings.reception_command_seconds, c.seconds);
        } else {
            EXPECT_FALSE(accepted);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// The defaults are no device, 115200, hardware flow, init "&F" and no dial prefix. A leading "AT"
// in the init is dropped. A CR inside a value, text beyond ASCII, and an init of 31 "&F" pairs (62
// characters, over 60) are all refused.
TEST(BoardSettings, ModemLinesAreReadOrRefusedWithTheirNumber)
{
    struct Case {
        const char* name;
        const char* text;
        const char* error;  // part of the message when refused; nullptr: accepted
        const char* device;
        int speed;
        FlowControl flow;
        const char* init;
        const char* prefix;
    };
    // A short name for the default flow, used where cases expect it.
    const FlowControl rtscts = FlowControl::hardware;
    const Case cases[] = {
        { "none: the defaults", "", nullptr, "", 115200, rtscts, "&F", "" },
        { "a USB modem",
          "modem_device = /dev/ttyACM0\nmodem_speed = 57600\nmodem_flow = xonxoff\nmodem_init = &F&D2\n"
          "modem_dial_prefix = 0,\n",
          nullptr, "/dev/ttyACM0", 57600, FlowControl::software, "&F&D2", "0," },
        { "init written with its AT", "modem_init = AT&F0 E0\n", nullptr, "", 115200, rtscts, "&F0 E0", "" },
        { "no init", "modem_init =\nmodem_flow = none\n", nullptr, "", 115200, FlowControl::none, "", "" },
        { "relative device", "modem_device = ttyACM0\n", "line 1: modem_device must be", "", 0, rtscts, "", "" },
        { "odd speed", "modem_speed = 115201\n", "modem_speed must be", "", 0, rtscts, "", "" },
        { "speed with words", "modem_speed = 115200 baud\n", "modem_speed must be", "", 0, rtscts, "", "" },
        { "unknown flow", "\nmodem_flow = cts\n", "line 2: modem_flow must be", "", 0, rtscts, "", "" },
        { "prefix that smuggles a command", "modem_dial_prefix = 9;H\n", "modem_dial_prefix may hold", "", 0,
          rtscts, "", "" },
        { "prefix with letters", "modem_dial_prefix = 0ATZ\n", "modem_dial_prefix may hold", "", 0, rtscts, "", "" },
        { "init that ends the line", "modem_init = &F\rATH\n", "control character", "", 0, rtscts, "", "" },
        { "overlong init", "modem_init = &F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F&F\n",
          "longer than 60", "", 0, rtscts, "", "" },
        { "init beyond ASCII", "modem_init = &F\xc3\xa9\n", "plain ASCII", "", 0, rtscts, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardSettings settings;
        std::string error;
        bool accepted = parse_board_settings(c.text, settings, error);
        if (c.error == nullptr) {
            // ASSERT ends the whole test on a wrongly refused case, instead of comparing fields
            // left at their defaults.
            ASSERT_TRUE(accepted) << error;
            EXPECT_EQ(settings.modem_device, c.device);
            EXPECT_EQ(settings.modem_speed, c.speed);
            EXPECT_EQ(settings.modem_flow, c.flow);
            EXPECT_EQ(settings.modem_init, c.init);
            EXPECT_EQ(settings.modem_dial_prefix, c.prefix);
        } else {
            EXPECT_FALSE(accepted);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// The file names a program the manager runs as itself: a link, a file
// others may write or a file of another user is refused, not followed.
TEST(BoardSettings, OnlyTheManagersOwnPrivateFileIsRead)
{
    TempDir dir;
    write_file(dir / "elsewhere", "reception_command = /tmp/evil\n");
    // Only the owner may read or write "elsewhere", so in the link case the link itself is what
    // causes the refusal.
    fs::permissions(dir / "elsewhere", fs::perms::owner_read | fs::perms::owner_write);
    // load_board_settings reads the file relative to this directory descriptor.
    int directory = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    auto load = [&](std::string& error) {
        BoardSettings settings;
        error.clear();
        bool ok = load_board_settings(directory, settings, error);
        return ok ? settings.reception_command : "refused: " + error;
    };
    std::string error;
    // An absent file counts as accepted, with no command.
    EXPECT_EQ(load(error), "") << "no file: no command";

    // The link points at a private file with a valid line, yet it is still refused.
    fs::create_symlink(dir / "elsewhere", dir / "SETTINGS");
    EXPECT_EQ(load(error).rfind("refused", 0), 0u) << "a link is not followed";
    fs::remove(dir / "SETTINGS");

    write_file(dir / "SETTINGS", "reception_command = /usr/bin/fax-to-mail\n");
    // Group read is allowed. Adding group write or others write, one at a time, is refused.
    fs::permissions(dir / "SETTINGS", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(load(error), "/usr/bin/fax-to-mail");
    for (fs::perms writable : { fs::perms::group_write, fs::perms::others_write }) {
        fs::permissions(dir / "SETTINGS", writable, fs::perm_options::add);
        EXPECT_NE(load(error).find("may be written by other users"), std::string::npos);
        fs::permissions(dir / "SETTINGS", writable, fs::perm_options::remove);
    }
    // Only root can give the file to another owner, so this check runs only as root.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((dir / "SETTINGS").c_str(), 65534, 65534), 0);
        EXPECT_NE(load(error).find("belongs to another user"), std::string::npos);
    }
    ::close(directory);
}
