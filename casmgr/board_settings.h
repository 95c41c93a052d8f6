// The board's text settings: the file SETTINGS in the CAS directory, one
// "key = value" a line, "#" starting a comment. Unknown keys and bad values
// stop the manager at start with the line they are on, so that a misspelt
// setting is never silently ignored.
//
// The file names a program the manager runs, so it must be a regular file
// (not a link) of the manager's user or root that no one else may write.
#pragma once

#include "sip_account.h"
#include "serial_port.h"

#include <string>
#include <string_view>

inline constexpr const char* BOARD_SETTINGS_FILE = "SETTINGS";

struct BoardSettings {
    // reception_command: run after every reception (an absolute path); empty: none.
    std::string reception_command;
    // reception_command_timeout: seconds before the command is killed.
    int reception_command_seconds = 300;

    // The board's fax modem (numbers the dial plan routes to "modem").
    // modem_device: its device (/dev/ttyACM0); empty: the board has none.
    std::string modem_device;
    // modem_speed: the serial line's speed in bit/s.
    int modem_speed = 115200;
    // modem_flow: rtscts, xonxoff or none (a software modem's pty).
    FlowControl modem_flow = FlowControl::hardware;
    // modem_init: sent after the reset, as AT<init>; empty: nothing.
    std::string modem_init = "&F";
    // modem_dial_prefix: dialled before every number (an outside line: "0,").
    std::string modem_dial_prefix;
    // sip_*: the board's SIP account (see sip_account.h).
    SipAccount sip;
};

// Reads settings from text; false with the reason (and line) on a bad line.
bool parse_board_settings(std::string_view text, BoardSettings& settings, std::string& error);

// Reads SETTINGS from the CAS directory; a missing file leaves the defaults.
bool load_board_settings(int cas_directory_fd, BoardSettings& settings, std::string& error);
