/*
 * Wraps one serial device descriptor: open puts the device in raw mode at a fixed speed with the
 * chosen flow control and raises DTR and RTS, and the read and write calls then wait on it with
 * poll instead of blocking. The descriptor is the only state, and -1 means closed. The I/O methods
 * check it before touching the device. Moves hand the descriptor over and leave the source at -1,
 * so only one object closes it. Calling open again closes the old descriptor first.
 */
#include "serial_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Maps a numeric baud rate to its termios constant; any rate not listed, such as 14400, gives B0,
// which open reports as unsupported.
speed_t speed_constant(int speed)
{
    switch (speed) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

// Time left until the deadline in whole milliseconds, for poll; it is clamped at 0 because a
// negative poll timeout would mean waiting without limit.
int milliseconds_left(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

} // namespace

// An unknown spelling returns false and leaves flow as it was.
bool parse_flow_control(const std::string& text, FlowControl& flow)
{
    if (text == "rtscts")
        flow = FlowControl::hardware;
    else if (text == "xonxoff")
        flow = FlowControl::software;
    else if (text == "none")
        flow = FlowControl::none;
    else
        return false;
    return true;
}

SerialPort::~SerialPort()
{
    close();
}

SerialPort::SerialPort(SerialPort&& other) noexcept
    : m_fd(other.m_fd)
{
    // The source gives up the descriptor so that its destructor does not close it.
    other.m_fd = -1;
}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void SerialPort::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SerialPort::open(const SerialSettings& settings, std::string& error)
{
    // Any descriptor already held is closed first, so a failed open leaves the port closed.
    close();
    speed_t speed = speed_constant(settings.speed);
    if (speed == B0) {
        error = "unsupported speed " + std::to_string(settings.speed);
        return false;
    }
    // Non-blocking so that a modem that holds carrier detect low does not
    // hang the open; every read and write below waits with poll.
    int fd = ::open(settings.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    termios tio {};
    // isatty rejects ordinary files and other non-terminals before any termios setting is touched.
    if (!isatty(fd) || tcgetattr(fd, &tio) != 0) {
        error = "not a serial device";
        ::close(fd);
        return false;
    }
    cfmakeraw(&tio);
    // cfmakeraw turns off all byte processing; CLOCAL ignores the modem status lines, CREAD
    // enables the receiver and HUPCL drops DTR on the last close.
    tio.c_cflag |= CLOCAL | CREAD | HUPCL;
    // Both kinds of flow control are cleared first, so only the chosen one ends up on.
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (settings.flow == FlowControl::hardware)
        tio.c_cflag |= CRTSCTS;
    else if (settings.flow == FlowControl::software)
        tio.c_iflag |= IXON | IXOFF;
    // With VMIN and VTIME at zero a read returns at once with whatever is there; all waiting is
    // done by poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // A modem answers only while DTR is up.
    int dtr = TIOCM_DTR | TIOCM_RTS;
    // Its result is not checked, so open succeeds even when the lines cannot be set.
    ioctl(fd, TIOCMBIS, &dtr);
    // Discards anything queued before the port was configured.
    tcflush(fd, TCIOFLUSH);
    m_fd = fd;
    return true;
}

bool SerialPort::write_all(std::span<const std::uint8_t> bytes, Clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (m_fd < 0)
            return false;
        // After a partial write, done advances and the loop writes the rest.
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        // Reached only when the write would block or wrote nothing; the wait for room is bounded
        // by what is left of the deadline.
        int left = milliseconds_left(deadline);
        if (left == 0)
            return false;
        pollfd p { m_fd, POLLOUT, 0 };
        int ready = poll(&p, 1, left);
        // An interrupted poll loops back and retries the write.
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && (p.revents & (POLLERR | POLLNVAL)))
            return false;
    }
    return true;
}

bool SerialPort::write_all(const std::string& text, Clock::time_point deadline)
{
    // The string's bytes are viewed as unsigned without copying.
    return write_all(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), deadline);
}

SerialRead SerialPort::read_some(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout, std::size_t& count)
{
    count = 0;
    if (m_fd < 0)
        return SerialRead::gone;
    pollfd p { m_fd, POLLIN, 0 };
    // One poll and one read only: a reply that arrives in pieces needs the caller to call again.
    int ready = poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready < 0)
        return errno == EINTR ? SerialRead::timeout : SerialRead::gone;
    if (ready == 0)
        return SerialRead::timeout;
    ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
    if (n > 0) {
        count = static_cast<std::size_t>(n);
        return SerialRead::data;
    }
    // poll reported input but the read would block or was interrupted: treated as a timeout, not
    // as loss of the device.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return SerialRead::timeout;
    // End of file or EIO: the device was unplugged, or the pty's other side
    // (a software modem) went away.
    return SerialRead::gone;
}

void SerialPort::pulse_dtr_low(std::chrono::milliseconds how_long)
{
    if (m_fd < 0)
        return;
    int dtr = TIOCM_DTR;
    ioctl(m_fd, TIOCMBIC, &dtr);
    // Blocks the calling thread for the whole pulse; DTR is raised again afterwards so the modem
    // answers later commands.
    std::this_thread::sleep_for(how_long);
    ioctl(m_fd, TIOCMBIS, &dtr);
}

void SerialPort::flush_input()
{
    if (m_fd >= 0)
        tcflush(m_fd, TCIFLUSH);
}
