// Descriptors: one owner that closes once, whole reads and writes that
// survive signals and short counts, the replacement of a file as a whole,
// and passing a descriptor over a Unix socket. Errors come back as errno
// values (0 for success) or, where a count is returned, as -1 with errno set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

// Owns one descriptor and closes it once: on destruction, reset or close().
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) noexcept
        : m_fd(fd)
    {
    }
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept
        : m_fd(other.release())
    {
    }
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    explicit operator bool() const { return valid(); }
    // Gives the descriptor up without closing it.
    int release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes the descriptor held (ignoring the close's result) and takes `fd`.
    void reset(int fd = -1);
    // Closes now and reports what close said: 0 or an errno value. A written
    // file's last write error may only show here.
    int close();

private:
    int m_fd = -1;
};

// An eventfd used as a wake-up: signal_fd makes it readable (a full
// counter already is, so a failed write loses nothing), drain_fd takes every
// pending signal at once so that it is quiet until the next one.
void signal_fd(int fd);
void drain_fd(int fd);

// Reads until `size` bytes are in or the file ends: the count read (less
// than `size` only at the end), or -1 with errno set.
ssize_t read_all(int fd, void* data, std::size_t size);

// The same from `offset` on, leaving the file position alone.
ssize_t read_all_at(int fd, void* data, std::size_t size, off_t offset);

// The rest of a file, at most `limit` bytes: nothing (errno set; EFBIG when
// longer than the limit) on failure.
std::optional<std::string> read_to_end(int fd, std::size_t limit);

// Writes every byte: 0 or an errno value.
int write_all(int fd, const void* data, std::size_t size);
inline int write_all(int fd, std::span<const std::uint8_t> bytes)
{
    return write_all(fd, bytes.data(), bytes.size());
}
inline int write_all(int fd, std::string_view bytes)
{
    return write_all(fd, bytes.data(), bytes.size());
}

// A new version of a file, written beside it and put in its place whole, so
// that a reader or a crash sees the old file or the new one: a temporary
// file made with O_EXCL in the same directory; commit() syncs it, closes it
// (checked), renames it over the file and syncs the directory. Any failure,
// or the end of the object before commit(), removes the temporary file.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement() { discard(); }
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;

    // Starts a replacement of `name` inside the open directory `directory`
    // (kept open by the caller until commit); the temporary file's name
    // starts with `temporary_prefix`. Nothing follows a symbolic link.
    // 0 or an errno value.
    int begin(int directory, const std::string& name, std::string_view temporary_prefix, mode_t mode);
    // Starts a replacement of the file at `path` (its directory is opened
    // here); the temporary file is ".<name>.<random>" beside it.
    int begin(const std::filesystem::path& path, mode_t mode);

    // Where the new contents go until commit().
    int fd() const { return m_file.get(); }
    // 0 or an errno value; on failure the old file is untouched and the
    // temporary file is gone.
    int commit();
    // Drops the new version.
    void discard();

private:
    Fd m_own_directory;  // when begun with a path
    int m_directory = -1;
    std::string m_name;
    std::string m_temporary;
    Fd m_file;
};

// Replaces `name` in `directory` (or the file at `path`) with `bytes` as a
// FileReplacement does: 0 or an errno value.
int replace_file(int directory, const std::string& name, std::span<const std::uint8_t> bytes,
                 std::string_view temporary_prefix, mode_t mode);
int replace_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, mode_t mode);

// One sendmsg of `bytes` (or the first part of them) with `fd` (when not -1)
// attached, never raising SIGPIPE; `flags` adds to MSG_NOSIGNAL (such as
// MSG_DONTWAIT). The count sent, or -1 with errno set (EINTR included).
ssize_t send_once_with_descriptor(int socket, std::span<const std::uint8_t> bytes, int fd, int flags = 0);

// One recvmsg into `bytes` (it may fill only part of them), with room for
// `room` descriptors (close-on-exec): those that came are in `descriptors`,
// and `truncated` tells that more were sent than there was room for (the
// kernel closed those). The count received (0 at the end), or -1 with errno
// set (EINTR included).
struct ReceivedDescriptors {
    std::vector<Fd> descriptors;
    bool truncated = false;
};
ssize_t receive_once_with_descriptors(int socket, std::span<std::uint8_t> bytes, std::size_t room,
                                      ReceivedDescriptors& received, int flags = 0);

// Sends all of `bytes` (at least one byte when a descriptor goes with them)
// on a stream socket with `fd` (when not -1) attached to the first part: 0 or an errno value (EPIPE for a closed peer, never
// SIGPIPE).
int send_with_descriptor(int socket, std::span<const std::uint8_t> bytes, int fd);

// Receives exactly `bytes.size()` bytes from a stream socket; the first
// descriptor that arrives with them is stored in `fd` (close-on-exec), any
// further one is closed at once. 0, ECONNRESET when the peer closed first,
// or another errno value.
int receive_with_descriptor(int socket, std::span<std::uint8_t> bytes, Fd& fd);
