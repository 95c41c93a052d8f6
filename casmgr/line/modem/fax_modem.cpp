/*
 * Drives one Class 1 fax modem from lock to hang-up. open takes the device lock, opens the serial
 * port and runs initialise, which resets the modem, sends the init string, sets result format,
 * selects Class 1 and stores the +FTM/+FRM lists in m_capabilities. dial and answer both go
 * through wait_for_line, which sends ATD or ATA and polls for the result in short slices so that
 * keep_waiting can cancel. probe and wait_idle read the idle modem for OK, RING and caller ID
 * lines. hang_up drops DTR, sends ATH and initialises again without ATZ. All traffic passes
 * through m_channel over m_port, so open has to succeed first.
 */
#include "fax_modem.h"

#include <algorithm>
#include <cctype>

namespace {

using std::chrono::milliseconds;
// Bounds the reply to each AT command, and the write of ATD or ATA in wait_for_line.
constexpr milliseconds COMMAND_TIMEOUT { 5000 };
// Limits both the whole dial string (prefix included) and a reported caller number.
constexpr std::size_t NUMBER_MAX = 40;
// How often a dial or an answer in progress looks at `keep_waiting`.
constexpr milliseconds WAIT_SLICE { 100 };
// Each of probe's two tries waits up to this long.
constexpr milliseconds PROBE_TIMEOUT { 3000 };
// A modem stopped in its dialling says so at once; the hang-up that follows
// drops the line in any case.
constexpr milliseconds CANCEL_TIMEOUT { 1000 };

} // namespace

// Empty or over-long text fails before any character is checked; then every character must be in
// the set, so "9,5551234" passes and "555;H" fails at ';'. The lambda takes unsigned char so
// isdigit gets a defined value for bytes above 0x7F.
bool valid_dial_string(const std::string& text)
{
    if (text.empty() || text.size() > NUMBER_MAX)
        return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c) || c == '*' || c == '#' || c == ',' || c == 'W' || c == 'w' || c == 'P' || c == 'p'
            || c == 'T' || c == 't' || c == '!' || c == '@';
    });
}

bool FaxModem::open(const ModemSettings& settings, std::string& error)
{
    // Closing first means a reopen starts with no port, lock or capabilities left over; each later
    // failure undoes only what was already taken.
    close();
    m_settings = settings;
    const std::string& device = settings.serial.device;
    std::string why;
    LockResult locked = m_lock.take(settings.lock_directory, device, why);
    if (locked != LockResult::taken) {
        error = device + ": " + (locked == LockResult::held ? "in use by another program (" + why + ")" : why);
        return false;
    }
    if (!m_port.open(settings.serial, why)) {
        error = device + ": " + why;
        m_lock.release();
        return false;
    }
    // true sends ATZ; hang_up passes false.
    if (!initialise(true, why)) {
        error = device + ": " + why;
        close();
        return false;
    }
    return true;
}

int FaxModem::max_bit_rate() const
{
    // For example, settings of 14400 on a modem that lists 96 but not 145 and 146 both ways give
    // 9600; a setting of 4800 always wins over a faster modem.
    return std::min(m_settings.max_bit_rate, m_capabilities.max_bit_rate());
}

void FaxModem::close()
{
    m_port.close();
    m_lock.release();
    // Cleared so capabilities() reports nothing once the modem is closed.
    m_capabilities = {};
}

bool FaxModem::initialise(bool reset, std::string& error)
{
    // Stale RINGs or data bytes would otherwise be read as the reply to the first AT.
    m_channel.discard_input();
    // A modem left in a data mode needs a moment and a reset; two tries.
    // Some modems (software ones) cannot be called for a few seconds after
    // ATZ, so a reset is for opening only.
    std::string first = reset ? "Z" : "";
    // An empty `first` sends a bare "AT".
    ModemReply reply = m_channel.command(first, COMMAND_TIMEOUT);
    if (reply.result != ModemResult::ok)
        reply = m_channel.command(first, COMMAND_TIMEOUT);
    if (reply.result != ModemResult::ok) {
        error = std::string("does not answer AT (") + modem_result_name(reply.result) + ")";
        return false;
    }
    if (!m_settings.init.empty()) {
        reply = m_channel.command(m_settings.init, COMMAND_TIMEOUT);
        if (reply.result != ModemResult::ok) {
            error = "refuses the init string (" + std::string(modem_result_name(reply.result)) + ")";
            return false;
        }
    }
    // No echo, word results, results shown.
    reply = m_channel.command("E0V1Q0", COMMAND_TIMEOUT);
    if (reply.result != ModemResult::ok) {
        error = std::string("refuses E0V1Q0 (") + modem_result_name(reply.result) + ")";
        return false;
    }
    reply = m_channel.command("+FCLASS=?", COMMAND_TIMEOUT);
    // Reset before parsing, so a failed query leaves neither class flag set; plain "1" is selected
    // in preference to "1.0".
    m_capabilities = {};
    for (const std::string& line : reply.lines) {
        for (const std::string& item : split_capability_list(line)) {
            if (item == "1")
                m_capabilities.class1 = true;
            if (item == "1.0")
                m_capabilities.class1_0 = true;
        }
    }
    if (reply.result != ModemResult::ok || !(m_capabilities.class1 || m_capabilities.class1_0)) {
        error = "is not a Class 1 fax modem";
        return false;
    }
    reply = m_channel.command(m_capabilities.class1 ? "+FCLASS=1" : "+FCLASS=1.0", COMMAND_TIMEOUT);
    if (reply.result != ModemResult::ok) {
        error = "refuses +FCLASS=1";
        return false;
    }
    // Only the last information line is parsed; a failed query leaves its list empty, which fails
    // the check below.
    reply = m_channel.command("+FTM=?", COMMAND_TIMEOUT);
    if (reply.result == ModemResult::ok && !reply.lines.empty())
        m_capabilities.transmit_modulations = parse_modulation_list(reply.lines.back());
    reply = m_channel.command("+FRM=?", COMMAND_TIMEOUT);
    if (reply.result == ModemResult::ok && !reply.lines.empty())
        m_capabilities.receive_modulations = parse_modulation_list(reply.lines.back());
    if (m_capabilities.transmit_modulations.empty() || m_capabilities.receive_modulations.empty()) {
        error = "reports no fax modulations";
        return false;
    }
    return true;
}

