// Copies of the documents that clients of another user send.
//
// A member of the manager's group may name in a control file any path, also
// one that only the manager's own user can read, so the manager never opens
// a path such a client names. Each document arrives instead as a descriptor
// the client opened with its own rights, and is copied into
// DOCS/<8 hex digits>/<the document's name> in the CAS directory, which only
// the manager can write. The copy keeps the document's name (a file transfer
// gives it to the receiver); the task's record then names the copy, and the
// copy goes when the last pending event that names it has left.
#pragma once

#include <cstdint>
#include <set>
#include <string>

class DocumentCopies {
public:
    DocumentCopies() = default;
    ~DocumentCopies();
    DocumentCopies(const DocumentCopies&) = delete;
    DocumentCopies& operator=(const DocumentCopies&) = delete;

    // Opens (creating) DOCS/ in the CAS directory. False with errno set.
    bool open(int cas_directory, const std::string& cas_path);

    // Copies the regular file behind `fd` (the caller has checked that it is
    // one) and makes the copy durable. Its
    // full path (at most `path_limit` characters) in `copy_path`; 0 or a
    // negated CAS code.
    int copy(int fd, const std::string& named_path, std::size_t path_limit, std::string& copy_path);

    // The same in two steps, so that the long one can leave the manager's
    // thread: reserve() makes the copy's directory (on the manager's thread);
    // fill() writes and syncs the contents and touches nothing but that
    // directory, so it may run on any thread. Both 0 or a negated CAS code;
    // after a failed fill, remove(copy_path) takes the directory away.
    struct Reservation {
        std::string directory;
        std::string name;
        std::string copy_path;
    };
    int reserve(const std::string& named_path, std::size_t path_limit, Reservation& reservation);
    int fill(int fd, const Reservation& reservation) const;

    // True for a path of the form a copy has, inside this CAS directory.
    bool is_copy(const std::string& path) const;
    // A read-only descriptor of a copy, or a negated CAS code.
    int open_copy(const std::string& path) const;
    // Removes a copy (when still there) and its directory.
    void remove(const std::string& path);
    // Removes every copy whose path is not in `in_use`: what a crash left
    // between copying and queueing.
    void remove_all_but(const std::set<std::string>& in_use);

private:
    // The directory name of a copy's path, or empty when it is not one.
    std::string directory_of(const std::string& path) const;
    void remove_directory(const std::string& directory);

    std::string m_prefix;  // <CAS directory>/DOCS/
    int m_documents = -1;
    std::uint32_t m_next_directory = 0;
};

// A file name cut to at most `limit` characters, keeping its extension (of
// up to eight characters); empty when not even the extension fits. Records
// hold paths of a fixed width, and a path cut there would name another file.
std::string name_within(const std::string& name, std::size_t limit);

// Copies the whole of `from` (read from offset 0) into `to` and syncs `to`.
// 0 or a negated CAS code.
int copy_file_contents(int from, int to);
