/*
 * Takes and releases a UUCP-style device lock file that holds this process's id. take writes the
 * id into a temporary file and links it to the lock name. On a collision it reads the existing
 * owner: a live owner means held, while a dead or unreadable one is unlinked and the link is tried
 * once more. m_path is set only while this object owns the lock, and release unlinks the file only
 * if it still names this process. Moves transfer the path and clear the source, so only one object
 * releases it.
 */
#include "uucp_lock.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The process id in a lock file: ten ASCII digits (the usual form) or,
// from very old programs, a binary int. 0 when unreadable.
pid_t read_lock_owner(const std::string& path)
{
    // O_NOFOLLOW keeps a symlink at the lock name from being read as the lock.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // One byte short of the buffer is read, so the text always ends in a zero for strtol.
    char text[32] = {};
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    // Exactly sizeof(int) bytes is taken as the binary form; ten digits and a newline make 11
    // bytes and go to the text branch.
    if (n == static_cast<ssize_t>(sizeof(int))) {
        int binary = 0;
        std::memcpy(&binary, text, sizeof binary);
        return binary > 0 ? binary : 0;
    }
    if (n <= 0)
        return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // strtol skips leading spaces, so the padded form "      1234" reads as 1234; zero, negative
    // and out-of-range values count as no owner.
    if (end == text || value <= 0 || value > INT_MAX)
        return 0;
    return static_cast<pid_t>(value);
}

bool process_alive(pid_t pid)
{
    // Signal 0 only probes: success, or EPERM for a process of another user, both mean the process
    // exists.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

bool write_pid_file(const std::string& path, std::string& error)
{
    // O_EXCL fails if the name already exists, so an existing file is never overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    char text[16];
    // Right-justified in ten columns plus a newline: pid 1234 becomes six spaces, 1234 and a
    // newline, 11 bytes in all.
    int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    // A short write counts as failure, and the half-written file is removed.
    bool ok = ::write(fd, text, static_cast<std::size_t>(length)) == length;
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        error = path + ": " + std::strerror(errno);
        ::unlink(path.c_str());
    }
    return ok;
}

} // namespace

std::string uucp_lock_path(const std::string& lock_directory, const std::string& device)
{
    std::string real = device;
    // realpath fails for a missing device; the name as given is then used.
    if (char* resolved = realpath(device.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    // Example: /dev/ttyACM0 gives LCK..ttyACM0, /dev/pts/3 gives LCK..pts_3, and a path outside
    // /dev keeps only its last component.
    if (real.rfind("/dev/", 0) == 0)
        real.erase(0, 5);
    else if (auto slash = real.rfind('/'); slash != std::string::npos)
        real.erase(0, slash + 1);
    for (char& c : real) {
        if (c == '/')
            c = '_';
    }
    return lock_directory + "/LCK.." + real;
}

UucpLock::~UucpLock()
{
    release();
}

UucpLock::UucpLock(UucpLock&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_holder(other.m_holder)
{
    other.m_path.clear();
}

UucpLock& UucpLock::operator=(UucpLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_holder = other.m_holder;
        other.m_path.clear();
    }
    return *this;
}

LockResult UucpLock::take(const std::string& lock_directory, const std::string& device, std::string& error)
{
    release();
    std::string path = uucp_lock_path(lock_directory, device);
    // Written under a name of our own, then linked into place: the lock
    // appears whole or not at all, and two takers cannot both win.
    std::string temporary = lock_directory + "/LTMP." + std::to_string(getpid());
    ::unlink(temporary.c_str());
    // The temporary name was unlinked just above, so O_EXCL in write_pid_file does not trip over a
    // leftover file of the same name.
    if (!write_pid_file(temporary, error))
        return LockResult::failed;

    LockResult result = LockResult::failed;
    // Two attempts: the first may find a stale lock and remove it so the second can link; if
    // another taker links in between, the second pass reports it as held.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // link fails with EEXIST when the name exists, so only one taker can succeed.
        if (::link(temporary.c_str(), path.c_str()) == 0) {
            m_path = path;
            m_holder = getpid();
            result = LockResult::taken;
            break;
        }
        if (errno != EEXIST) {
            error = path + ": " + std::strerror(errno);
            break;
        }
        pid_t owner = read_lock_owner(path);
        // A second take of the same device within this process is refused rather than treated as
        // stale.
        if (owner == getpid()) {
            error = path + ": already held by this process";
            break;
        }
        // An owner of 0 (empty or unreadable file) is never alive, so such a lock is treated as
        // stale.
        if (process_alive(owner)) {
            m_holder = owner;
            error = path + ": held by process " + std::to_string(owner);
            result = LockResult::held;
            break;
        }
        // Stale: its process is gone (or it holds no process id at all).
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = path + ": " + std::strerror(errno);
            break;
        }
    }
    ::unlink(temporary.c_str());
    // Both attempts removed a stale lock without winning the link, so no reason has been set yet.
    if (result == LockResult::failed && error.empty())
        error = path + ": could not be taken";
    return result;
}

void UucpLock::release()
{
    if (!m_path.empty()) {
        // Only a lock that still names us is ours to remove.
        if (read_lock_owner(m_path) == getpid())
            ::unlink(m_path.c_str());
        m_path.clear();
    }
    m_holder = 0;
}