ModemResult FaxModem::wait_for_line(const std::string& command, std::chrono::seconds timeout,
                                    const KeepWaiting& keep_waiting, bool& canceled)
{
    canceled = false;
    // One deadline covers the whole wait, while the command write has its own 5 s bound; a failed
    // write reports gone only when the port has closed.
    auto deadline = Clock::now() + timeout;
    if (!m_channel.send_command(command, Clock::now() + COMMAND_TIMEOUT))
        return m_port.is_open() ? ModemResult::timeout : ModemResult::gone;
    for (;;) {
        // Checked before every slice, so a cancel takes effect within about 100 ms; cancel_receive
        // then sends a character and waits up to CANCEL_TIMEOUT for the modem's reply.
        if (keep_waiting && !keep_waiting()) {
            canceled = true;
            m_channel.cancel_receive(CANCEL_TIMEOUT);
            return ModemResult::timeout;
        }
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return ModemResult::timeout;
        // For example, a 60 s timeout gives about 600 reads of at most 100 ms each.
        ModemReply reply = m_channel.wait_result(std::min(left, WAIT_SLICE));
        // A RING while dialling or answering belongs to the call in hand.
        if (reply.result != ModemResult::timeout && reply.result != ModemResult::ring)
            return reply.result;
    }
}

DialResult FaxModem::dial(const std::string& number, std::chrono::seconds timeout, const KeepWaiting& keep_waiting)
{
    // The prefix is validated together with the number, so it counts toward the 40 characters and
    // must use the same characters.
    std::string dialled = m_settings.dial_prefix + number;
    if (!valid_dial_string(dialled))
        return DialResult::bad_number;
    bool canceled = false;
    ModemResult result = wait_for_line("DT" + dialled, timeout, keep_waiting, canceled);
    // Checked first because a cancelled wait also returns timeout.
    if (canceled)
        return DialResult::canceled;
    switch (result) {
    case ModemResult::connect: return DialResult::connected;
    case ModemResult::busy: return DialResult::busy;
    case ModemResult::no_answer:
    // Our own deadline passing is treated like the modem's NO ANSWER.
    case ModemResult::timeout: return DialResult::no_answer;
    case ModemResult::no_dialtone: return DialResult::no_dialtone;
    case ModemResult::no_carrier: return DialResult::no_carrier;
    case ModemResult::gone: return DialResult::device_gone;
    default: return DialResult::error;
    }
}

DialResult FaxModem::answer(std::chrono::seconds timeout, const KeepWaiting& keep_waiting)
{
    bool canceled = false;
    ModemResult result = wait_for_line("A", timeout, keep_waiting, canceled);
    if (canceled)
        return DialResult::canceled;
    // Anything except CONNECT and a lost device, including our own timeout, is reported as
    // no_carrier.
    switch (result) {
    case ModemResult::connect: return DialResult::connected;
    case ModemResult::gone: return DialResult::device_gone;
    default: return DialResult::no_carrier;
    }
}

ModemResult FaxModem::probe(int& rings)
{
    // A second try forgives one lost reply.
    ModemReply reply;
    // reply starts as timeout, so the first try always runs and the second only when the first
    // timed out; command keeps each RING it met among the lines counted here.
    for (int attempt = 0; attempt < 2 && reply.result == ModemResult::timeout; ++attempt) {
        reply = m_channel.command("", PROBE_TIMEOUT);
        rings += static_cast<int>(std::count(reply.lines.begin(), reply.lines.end(), "RING"));
    }
    return reply.result;
}

ModemResult FaxModem::wait_idle(std::chrono::milliseconds timeout, std::string& caller_number)
{
    ModemReply reply = m_channel.wait_result(timeout);
    for (const std::string& line : reply.lines) {
        // Caller ID as modems report it: "NMBR = 5551234" or "NMBR=5551234".
        if (line.rfind("NMBR", 0) == 0) {
            auto equals = line.find('=');
            if (equals != std::string::npos) {
                std::string number;
                for (char c : line.substr(equals + 1)) {
                    if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '*' || c == '#')
                        number += c;
                }
                caller_number = number.substr(0, NUMBER_MAX);
            }
        }
    }
    return reply.result;
}

void FaxModem::hang_up()
{
    // With no open port there is nothing to hang up.
    if (!m_port.is_open())
        return;
    m_port.pulse_dtr_low(milliseconds(500));
    // Drops what arrived before and during the DTR pulse so it is not taken as ATH's reply;
    // initialise's error is ignored.
    m_channel.discard_input();
    m_channel.command("H", COMMAND_TIMEOUT);
    std::string ignored;
    initialise(false, ignored);
}
