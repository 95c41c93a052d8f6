// The command side of a fax modem: AT commands and their result codes, and
// the data framing of Class 1 (DLE doubled inside data, DLE ETX at the end).
// Everything the modem says is treated as untrusted: lines have a length
// limit, unknown ones are kept only as cleaned text, and every wait has a
// deadline.
#pragma once

#include "serial_port.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

inline constexpr std::uint8_t DLE = 0x10;
inline constexpr std::uint8_t ETX = 0x03;
inline constexpr std::uint8_t SUB = 0x1A;
inline constexpr std::size_t MODEM_LINE_MAX = 256;
inline constexpr std::size_t MODEM_LINES_MAX = 16;

enum class ModemResult {
    ok,
    connect,
    ring,
    no_carrier,
    error,
    busy,
    no_dialtone,
    no_answer,
    fcerror,  // +FCERROR: a carrier other than the one asked for
    timeout,  // nothing final within the deadline
    gone,     // the device went away
};

const char* modem_result_name(ModemResult result);
// The final result code a line of modem output stands for, if any.
bool parse_result_code(const std::string& line, ModemResult& result);

struct ModemReply {
    ModemResult result = ModemResult::timeout;
    std::vector<std::string> lines;  // information lines before it, cleaned
};

enum class DataRead { more, end, timeout, gone, overflow };

// Class 1 capabilities as AT+FCLASS=?, AT+FTM=? and AT+FRM=? report them.
struct ModemCapabilities {
    bool class1 = false;
    bool class1_0 = false;
    std::vector<int> transmit_modulations;  // +FTM values: 24, 48, 72, 96, 121, 145 ...
    std::vector<int> receive_modulations;
    // V.17 (the 14400 bit/s modulations) both ways.
    bool has_v17() const;
    // The fastest image rate both directions support: 14400, 9600 or 4800.
    int max_bit_rate() const;
};

// Parses the comma-separated answer of AT+FCLASS=? or AT+FTM=?: "0,1,1.0" or
// "24,48,72,73,74,96,97,98,121,122,145,146" (ranges "0-2" too).
std::vector<std::string> split_capability_list(const std::string& line);
std::vector<int> parse_modulation_list(const std::string& line);

// Doubles every DLE, as data sent to the modem must be.
std::vector<std::uint8_t> dle_stuff(std::span<const std::uint8_t> data);
// Modem text as it may reach a log: printable ASCII only, the rest as '?'.
std::string cleaned_modem_text(const std::string& text);

// What the modem sent and the channel has not used yet, cut into lines of
// text or into data with its DLE framing undone. Only bytes in, no device,
// so that any input can be tried on it.
class ModemInput {
public:
    void add(std::span<const std::uint8_t> bytes);
    // True when bytes wait (the LF of a CR LF already dropped).
    bool has_bytes();
    // One line up to CR or LF, without them; a run of MODEM_LINE_MAX bytes
    // without an end is cut there. False until a whole line is in.
    bool take_line(std::string& line);
    // Unstuffed data into `out` until DLE ETX (end), more than `max_bytes`
    // in `out` (overflow) or the bytes run out (more).
    DataRead take_data(std::vector<std::uint8_t>& out, std::size_t max_bytes);
    // Data mode was left without DLE ETX: a DLE last read means nothing.
    void forget_escape() { m_escape = false; }
    void clear();

private:
    void drop_line_feed();

    std::vector<std::uint8_t> m_pending;
    bool m_escape = false;  // a DLE ended the last data taken
    bool m_skip_lf = false;  // a line ended in CR; its LF is still to come
};

class ModemChannel {
public:
    explicit ModemChannel(SerialPort& port) : m_port(port) {}

    // Sends "AT<command>" and a carriage return, then waits for the final
    // result code. RING lines that arrive meanwhile are kept in `lines`.
    ModemReply command(const std::string& command, std::chrono::milliseconds timeout);
    // Sends "AT<command>" and a carriage return without waiting for a result.
    bool send_command(const std::string& command, Clock::time_point deadline);
    // Waits for the next result code without sending anything (RING counts).
    ModemReply wait_result(std::chrono::milliseconds timeout);

    // Data to the modem, DLE stuffed, and the DLE ETX that ends it.
    bool send_data(std::span<const std::uint8_t> data, Clock::time_point deadline);
    bool end_data(Clock::time_point deadline);
    // Data from the modem: unstuffed bytes are added to `out` until DLE ETX
    // (end), `max_bytes` in all (overflow), or `timeout` passes with nothing.
    DataRead receive_data(std::vector<std::uint8_t>& out, std::size_t max_bytes, std::chrono::milliseconds timeout);
    // Stops a +FRH/+FRM that waits for a carrier: any character does, then
    // the modem answers OK (or reports what it had already found).
    ModemReply cancel_receive(std::chrono::milliseconds timeout);
    // Forgets whatever the modem sent that was not read.
    void discard_input();

    SerialPort& port() { return m_port; }
    // Every command sent and every line the modem answers, for a debug log.
    void set_trace(std::function<void(const std::string&)> trace) { m_trace = std::move(trace); }
    void note(const std::string& text)
    {
        if (m_trace)
            m_trace(text);
    }

private:
    bool fill(std::chrono::milliseconds timeout, bool& gone);

    SerialPort& m_port;
    std::function<void(const std::string&)> m_trace;
    ModemInput m_input;
};
