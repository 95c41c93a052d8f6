/*
 * Wraps POSIX descriptor calls in loops that retry EINTR and continue after short counts, and
 * builds larger pieces on them. FileReplacement makes an O_EXCL temporary beside the target and
 * the caller writes through fd(). commit() then syncs, closes, renames and syncs the directory,
 * while discard() unlinks the temporary. The socket helpers attach a descriptor to the first
 * sendmsg only and keep received descriptors in Fd owners.
 */
#include "fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

void Fd::reset(int fd)
{
    // The inequality keeps reset(get()) from closing the descriptor it goes on holding.
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
}

int Fd::close()
{
    if (m_fd < 0)
        return 0;
    // Linux frees the descriptor even when close fails: it is never retried.
    int result = ::close(release());
    // release() empties the object before close runs, so even a failing close leaves nothing held;
    // EINTR is reported as success because the descriptor is gone either way.
    return result == 0 || errno == EINTR ? 0 : errno;
}

namespace {

// Calls `read_some(buffer, count, done)` until `size` bytes are in or it
// returns 0: the count read, or -1 with errno set.
template<typename ReadSome>
ssize_t read_until_full(void* data, std::size_t size, ReadSome read_some)
{
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        // The count already read is passed on so that a positional reader can compute where to
        // continue; read_all ignores it.
        ssize_t got = read_some(bytes + done, size - done, done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // End of file stops the loop with a short count, never an error: asking for 10 bytes from
        // a 6-byte file returns 6.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

void signal_fd(int fd)
{
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

void drain_fd(int fd)
{
    std::uint64_t value;
    [[maybe_unused]] ssize_t n = ::read(fd, &value, sizeof value);
}

ssize_t read_all(int fd, void* data, std::size_t size)
{
    return read_until_full(data, size,
                           [fd](std::uint8_t* to, std::size_t count, std::size_t) { return ::read(fd, to, count); });
}

ssize_t read_all_at(int fd, void* data, std::size_t size, off_t offset)
{
    return read_until_full(data, size, [fd, offset](std::uint8_t* to, std::size_t count, std::size_t done) {
        // Each retry reads at offset plus the bytes already in, so a short pread resumes where it
        // stopped without moving the file position.
        return ::pread(fd, to, count, offset + static_cast<off_t>(done));
    });
}

std::optional<std::string> read_to_end(int fd, std::size_t limit)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        // Checked before appending: with limit 100, 90 bytes held and 20 just read, 110 exceeds it
        // and EFBIG is returned; exactly 100 succeeds.
        if (bytes.size() + static_cast<std::size_t>(got) > limit) {
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

int write_all(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        // A write of zero bytes for a nonzero request would loop forever, so it ends the call as
        // EIO.
        if (put == 0)
            return EIO;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

// --- replacing a file as a whole ---------------------------------------------

namespace {

std::string random_suffix()
{
    std::uint8_t random[6] {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No entropy yet: the clock and the process are unique enough, and
        // O_EXCL catches the rest.
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // The process id is shifted into the upper half so it does not cancel the nanoseconds;
        // only the first six bytes of the mix in memory are copied.
        std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(::getpid()) << 32;
        std::memcpy(random, &mixed, sizeof random);
    }
    static const char HEX[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : random) {
        text += HEX[byte >> 4];
        text += HEX[byte & 15];
    }
    return text;
}

} // namespace

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : m_own_directory(std::move(other.m_own_directory))
    , m_directory(std::exchange(other.m_directory, -1))
    , m_name(std::move(other.m_name))
    , m_temporary(std::move(other.m_temporary))
    , m_file(std::move(other.m_file))
{
    // A moved-from string need not be empty; clearing it keeps the other object's destructor from
    // unlinking the temporary file now owned here.
    other.m_temporary.clear();
}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept
{
    if (this != &other) {
        discard();
        m_own_directory = std::move(other.m_own_directory);
        m_directory = std::exchange(other.m_directory, -1);
        m_name = std::move(other.m_name);
        m_temporary = std::move(other.m_temporary);
        other.m_temporary.clear();
        m_file = std::move(other.m_file);
    }
    return *this;
}

int FileReplacement::begin(int directory, const std::string& name, std::string_view temporary_prefix, mode_t mode)
{
    discard();
    // Only a single path component is accepted, because the name is used relative to the directory
    // descriptor for both the temporary file and the rename.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return EINVAL;
    // A long name is shortened in the temporary name so that it stays a
    // valid file name.
    std::string base = name.substr(0, 200);
    // Each attempt draws a new suffix; only EEXIST leads to another try, any other error returns
    // at once, and eight collisions in a row give EEXIST.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string temporary = std::string(temporary_prefix) + base + "." + random_suffix();
        int fd = ::openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            m_directory = directory;
            m_name = name;
            m_temporary = std::move(temporary);
            m_file.reset(fd);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int FileReplacement::begin(const fs::path& path, mode_t mode)
{
    discard();
    std::string name = path.filename().string();
    // A path ending in a separator has no file name to replace.
    if (name.empty())
        return EISDIR;
    fs::path parent = path.parent_path();
    Fd directory(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory)
        return errno;
    int error = begin(directory.get(), name, ".", mode);
    // The directory descriptor is kept only on success; otherwise it closes when this function
    // returns.
    if (error == 0)
        m_own_directory = std::move(directory);
    return error;
}

int FileReplacement::commit()
{
    // An empty temporary name means begin never succeeded or the replacement already ended.
    if (m_temporary.empty())
        return EBADF;
    // Syncing before the rename keeps a crash from exposing a partial file, and close is checked
    // because a write error may only show there.
    int error = ::fsync(m_file.get()) == 0 ? 0 : errno;
    int closed = m_file.close();
    if (error == 0)
        error = closed;
    if (error == 0 && ::renameat(m_directory, m_temporary.c_str(), m_directory, m_name.c_str()) != 0)
        error = errno;
    if (error != 0) {
        // The rename did not happen, so the target still holds its old contents and only the
        // temporary file is removed.
        discard();
        return error;
    }
    // Cleared first so that discard or the destructor never unlinks the name after the rename.
    m_temporary.clear();
    // Syncing the directory makes the rename itself durable; its error is returned although the
    // new file is already in place.
    error = ::fsync(m_directory) == 0 ? 0 : errno;
    m_own_directory.reset();
    m_directory = -1;
    return error;
}

void FileReplacement::discard()
{
    m_file.reset();
    if (!m_temporary.empty())
        ::unlinkat(m_directory, m_temporary.c_str(), 0);
    m_temporary.clear();
    m_own_directory.reset();
    m_directory = -1;
}

int replace_file(int directory, const std::string& name, std::span<const std::uint8_t> bytes,
                 std::string_view temporary_prefix, mode_t mode)
{
    FileReplacement replacement;
    int error = replacement.begin(directory, name, temporary_prefix, mode);
    if (error == 0)
        error = write_all(replacement.fd(), bytes);
    if (error == 0)
        error = replacement.commit();
    return error;
}

int replace_file(const fs::path& path, std::span<const std::uint8_t> bytes, mode_t mode)
{
    FileReplacement replacement;
    int error = replacement.begin(path, mode);
    if (error == 0)
        error = write_all(replacement.fd(), bytes);
    if (error == 0)
        error = replacement.commit();
    return error;
}

// --- descriptors over a Unix socket ------------------------------------------

ssize_t send_once_with_descriptor(int socket, std::span<const std::uint8_t> bytes, int fd, int flags)
{
    iovec vector { const_cast<std::uint8_t*>(bytes.data()), bytes.size() };
    msghdr message {};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] {};
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
    }
    return ::sendmsg(socket, &message, MSG_NOSIGNAL | flags);
}

ssize_t receive_once_with_descriptors(int socket, std::span<std::uint8_t> bytes, std::size_t room,
                                      ReceivedDescriptors& received, int flags)
{
    constexpr std::size_t MAX_ROOM = 4;
    iovec vector { bytes.data(), bytes.size() };
    msghdr message {};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * MAX_ROOM)] {};
    // The buffer fits four descriptors but msg_controllen advertises only room of them, so the
    // kernel drops the rest and sets MSG_CTRUNC.
    room = std::min(room, MAX_ROOM);
    if (room > 0) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * room);
    }
    ssize_t got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC | flags);
    if (got < 0)
        return got;
    for (cmsghdr* header = room > 0 ? CMSG_FIRSTHDR(&message) : nullptr; header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        // The payload length gives the count: a header whose cmsg_len equals CMSG_LEN(2 *
        // sizeof(int)) carries two descriptors.
        std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            received.descriptors.emplace_back(fd);
        }
    }
    if (message.msg_flags & MSG_CTRUNC)
        received.truncated = true;
    return got;
}

