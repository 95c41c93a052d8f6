// Reading whole files and writing files so that no half-written one is seen.
#include "page_export.h"
#include "page_tools.h"

#include "fd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PageStatus status_from_errno(int error, const std::string& what)
{
    std::string detail = what + ": " + std::strerror(error);
    // Any errno not listed here, such as ENOSPC or EIO, is reported as PAGE_DISK_FULL.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return { PAGE_FILE_NOT_FOUND, detail };
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return { PAGE_ACCESS_DENIED, detail };
    case ENOMEM:
        return { PAGE_NO_MEMORY, detail };
    default:
        return { PAGE_DISK_FULL, detail };
    }
}

PageResult<std::vector<std::uint8_t>> read_whole_fd(int fd, std::size_t limit)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR)
                continue;
            return status_from_errno(errno, "read");
        }
        if (got == 0)
            break;
        // The check comes before appending, so a file of exactly limit bytes is accepted and one
        // byte more is refused.
        if (bytes.size() + static_cast<std::size_t>(got) > limit)
            return PageStatus { PAGE_NO_MEMORY, "file too large" };
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

PageResult<std::vector<std::uint8_t>> read_whole_file(const std::string& path, std::size_t limit)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return status_from_errno(errno, path);
    struct stat info {};
    // If fstat fails, the read simply goes ahead.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return PageStatus { PAGE_ACCESS_DENIED, path + ": is a directory" };
    }
    // The descriptor is closed whether the read succeeds or fails.
    auto bytes = read_whole_fd(fd, limit);
    ::close(fd);
    return bytes;
}

PageStatus write_all_bytes(int fd, std::span<const std::uint8_t> bytes)
{
    // A result of 0 from write_all counts as success; anything else is treated as an errno value.
    int error = write_all(fd, bytes);
    return error == 0 ? PageStatus::success() : status_from_errno(error, "write");
}

namespace {

std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For example, "a.pdf" gives ".", "/a.pdf" gives "/", and "out/a.pdf" gives "out".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

PageResult<TempFile> create_temp_beside(const std::string& final_path)
{
    // An empty path, or one ending in a slash, has no file name to base the temporary name on.
    if (final_path.empty() || final_path.back() == '/')
        return PageStatus { PAGE_FILE_NOT_FOUND, "no file name in '" + final_path + "'" };
    TempFile temp;
    // For example, "out/a.pdf" becomes "out/.a.pdf.XXXXXX". mkostemp fills in the X's and creates
    // the file, and because it sits in the same directory the later rename stays within one
    // filesystem.
    temp.path = directory_of(final_path) + "/." + base_name_of(final_path) + ".XXXXXX";
    temp.fd = ::mkostemp(temp.path.data(), O_CLOEXEC);
    if (temp.fd < 0)
        return status_from_errno(errno, final_path);
    return temp;
}

void discard_temp(TempFile& temp)
{
    // Calling this twice is harmless, because fd and path are reset and the second call finds
    // nothing to do.
    if (temp.fd >= 0)
        ::close(temp.fd);
    temp.fd = -1;
    if (!temp.path.empty())
        ::unlink(temp.path.c_str());
    temp.path.clear();
}

PageStatus commit_temp(TempFile& temp, const std::string& final_path)
{
    // The data is synced before the rename, so final_path never names content that has not reached
    // the disk. Every failure below removes the temporary file.
    if (::fsync(temp.fd) != 0) {
        PageStatus status = status_from_errno(errno, final_path);
        discard_temp(temp);
        return status;
    }
    int closed = ::close(temp.fd);
    // fd is reset before closed is checked, so discard_temp does not close the descriptor a second
    // time.
    temp.fd = -1;
    if (closed != 0) {
        PageStatus status = status_from_errno(errno, final_path);
        discard_temp(temp);
        return status;
    }
    if (::rename(temp.path.c_str(), final_path.c_str()) != 0) {
        PageStatus status = status_from_errno(errno, final_path);
        discard_temp(temp);
        return status;
    }
    // Clearing the path after the rename means a later discard_temp cannot unlink the file now at
    // final_path.
    temp.path.clear();
    // Syncing the directory makes the rename itself durable. A failure here is ignored and success
    // is still returned.
    int directory = ::open(directory_of(final_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return PageStatus::success();
}

PageStatus write_file_atomically(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    auto temp = create_temp_beside(path);
    if (!temp.ok())
        return temp.error();
    // If the write fails, the temporary file is removed and whatever is at path is left untouched.
    if (PageStatus status = write_all_bytes(temp.value().fd, bytes); !status.ok()) {
        discard_temp(temp.value());
        return status;
    }
    return commit_temp(temp.value(), path);
}
