// Every file operation of the queue store goes through this one small
// interface, so that a test or a fault injector can stand in for the disk.
// Names are single path components inside a directory the caller holds open;
// nothing here follows a symbolic link.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

class StoreFiles {
public:
    virtual ~StoreFiles() = default;

    // Replaces (or creates) `name` with `bytes` so that a crash at any instant
    // leaves either the old or the new file: a temporary file made with
    // O_EXCL in the same directory, write, fsync, rename, fsync the directory.
    // Returns 0 or an errno value.
    virtual int write_atomically(int directory, const std::string& name, std::span<const std::uint8_t> bytes);

    // As write_atomically, but a new file only: never replaces one, EEXIST
    // when the name is taken (however late another writer took it).
    virtual int write_new(int directory, const std::string& name, std::span<const std::uint8_t> bytes);

    // The whole of a regular file with one link, or nothing (errno set).
    virtual std::optional<Bytes> read_whole(int directory, const std::string& name, std::size_t limit);

    // A read-only descriptor of a regular file with one link, or -1 (errno set).
    virtual int open_for_reading(int directory, const std::string& name);

    // Removes a file and makes the removal durable. Returns 0 or an errno value.
    virtual int remove(int directory, const std::string& name);

    // Moves a file between two directories of the same file system and makes
    // both directories durable. Never replaces an existing target.
    virtual int move(int from_directory, const std::string& from_name, int to_directory, const std::string& to_name);

    // The names in a directory (without "." and ".."), or nothing.
    virtual std::optional<std::vector<std::string>> list(int directory);

    // Makes a directory's entries durable. Returns 0 or an errno value.
    virtual int sync_directory(int directory);

private:
    int write_through_temporary(int directory, const std::string& name, std::span<const std::uint8_t> bytes,
                                unsigned rename_flags);
};

// Temporary files of the store start with this prefix; a start removes them.
constexpr const char* STORE_TEMPORARY_PREFIX = ".tmp-";
