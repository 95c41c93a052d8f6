// The board's SETTINGS file: its lines, and the files the manager refuses to
// take a program to run from.
#include "board_settings.h"
#include "process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(BoardSettings, LinesAreReadOrRefusedWithTheirNumber)
{
    struct Case {
        const char* name;
        const char* text;
        const char* command;  // expected when accepted
        int seconds;
        const char* error;    // part of the message when refused
    };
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

// The file names a program the manager runs as itself: a link, a file
// others may write or a file of another user is refused, not followed.
TEST(BoardSettings, OnlyTheManagersOwnPrivateFileIsRead)
{
    TempDir dir;
    write_file(dir / "elsewhere", "reception_command = /tmp/evil\n");
    fs::permissions(dir / "elsewhere", fs::perms::owner_read | fs::perms::owner_write);
    int directory = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    auto load = [&](std::string& error) {
        BoardSettings settings;
        error.clear();
        bool ok = load_board_settings(directory, settings, error);
        return ok ? settings.reception_command : "refused: " + error;
    };
    std::string error;
    EXPECT_EQ(load(error), "") << "no file: no command";

    fs::create_symlink(dir / "elsewhere", dir / "SETTINGS");
    EXPECT_EQ(load(error).rfind("refused", 0), 0u) << "a link is not followed";
    fs::remove(dir / "SETTINGS");

    write_file(dir / "SETTINGS", "reception_command = /usr/bin/fax-to-mail\n");
    fs::permissions(dir / "SETTINGS", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(load(error), "/usr/bin/fax-to-mail");
    for (fs::perms writable : { fs::perms::group_write, fs::perms::others_write }) {
        fs::permissions(dir / "SETTINGS", writable, fs::perm_options::add);
        EXPECT_NE(load(error).find("may be written by other users"), std::string::npos);
        fs::permissions(dir / "SETTINGS", writable, fs::perm_options::remove);
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((dir / "SETTINGS").c_str(), 65534, 65534), 0);
        EXPECT_NE(load(error).find("belongs to another user"), std::string::npos);
    }
    ::close(directory);
}
