// A Class 1 fax modem owned by a board: locked, opened, reset and asked
// what it can do; then it dials, rings and answers, and hangs up.
#pragma once

#include "modem_channel.h"
#include "serial_port.h"
#include "uucp_lock.h"

#include <chrono>
#include <functional>
#include <string>

struct ModemSettings {
    SerialSettings serial;
    std::string init = "&F";      // sent after ATZ, as AT<init>
    std::string dial_prefix;      // put before every number (an outside line: "9,")
    int max_bit_rate = 14400;     // image data no faster than this (a poor line: 9600 or 4800)
    std::string lock_directory = DEFAULT_LOCK_DIRECTORY;
};

// What a dial string may hold: digits, the DTMF signs and the pauses and
// waits that modems know. Anything else could smuggle another AT command.
bool valid_dial_string(const std::string& text);

enum class DialResult { connected, busy, no_answer, no_dialtone, no_carrier, error, device_gone, bad_number, canceled };

// Asked at short intervals while a dial or an answer waits for the line:
// false ends the wait at once (the call is cancelled). Empty: wait on.
using KeepWaiting = std::function<bool()>;

class FaxModem {
public:
    // Locks, opens and initialises the modem and checks that it speaks
    // Class 1. False with a message that names the device and the reason.
    bool open(const ModemSettings& settings, std::string& error);
    void close();
    bool is_open() const { return m_port.is_open(); }
    const ModemCapabilities& capabilities() const { return m_capabilities; }
    // The fastest image rate the modem has and the settings allow.
    int max_bit_rate() const;
    ModemChannel& channel() { return m_channel; }
    const std::string& device() const { return m_settings.serial.device; }

    DialResult dial(const std::string& number, std::chrono::seconds timeout, const KeepWaiting& keep_waiting = {});
    // Answers the call that rings: connected once the fax carrier is up,
    // canceled when `keep_waiting` said so, else what ended the wait.
    DialResult answer(std::chrono::seconds timeout, const KeepWaiting& keep_waiting = {});
    // Asks the idle modem AT: OK while it works. Rings that arrive
    // meanwhile are counted in `rings`.
    ModemResult probe(int& rings);
    // Waits for something from the modem while idle: a RING (with the
    // caller's number when the modem reports one) or the device's loss.
    ModemResult wait_idle(std::chrono::milliseconds timeout, std::string& caller_number);
    // Drops DTR, then ATH and the init again (without a reset), so the next
    // call starts clean.
    void hang_up();

private:
    bool initialise(bool reset, std::string& error);
    // Sends ATD or ATA and waits for its result, asking `keep_waiting`
    // between short reads; a cancelled wait is broken off with a character,
    // as any modem stops dialling or answering on one.
    ModemResult wait_for_line(const std::string& command, std::chrono::seconds timeout,
                              const KeepWaiting& keep_waiting, bool& canceled);

    ModemSettings m_settings;
    UucpLock m_lock;
    SerialPort m_port;
    ModemChannel m_channel { m_port };
    ModemCapabilities m_capabilities;
};
