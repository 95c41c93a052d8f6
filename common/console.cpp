/*
 * Reads single keys from the controlling terminal and writes text to it, using one descriptor
 * shared by every call. Each poll or read switches to raw mode through a scoped guard, so the
 * terminal is back to its saved settings between calls. A lone ESC is told from an escape sequence
 * by timing alone, and each sequence is swallowed whole.
 */
#include "console.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

int terminal_fd()
{
    // Opened on first use only; a failure is kept, so later calls also get -1.
    static int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return fd;
}

// Puts the terminal in non-canonical, no-echo mode for the life of the object.
class RawMode {
public:
    explicit RawMode(int fd)
        : m_fd(fd)
    {
        m_active = ::tcgetattr(fd, &m_saved) == 0;
        // tcgetattr failed: nothing is changed, so nothing is restored.
        if (!m_active)
            return;
        termios raw = m_saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        // read blocks until at least one byte arrives, with no inter-byte timer.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &raw);
    }
    ~RawMode()
    {
        if (m_active)
            ::tcsetattr(m_fd, TCSANOW, &m_saved);
    }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

private:
    int m_fd;
    termios m_saved {};
    bool m_active = false;
};

bool readable(int fd, int timeout_ms)
{
    pollfd entry { fd, POLLIN, 0 };
    int ready;
    do
        ready = ::poll(&entry, 1, timeout_ms);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & POLLIN);
}

int read_byte(int fd)
{
    unsigned char byte;
    ssize_t got;
    do
        got = ::read(fd, &byte, 1);
    while (got < 0 && errno == EINTR);
    return got == 1 ? byte : -1;
}

// An ESC followed at once by more bytes is an arrow or function key.
int read_key(int fd)
{
    int key = read_byte(fd);
    if (key != KEY_ESC)
        return key;
    // Bytes arriving within 15 ms mark a sequence; otherwise ESC was pressed by itself.
    if (!readable(fd, 15))
        return KEY_ESC;
    // Drains the rest of the sequence, stopping once 5 ms pass with nothing more.
    while (readable(fd, 5))
        if (read_byte(fd) < 0)
            break;
    return KEY_EXTENDED;
}

} // namespace

bool console_available()
{
    return terminal_fd() >= 0;
}

bool console_key_waiting(int timeout_ms)
{
    int fd = terminal_fd();
    if (fd < 0)
        return false;
    // In canonical mode poll would not report a key before Enter; the key stays unread for the
    // next console_wait_key.
    RawMode raw(fd);
    return readable(fd, timeout_ms);
}

int console_wait_key()
{
    int fd = terminal_fd();
    if (fd < 0)
        return -1;
    RawMode raw(fd);
    return read_key(fd);
}

void console_write(std::string_view text)
{
    int fd = terminal_fd();
    if (fd < 0)
        fd = STDERR_FILENO;
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

int prompt_key()
{
    if (console_available())
        return console_wait_key();
    return read_byte(STDIN_FILENO);
}
