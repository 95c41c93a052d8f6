// Finding a user's file by name: as given when it names a directory, else in
// the current directory, then in the directories of KESTRO, then of PATH.
#pragma once

#include <string>
#include <vector>

// A name "with a directory" contains "/" and is never searched for.
bool names_a_directory(const std::string& name);

// The directories of a search-path variable. Entries are separated by ":"
// as in PATH; ";" is accepted as well. Empty entries are dropped.
std::vector<std::string> search_path_entries(const std::string& value);

// An absolute, lexically normalised form of a path ("." and ".." resolved,
// symlinks kept as they are); a relative path is taken from the current
// directory. Empty when the current directory cannot be read.
std::string full_path(const std::string& path);

// True for a file that exists and is not a directory.
bool file_exists(const std::string& path);

// The full path of the first existing file of that name in the current
// directory, KESTRO and PATH, or empty when there is none. A name with a
// directory is returned as given, whether it exists or not.
std::string find_file(const std::string& name);
