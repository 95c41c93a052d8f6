// A fax modem's serial line: the device in raw mode at a fixed speed with
// the chosen flow control, read and written with deadlines, hung up by
// dropping DTR. A USB modem (/dev/ttyACM0), a serial port (/dev/ttyS0) and
// a software modem's pty all look alike here.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

enum class FlowControl { hardware, software, none };

struct SerialSettings {
    std::string device;
    int speed = 115200;
    FlowControl flow = FlowControl::hardware;
};

// Parses "rtscts", "xonxoff" or "none" (as the settings file spells them).
bool parse_flow_control(const std::string& text, FlowControl& flow);

using Clock = std::chrono::steady_clock;

enum class SerialRead { data, timeout, gone };

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device without making it our controlling terminal; false
    // with the reason in `error`.
    bool open(const SerialSettings& settings, std::string& error);
    void close();
    bool is_open() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }

    // Writes every byte before `deadline`; false when the device went away
    // or the modem does not take the bytes in time (flow control held).
    bool write_all(std::span<const std::uint8_t> bytes, Clock::time_point deadline);
    bool write_all(const std::string& text, Clock::time_point deadline);
    // Waits at most `timeout` for bytes; `count` tells how many arrived.
    SerialRead read_some(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout, std::size_t& count);
    // Drops DTR for a moment: every modem hangs up on that.
    void pulse_dtr_low(std::chrono::milliseconds how_long);
    // Discards what the modem sent and we have not read.
    void flush_input();

private:
    int m_fd = -1;
};
