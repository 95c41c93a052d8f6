/*
 * Stores whole files under a directory descriptor so that a crash leaves either the old or the new
 * content. Writes go to a temporary name in the same directory, are fsynced, renamed into place
 * and then the directory is fsynced. Reads open only regular files with a single link. Most
 * methods return 0 or an errno value; the optional ones return nullopt with errno set.
 */
#include "store_files.h"

#include "fd.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string temporary_name(const std::string& name)
{
    // Gives a different name on each call within one process; the pid separates processes. The
    // result is STORE_TEMPORARY_PREFIX, pid, "-", counter, "-", name.
    static unsigned counter = 0;
    return std::string(STORE_TEMPORARY_PREFIX) + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-"
        + name;
}

} // namespace

int StoreFiles::write_atomically(int directory, const std::string& name, std::span<const std::uint8_t> bytes)
{
    return write_through_temporary(directory, name, bytes, 0);
}

int StoreFiles::write_new(int directory, const std::string& name, std::span<const std::uint8_t> bytes)
{
    return write_through_temporary(directory, name, bytes, RENAME_NOREPLACE);
}

int StoreFiles::write_through_temporary(int directory, const std::string& name, std::span<const std::uint8_t> bytes,
                                        unsigned rename_flags)
{
    std::string temporary = temporary_name(name);
    // O_EXCL fails rather than reuse a leftover temporary; O_NOFOLLOW refuses a symlink placed at
    // that name.
    int fd = ::openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int error = write_all(fd, bytes);
    // The data is synced before the rename so that the final name never points to unsynced
    // content.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // With flags 0 the rename replaces an existing file; with RENAME_NOREPLACE it fails with
    // EEXIST instead.
    if (error == 0 && ::renameat2(directory, temporary.c_str(), directory, name.c_str(), rename_flags) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(directory, temporary.c_str(), 0);
        return error;
    }
    // Syncs the directory so that the rename itself survives a crash.
    return sync_directory(directory);
}

std::optional<Bytes> StoreFiles::read_whole(int directory, const std::string& name, std::size_t limit)
{
    int fd = open_for_reading(directory, name);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // A failed fstat keeps its errno. An oversized file reports EFBIG unless errno already holds a
    // value.
    if (::fstat(fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) > limit) {
        int error = errno ? errno : EFBIG;
        ::close(fd);
        errno = error;
        return std::nullopt;
    }
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    ssize_t got = read_all_at(fd, bytes.data(), bytes.size(), 0);
    ::close(fd);
    // A file that shrank while being read is read again by the caller's next
    // attempt; what is returned is what was there.
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    // A negative read count yields an empty buffer rather than nullopt.
    return bytes;
}

int StoreFiles::open_for_reading(int directory, const std::string& name)
{
    // O_NONBLOCK keeps the open of a FIFO from hanging before the type check refuses it.
    int fd = ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    // A link count other than 1 means another name shares the file, so it is refused with EACCES
    // like a non-regular file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    // Readers get an ordinary blocking descriptor.
    ::fcntl(fd, F_SETFL, 0);
    return fd;
}

int StoreFiles::remove(int directory, const std::string& name)
{
    if (::unlinkat(directory, name.c_str(), 0) != 0)
        return errno;
    return sync_directory(directory);
}

int StoreFiles::move(int from_directory, const std::string& from_name, int to_directory, const std::string& to_name)
{
    if (::renameat2(from_directory, from_name.c_str(), to_directory, to_name.c_str(), RENAME_NOREPLACE) != 0)
        return errno;
    // The target directory is synced first, then the source if it is a different directory.
    int error = sync_directory(to_directory);
    if (error == 0 && from_directory != to_directory)
        error = sync_directory(from_directory);
    return error;
}

std::optional<std::vector<std::string>> StoreFiles::list(int directory)
{
    // A fresh descriptor for the same directory, because closedir closes the descriptor given to
    // fdopendir; the caller's `directory` stays open.
    int copy = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return std::nullopt;
    DIR* stream = ::fdopendir(copy);
    if (!stream) {
        ::close(copy);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(stream)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(stream);
    // Names come in readdir order, unsorted, temporaries included.
    return names;
}

int StoreFiles::sync_directory(int directory)
{
    return ::fsync(directory) == 0 ? 0 : errno;
}
