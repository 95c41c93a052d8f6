/*
 * Makes private copies of documents that clients pass as descriptors, each in its own directory
 * DOCS/<8 hex digits>/ under the CAS directory, and finds, opens and removes them again by path. A
 * copy is made in two steps, or in one through copy(). reserve() picks a fresh numbered directory
 * and the name the copy will have, cut so that the whole path fits the record. fill() writes and
 * syncs the contents and then the directory entries. directory_of() is the single test of whether
 * a path is one of these copies, and open_copy, remove and remove_all_but all go through it, so
 * none of them acts on a path outside DOCS/.
 */
#include "document_copies.h"

#include "cas_codes.h"
#include "control_file.h"
#include "log.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* DOCUMENTS_DIRECTORY = "DOCS";
constexpr std::size_t DIRECTORY_NAME_LENGTH = 8;
constexpr int DIRECTORY_ATTEMPTS = 1000;
constexpr const char* FALLBACK_NAME = "DOCUMENT";
constexpr std::size_t MAX_KEPT_EXTENSION = 9;  // the dot and eight characters

// Matches only the names directory_name produces: exactly eight upper-case hex digits, so
// remove_all_but never touches other entries in DOCS/.
bool hex_name(const std::string& name)
{
    if (name.size() != DIRECTORY_NAME_LENGTH)
        return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Eight upper-case hex digits with zero padding, e.g. 0x1A2B → "00001A2B".
std::string directory_name(std::uint32_t number)
{
    char name[DIRECTORY_NAME_LENGTH + 1];
    std::snprintf(name, sizeof name, "%08X", number);
    return name;
}

// A document's name for its copy: the last component of the path the client
// named, cut (keeping its extension) to at most `limit` characters; empty
// when no usable name fits.
std::string copy_name(const std::string& named_path, std::size_t limit)
{
    // When the path has no '/', find_last_of returns npos and npos + 1 wraps to 0, so the whole
    // path is the name; a path ending in '/' leaves an empty name, which becomes FALLBACK_NAME.
    std::string name = named_path.substr(named_path.find_last_of('/') + 1);
    if (!plain_file_name(name))
        name = FALLBACK_NAME;
    return name_within(name, limit);
}

} // namespace

std::string name_within(const std::string& name, std::size_t limit)
{
    if (name.size() <= limit)
        return name;
    // Example: "REPORT_FINAL.PCX" with limit 10 keeps ".PCX" and cuts the stem to six characters,
    // giving "REPORT.PCX". With limit 4 the extension alone fills the limit, so the result is
    // empty. A leading dot or an extension longer than nine characters with its dot is not kept.
    std::size_t dot = name.find_last_of('.');
    std::string extension = dot != std::string::npos && dot > 0 && name.size() - dot <= MAX_KEPT_EXTENSION
        ? name.substr(dot)
        : std::string();
    if (limit <= extension.size())
        return {};
    return name.substr(0, limit - extension.size()) + extension;
}