int send_with_descriptor(int socket, std::span<const std::uint8_t> bytes, int fd)
{
    std::size_t sent = 0;
    // The descriptor goes only with the first sendmsg that sends bytes; an interrupted call sent
    // nothing, so the flag stays set for the retry.
    bool descriptor_pending = fd >= 0;
    while (sent < bytes.size()) {
        ssize_t written = send_once_with_descriptor(socket, bytes.subspan(sent), descriptor_pending ? fd : -1);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EPIPE;
        descriptor_pending = false;
        sent += static_cast<std::size_t>(written);
    }
    return 0;
}

int receive_with_descriptor(int socket, std::span<std::uint8_t> bytes, Fd& fd)
{
    // A descriptor from an earlier call is closed first, and an error closes one taken from a
    // partial message, so fd ends up set only on success.
    fd.reset();
    std::size_t received = 0;
    while (received < bytes.size()) {
        ReceivedDescriptors came;
        ssize_t got = receive_once_with_descriptors(socket, bytes.subspan(received), 4, came);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            int error = got == 0 ? ECONNRESET : errno;
            fd.reset();
            return error;
        }
        // Keep the first descriptor; any extra one is closed at once.
        if (!fd && !came.descriptors.empty())
            fd = std::move(came.descriptors.front());
        received += static_cast<std::size_t>(got);
    }
    return 0;
}
