/*
 * Sets up the listening Unix socket through which clients reach one board, and ensures one manager
 * process serves it. BoardSocket::open first builds the address, then prepares the run directory
 * and probes the socket for a live manager. Next it takes an exclusive flock on a lock file beside
 * the socket path. Only while holding that lock does it unlink a stale socket file and bind a
 * fresh one. The lock stays in m_lock until the destructor closes it.
 */
#include "board_socket.h"

#include "cas_protocol.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool prepare_run_directory(const std::string& directory, std::optional<gid_t> group, std::string& error)
{
    mode_t mode = group ? 0750 : 0700;
    // Created as 0700 and widened only later by chmod, so it is never wider than intended in
    // between; an existing one is accepted and checked below.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create the run directory " + directory + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // lstat, so a symbolic link at the path is refused rather than followed.
    if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "the run directory " + directory + " is not a directory";
        return false;
    }
    if (info.st_uid != ::getuid()) {
        error = "the run directory " + directory + " belongs to another user";
        return false;
    }
    // A uid of -1 leaves the owner alone and changes only the group, and only when it differs.
    if (group && info.st_gid != *group && ::chown(directory.c_str(), static_cast<uid_t>(-1), *group) != 0) {
        error = "cannot give the run directory " + directory + " to group " + std::to_string(*group) + ": " + std::strerror(errno);
        return false;
    }
    // chmod runs only when the permission bits differ: a 0755 directory with no group becomes
    // 0700.
    if ((info.st_mode & 0777) != mode && ::chmod(directory.c_str(), mode) != 0) {
        error = "cannot set the mode of the run directory " + directory + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The socket's owner group and mode: only the owner, or the owner and a group.
bool share_socket(const std::string& path, std::optional<gid_t> group)
{
    if (group && ::chown(path.c_str(), static_cast<uid_t>(-1), *group) != 0)
        return false;
    return ::chmod(path.c_str(), group ? 0660 : 0600) == 0;
}

bool fill_address(const std::string& path, sockaddr_un& address)
{
    address = {};
    // The path must be shorter than sun_path; the address was zeroed, so the byte after the copy
    // ends the string.
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    return true;
}

// True when a manager answers on the socket already.
bool socket_answers(const sockaddr_un& address)
{
    // A connect that succeeds means some process listens there; a leftover socket file with no
    // listener refuses it.
    int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    bool answers = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return answers;
}

} // namespace

BoardSocket::~BoardSocket()
{
    if (m_socket >= 0)
        ::close(m_socket);
    if (m_lock >= 0)
        ::close(m_lock);
}

bool BoardSocket::open(std::uint8_t multiplex, std::string& error, std::optional<gid_t> group)
{
    std::string directory = cas::run_directory();
    m_path = cas::socket_path(multiplex);
    sockaddr_un address {};
    if (!fill_address(m_path, address)) {
        error = "the socket path " + m_path + " is too long";
        return false;
    }
    if (!prepare_run_directory(directory, group, error))
        return false;
    std::string busy = "board " + std::to_string(multiplex - 0xCA) + " is already served by another casmgr (" + m_path + ")";
    // The probe catches a running manager; the lock below also catches one that holds the lock but
    // is not yet listening.
    if (socket_answers(address)) {
        error = busy;
        return false;
    }
    // The lock file sits beside the socket: the socket path without its last five characters, plus
    // ".lock".
    std::string lock_path = m_path.substr(0, m_path.size() - 5) + ".lock";
    m_lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        error = "cannot open " + lock_path + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB fails at once instead of waiting; the kernel drops the lock when its holder exits,
    // so a crashed manager leaves no claim behind.
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        error = busy;
        return false;
    }
    // Holding the lock, any socket file left there is stale.
    struct stat info {};
    // Only a socket is removed; any other kind of file at the path stops open instead of being
    // deleted.
    if (::lstat(m_path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            error = m_path + " exists and is not a socket";
            return false;
        }
        ::unlink(m_path.c_str());
    }
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return false;
    }
    // The umask makes bind create the socket file as 0600, so no other user can connect before
    // share_socket sets the final mode.
    mode_t saved = ::umask(0177);
    int bound = ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(saved);
    if (bound != 0 || !share_socket(m_path, group) || ::listen(m_socket, 64) != 0) {
        error = "cannot listen on " + m_path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void BoardSocket::remove()
{
    // Unlinks only once this object created its socket, so a failed open does not remove the file
    // of the manager that holds the board.
    if (!m_path.empty() && m_socket >= 0)
        ::unlink(m_path.c_str());
}
