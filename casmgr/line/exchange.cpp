/*
 * Publishes each registered phone number as a Unix stream socket in the run directory, named after
 * the number's digits, so that dialling the number is a connect to that socket. register_number
 * refuses a number whose socket already has a live listener, clears a leftover socket file nobody
 * answers on, then listens without blocking. release removes the file only while it still has the
 * inode recorded at registration. dial_number turns the connect result into an ExchangeDial
 * outcome.
 */
#include "exchange.h"

#include "cas_protocol.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool make_address(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path exactly as long as the buffer is
    // rejected.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// 0 connected (fd set), else the errno of the failed connect.
int connect_to(const std::string& path, int& fd)
{
    sockaddr_un address;
    if (!make_address(path, address))
        return ENAMETOOLONG;
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        ::close(fd);
        fd = -1;
        return error;
    }
    return 0;
}

} // namespace

std::string normalise_number(std::string_view number)
{
    std::string digits;
    for (char c : number)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    return digits;
}

std::string line_socket_path(const std::string& digits)
{
    return cas::run_directory() + "/line-" + digits + ".sock";
}

ExchangeRegistration::~ExchangeRegistration()
{
    release();
}

bool ExchangeRegistration::register_number(std::string_view number, std::string& error)
{
    // Registering again first drops any number this object already holds.
    release();
    std::string digits = normalise_number(number);
    // A number such as "+-()" has no digits and is rejected, as is one with more than 46 digits.
    if (digits.empty() || digits.size() > 46) {
        error = "phone number \"" + std::string(number) + "\" has no digits or is too long";
        return false;
    }
    std::string directory = cas::run_directory();
    ::mkdir(directory.c_str(), 0700);
    std::string path = line_socket_path(digits);
    sockaddr_un address;
    if (!make_address(path, address)) {
        error = "socket path too long: " + path;
        return false;
    }

    int probe = -1;
    int refused = connect_to(path, probe);
    // A successful probe connect means another board is listening on this number.
    if (refused == 0) {
        ::close(probe);
        error = "number " + digits + " is already held by another board";
        return false;
    }
    if (refused == ECONNREFUSED) {
        // A socket file with nobody behind it: its board is gone.
        struct stat st;
        // Only a socket is unlinked, so a regular file at that path is left alone and bind then
        // fails on it.
        if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            ::unlink(path.c_str());
    }

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // The owner-only mask makes the socket file private, and the old mask is restored straight
    // after bind.
    mode_t old_mask = ::umask(0077);
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // errno is saved before umask and listen can overwrite it.
    int bind_error = errno;
    ::umask(old_mask);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        error = "cannot register " + digits + ": " + std::strerror(bound != 0 ? bind_error : errno);
        ::close(fd);
        return false;
    }
    struct stat st;
    // The recorded inode lets release recognise its own file after another board has replaced it.
    if (::stat(path.c_str(), &st) == 0)
        m_inode = st.st_ino;
    m_fd = fd;
    m_digits = digits;
    m_path = path;
    return true;
}

void ExchangeRegistration::release()
{
    if (m_fd < 0)
        return;
    // Remove the socket only while it is still ours, never a successor's.
    struct stat st;
    if (::lstat(m_path.c_str(), &st) == 0 && st.st_ino == m_inode)
        ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
}

ExchangeDial dial_number(const std::string& digits, int& fd)
{
    fd = -1;
    if (digits.empty())
        return ExchangeDial::unknown_number;
    int error = connect_to(line_socket_path(digits), fd);
    if (error == 0)
        return ExchangeDial::connected;
    // No socket file means no board has registered the number; other errors, such as a refused
    // connect, mean no_service.
    if (error == ENOENT)
        return ExchangeDial::unknown_number;
    return ExchangeDial::no_service;
}
