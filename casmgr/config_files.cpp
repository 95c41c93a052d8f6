/*
 * Decides whether a configuration file in the CAS directory may be used, and reads it. fault_of
 * holds the rules, applied to a stat result. configuration_file_fault applies them to the name
 * without opening it. read_configuration_file opens with O_NOFOLLOW, applies the rules to the
 * opened descriptor, then reads in 4 KiB pieces up to the limit.
 */
#include "config_files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string fault_of(const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return "is a symbolic link";
    if (!S_ISREG(info.st_mode))
        return "is not a regular file";
    // Exactly one name: a hard link elsewhere would let the same file be changed under a path
    // these checks never see.
    if (info.st_nlink != 1)
        return "has other names (hard links)";
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return "belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return "may be changed by group or others";
    return {};
}

} // namespace

std::string configuration_file_fault(int directory, const std::string& name)
{
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW makes a link report as a link; a missing file gives an empty reason, as
    // a usable one does.
    if (::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::string() : std::string("cannot be examined: ") + std::strerror(errno);
    return fault_of(info);
}

std::optional<std::string> read_configuration_file(int directory, const std::string& name, std::size_t limit,
                                                   std::string& why)
{
    why.clear();
    int fd = ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // O_NOFOLLOW makes a link fail with ELOOP, given the same reason fault_of gives for one.
        if (errno == ELOOP)
            why = "is a symbolic link";
        else if (errno != ENOENT)
            why = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Examined through the descriptor that is read, so no swap in between counts.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        why = std::string("cannot be examined: ") + std::strerror(errno);
    else if (why = fault_of(info); why.empty() && static_cast<std::uint64_t>(info.st_size) > limit)
        why = "is larger than " + std::to_string(limit) + " bytes";
    std::string text;
    // Ends at end of file or as soon as a reason is set.
    while (why.empty()) {
        char buffer[4096];
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            why = std::string("cannot be read: ") + std::strerror(errno);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        // text may pass the limit by up to 4095 bytes before the reason is set; it is then
        // discarded and nothing is returned.
        if (text.size() > limit)
            why = "is larger than " + std::to_string(limit) + " bytes";
    }
    ::close(fd);
    if (!why.empty())
        return std::nullopt;
    return text;
}