int copy_file_contents(int from, int to)
{
    std::array<std::uint8_t, 65536> buffer {};
    off_t position = 0;
    for (;;) {
        // pread and pwrite use explicit offsets, so the copy starts at byte 0 and leaves the file
        // position of the client's descriptor untouched.
        ssize_t got = ::pread(from, buffer.data(), buffer.size(), position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return cas_code_from_errno(errno);
        if (got == 0)
            break;
        ssize_t done = 0;
        // Writes can be partial; the loop resumes at position + done, and a write of zero bytes is
        // reported as ENOSPC so the loop cannot spin.
        while (done < got) {
            ssize_t n = ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(got - done), position + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return cas_code_from_errno(n < 0 ? errno : ENOSPC);
            done += n;
        }
        position += got;
    }
    return ::fsync(to) == 0 ? 0 : cas_code_from_errno(errno);
}

DocumentCopies::~DocumentCopies()
{
    if (m_documents >= 0)
        ::close(m_documents);
}

bool DocumentCopies::open(int cas_directory, const std::string& cas_path)
{
    if (::mkdirat(cas_directory, DOCUMENTS_DIRECTORY, 0700) != 0 && errno != EEXIST)
        return false;
    m_documents = ::openat(cas_directory, DOCUMENTS_DIRECTORY, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_documents < 0)
        return false;
    m_prefix = cas_path + DOCUMENTS_DIRECTORY + "/";
    // The starting number mixes the time with the process id so that separate runs begin at
    // different directory names; reserve() counts on from here and skips names already taken.
    m_next_directory = static_cast<std::uint32_t>(std::time(nullptr)) ^ (static_cast<std::uint32_t>(::getpid()) << 16);
    return true;
}

int DocumentCopies::copy(int fd, const std::string& named_path, std::size_t path_limit, std::string& copy_path)
{
    Reservation reservation;
    if (int code = reserve(named_path, path_limit, reservation); code != 0)
        return code;
    // A failed fill leaves a half-written copy, so its whole reserved directory is removed before
    // the code is returned.
    if (int code = fill(fd, reservation); code != 0) {
        remove_directory(reservation.directory);
        return code;
    }
    copy_path = reservation.copy_path;
    return 0;
}

int DocumentCopies::reserve(const std::string& named_path, std::size_t path_limit, Reservation& reservation)
{
    // Room the prefix, the eight-digit directory and its slash take from the record's path: with a
    // 10-character prefix that is 19, so a path_limit of 80 leaves 61 characters for the name.
    std::size_t directory_part = m_prefix.size() + DIRECTORY_NAME_LENGTH + 1;
    std::string name = path_limit > directory_part ? copy_name(named_path, path_limit - directory_part) : std::string();
    if (name.empty())
        return cas_failure(CasCode::path_not_found);  // the copy's path would not fit the record

    std::string directory;
    // Each taken number (EEXIST) moves on to the next; any other mkdirat error ends the attempt at
    // once, and 1000 taken numbers in a row give internal_overflow.
    for (int attempt = 0; attempt < DIRECTORY_ATTEMPTS && directory.empty(); ++attempt) {
        std::string candidate = directory_name(m_next_directory++);
        if (::mkdirat(m_documents, candidate.c_str(), 0700) == 0)
            directory = candidate;
        else if (errno != EEXIST)
            return cas_code_from_errno(errno);
    }
    if (directory.empty())
        return cas_failure(CasCode::internal_overflow);
    reservation.directory = directory;
    reservation.name = name;
    reservation.copy_path = m_prefix + directory + "/" + name;
    return 0;
}

int DocumentCopies::fill(int fd, const Reservation& reservation) const
{
    int inner = ::openat(m_documents, reservation.directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // When the directory cannot be opened, target stays -1 and the openat errno becomes the code.
    // O_EXCL refuses an existing name, so fill never writes into a file it did not create.
    int target = inner < 0 ? -1
                           : ::openat(inner, reservation.name.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int code = target < 0 ? cas_code_from_errno(errno) : copy_file_contents(fd, target);
    if (target >= 0)
        ::close(target);
    // Syncing the inner directory makes the new file's entry durable, and syncing DOCS/ makes the
    // directory's own entry durable; both are done only after the contents were synced.
    if (code == 0 && (::fsync(inner) != 0 || ::fsync(m_documents) != 0))
        code = cas_code_from_errno(errno);
    if (inner >= 0)
        ::close(inner);
    return code;
}

std::string DocumentCopies::directory_of(const std::string& path) const
{
    if (m_prefix.empty() || !path.starts_with(m_prefix))
        return {};
    std::string rest = path.substr(m_prefix.size());
    std::size_t slash = rest.find('/');
    // A copy's path is exactly prefix + hex directory + '/' + a plain name; a deeper path or
    // another directory under DOCS/ yields empty.
    if (slash == std::string::npos || !hex_name(rest.substr(0, slash)) || !plain_file_name(rest.substr(slash + 1)))
        return {};
    return rest.substr(0, slash);
}

bool DocumentCopies::is_copy(const std::string& path) const
{
    return !directory_of(path).empty();
}

int DocumentCopies::open_copy(const std::string& path) const
{
    std::string directory = directory_of(path);
    if (directory.empty())
        return cas_failure(CasCode::access_denied);
    int inner = ::openat(m_documents, directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0)
        return cas_code_from_errno(errno);
    // The name is taken after the prefix, the directory and its slash, the same split directory_of
    // checked.
    std::string name = path.substr(m_prefix.size() + directory.size() + 1);
    int fd = ::openat(inner, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // errno is saved before close(inner) can overwrite it.
    int error = errno;
    ::close(inner);
    return fd >= 0 ? fd : cas_code_from_errno(error);
}

void DocumentCopies::remove(const std::string& path)
{
    std::string directory = directory_of(path);
    if (!directory.empty())
        remove_directory(directory);
}

void DocumentCopies::remove_directory(const std::string& directory)
{
    int inner = ::openat(m_documents, directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner >= 0) {
        // The listing reads a duplicate so that closedir does not close inner, which unlinkat
        // still needs. rewinddir matters because duplicates share one directory position.
        if (DIR* listing = ::fdopendir(::dup(inner))) {
            ::rewinddir(listing);
            while (dirent* entry = ::readdir(listing)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..")
                    ::unlinkat(inner, name.c_str(), 0);
            }
            ::closedir(listing);
        }
        ::close(inner);
    }
    // The directory itself goes last, once emptied; DOCS/ is synced only when the removal
    // succeeded.
    if (::unlinkat(m_documents, directory.c_str(), AT_REMOVEDIR) == 0)
        ::fsync(m_documents);
}

void DocumentCopies::remove_all_but(const std::set<std::string>& in_use)
{
    // Only the directory part of each path in use counts, so any path naming a file inside a kept
    // directory keeps the whole directory.
    std::set<std::string> kept;
    for (const std::string& path : in_use)
        if (std::string directory = directory_of(path); !directory.empty())
            kept.insert(directory);
    DIR* listing = ::fdopendir(::dup(m_documents));
    if (!listing)
        return;
    ::rewinddir(listing);  // the duplicate shares the position of earlier walks
    std::set<std::string> unused;
    // The unused names are collected first and removed after the listing is closed, so entries are
    // never unlinked while the directory is being read.
    while (dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (hex_name(name) && !kept.contains(name))
            unused.insert(name);
    }
    ::closedir(listing);
    for (const std::string& directory : unused) {
        remove_directory(directory);
        log_line("removed the unused document copy %s", directory.c_str());
    }
}
