/*
 * Resolves a name to a full path: a name containing "/" comes back untouched; otherwise the
 * current directory is tried, then each directory of KESTRO, then each of PATH. The first hit that
 * is not a directory is made absolute and normalised.
 */
#include "file_lookup.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

bool names_a_directory(const std::string& name)
{
    return name.find('/') != std::string::npos;
}

std::vector<std::string> search_path_entries(const std::string& value)
{
    std::vector<std::string> entries;
    std::string entry;
    for (char c : value) {
        // Both separators split and empty pieces are dropped, so "a::b;" gives {"a", "b"}.
        if (c == ':' || c == ';') {
            if (!entry.empty())
                entries.push_back(entry);
            entry.clear();
        } else {
            entry += c;
        }
    }
    if (!entry.empty())
        entries.push_back(entry);
    return entries;
}

std::string full_path(const std::string& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(path), error);
    if (error)
        return {};
    return absolute.lexically_normal().string();
}

bool file_exists(const std::string& path)
{
    struct stat status;
    // A failing stat, such as a missing file or an unreadable directory on the way, counts as
    // absent, and so does a directory.
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::string find_file(const std::string& name)
{
    if (name.empty())
        return {};
    if (names_a_directory(name))
        return name;
    if (file_exists(name))
        return full_path(name);
    for (const char* variable : { "KESTRO", "PATH" }) {
        const char* value = std::getenv(variable);
        if (value == nullptr)
            continue;
        for (const std::string& directory : search_path_entries(value)) {
            std::string candidate = directory + "/" + name;
            if (file_exists(candidate))
                return full_path(candidate);
        }
    }
    return {};
}
