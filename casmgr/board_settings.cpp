/*
 * Turns the SETTINGS text into a BoardSettings, one "key = value" line at a time, and loads that
 * text from the CAS directory. load_board_settings opens the file through the directory descriptor
 * and checks its type, owner, write bits and size on the same descriptor. It then reads the file
 * whole and hands the text to parse_board_settings. That function drops comments and blank lines,
 * and passes each key and value to apply_setting, which validates and stores one field or returns
 * the reason. The first bad line stops parsing, but fields already applied stay set in the
 * caller's settings.
 */
#include "board_settings.h"

#include "fax_modem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Cap checked against fstat before reading, so the whole file is read into one buffer sized from
// it.
constexpr std::size_t SETTINGS_MAX_BYTES = 64 * 1024;
// One day, 86400 seconds, the figure the timeout error message quotes.
constexpr int TIMEOUT_MAX_SECONDS = 24 * 60 * 60;
constexpr std::size_t MODEM_INIT_MAX = 60;
constexpr std::size_t DEVICE_PATH_MAX = 255;
// modem_speed must match one of these spelt exactly in decimal, so "0115200" or "115200 " inside
// the value is refused.
const int MODEM_SPEEDS[] = { 9600, 19200, 38400, 57600, 115200, 230400 };

// Also drops a trailing carriage return, so a file saved with CRLF line ends parses like one with
// LF.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A tab counts too: outer tabs are trimmed first, so only an inner one such as "key<TAB>= value"
// makes the line refused.
bool has_control_characters(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// One "key = value" line into the settings; the reason when it is wrong.
std::string apply_setting(std::string_view key, std::string_view value, BoardSettings& settings)
{
    // Only the leading '/' is checked; whether the program exists or can run is not examined here.
    if (key == "reception_command") {
        if (value.empty() || value.front() != '/')
            return "reception_command must be an absolute path";
        settings.reception_command = std::string(value);
        return {};
    }
    if (key == "reception_command_timeout") {
        // The limit is tested before each digit is added, so seconds stays at or below 864009 and
        // an int cannot overflow; any non-digit, a sign included, gives the first message.
        int seconds = 0;
        for (char c : value) {
            if (c < '0' || c > '9' || seconds > TIMEOUT_MAX_SECONDS)
                return "reception_command_timeout must be a number of seconds";
            seconds = seconds * 10 + (c - '0');
        }
        // An empty value leaves seconds at 0 and is caught here, as is "90000": the loop saw at
        // most 9000 before the last digit, so only this check refuses it.
        if (value.empty() || seconds < 1 || seconds > TIMEOUT_MAX_SECONDS)
            return "reception_command_timeout must be 1 to 86400 seconds";
        settings.reception_command_seconds = seconds;
        return {};
    }
    if (key == "modem_device") {
        // At least "/" plus one character, and no more than 255 bytes.
        if (value.size() < 2 || value.front() != '/' || value.size() > DEVICE_PATH_MAX)
            return "modem_device must be the device's absolute path (/dev/ttyACM0)";
        settings.modem_device = std::string(value);
        return {};
    }
    if (key == "modem_speed") {
        for (int speed : MODEM_SPEEDS) {
            if (value == std::to_string(speed)) {
                settings.modem_speed = speed;
                return {};
            }
        }
        return "modem_speed must be 9600, 19200, 38400, 57600, 115200 or 230400";
    }
    if (key == "modem_flow") {
        if (!parse_flow_control(std::string(value), settings.modem_flow))
            return "modem_flow must be rtscts, xonxoff or none";
        return {};
    }
    if (key == "modem_init") {
        // Written with or without its "AT"; the modem gets one.
        if (value.size() >= 2 && (value[0] == 'A' || value[0] == 'a') && (value[1] == 'T' || value[1] == 't'))
            value.remove_prefix(2);
        // The limit counts what is left after the prefix, so "AT" followed by 60 characters is
        // accepted.
        if (value.size() > MODEM_INIT_MAX)
            return "modem_init is longer than 60 characters";
        // Only bytes above 0x7E are tested here, since the whole line was already refused for
        // control characters.
        for (char c : value)
            if (static_cast<unsigned char>(c) > 0x7E)
                return "modem_init must be plain ASCII";
        settings.modem_init = std::string(value);
        return {};
    }
    if (key == "modem_dial_prefix") {
        // An empty prefix is allowed and means nothing is dialled first; only a non-empty one goes
        // through valid_dial_string.
        if (!value.empty() && !valid_dial_string(std::string(value)))
            return "modem_dial_prefix may hold only digits, * # , W P T ! @";
        settings.modem_dial_prefix = std::string(value);
        return {};
    }
    // Every key beginning with "sip_" goes to apply_sip_setting, and its reason is returned as it
    // is.
    if (key.starts_with("sip_"))
        return apply_sip_setting(key, value, settings.sip);
    return "unknown setting '" + std::string(key) + "'";
}

} // namespace

bool parse_board_settings(std::string_view text, BoardSettings& settings, std::string& error)
{
    // Counts every physical line, comments and blanks included, so the reported number matches
    // what an editor shows.
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no newline left, the rest is the last line, so a file without a final newline still
        // has its last line applied.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        // A '#' anywhere starts a comment, so a value cannot hold one: "modem_dial_prefix = *31#"
        // keeps only "*31".
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trimmed(line);
        if (line.empty())
            continue;
        std::string problem;
        // Only the first '=' splits the line, so a value may itself contain '='.
        std::size_t equals = line.find('=');
        if (has_control_characters(line))
            problem = "control character in the line";
        else if (equals == std::string_view::npos)
            problem = "not a 'key = value' line";
        else
            problem = apply_setting(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)), settings);
        if (!problem.empty()) {
            error = std::string(BOARD_SETTINGS_FILE) + " line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    // The SIP account is checked once, after all lines, because its fields may come on several
    // lines in any order; its error therefore carries no line number.
    if (std::string problem = check_sip_account(settings.sip); !problem.empty()) {
        error = std::string(BOARD_SETTINGS_FILE) + ": " + problem;
        return false;
    }
    return true;
}

bool load_board_settings(int cas_directory_fd, BoardSettings& settings, std::string& error)
{
    // O_NOFOLLOW makes a symbolic link fail to open (ELOOP), which is reported as an error rather
    // than treated as absent. O_NONBLOCK keeps the open from hanging on a FIFO, which the fstat
    // test then refuses.
    int fd = ::openat(cas_directory_fd, BOARD_SETTINGS_FILE, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        error = std::string("cannot open ") + BOARD_SETTINGS_FILE + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        error = std::string(BOARD_SETTINGS_FILE) + " is not a regular file";
    else if (st.st_uid != ::geteuid() && st.st_uid != 0)
        error = std::string(BOARD_SETTINGS_FILE) + " belongs to another user";
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        error = std::string(BOARD_SETTINGS_FILE) + " may be written by other users";
    else if (static_cast<std::size_t>(st.st_size) > SETTINGS_MAX_BYTES)
        error = std::string(BOARD_SETTINGS_FILE) + " is larger than 64 KiB";
    if (error.empty()) {
        // The buffer is sized from fstat; if the file shrank, the loop stops at end of file and
        // text is cut to what came.
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t got = ::read(fd, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        text.resize(done);
    }
    ::close(fd);
    // Parsing runs only when every check passed; the descriptor is closed on both paths.
    return error.empty() && parse_board_settings(text, settings, error);
}
