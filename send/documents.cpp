/*
 * Expands document arguments into a list of full paths and builds each document's transfer record.
 * add_argument sends wildcard patterns to expand_wildcard, "@" names to add_names_file and
 * everything else to add_full_path. add_names_file feeds each trimmed line back to add_argument,
 * so names files can nest. A chain of open names files, known by device and inode, stops a file
 * being read inside itself, and the first error ends the whole expansion.
 */
#include "documents.h"

#include "file_lookup.h"
#include "text_file.h"

#include <cctype>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <utility>

namespace {

// The files of names being read, outermost first, so that a file that names
// itself (directly or further down) is not read again.
using NameFileChain = std::vector<std::pair<dev_t, ino_t>>;

// Declared ahead because add_names_file and add_argument call each other.
DocumentResult add_argument(std::vector<std::string>& documents, const std::string& argument, NameFileChain& chain);

DocumentResult add_full_path(std::vector<std::string>& documents, const std::string& name)
{
    std::string path = full_path(name);
    // An empty result from full_path is also reported as path_too_long, naming the argument.
    if (path.empty() || path.size() > DOCUMENT_PATH_LIMIT)
        return { DocumentError::path_too_long, name };
    documents.push_back(path);
    return {};
}

DocumentResult add_names_file(std::vector<std::string>& documents, const std::string& name, NameFileChain& chain)
{
    TextFile file(name);
    struct stat status;
    if (!file.is_open() || ::stat(name.c_str(), &status) != 0)
        return { DocumentError::open_failed, name };
    std::pair<dev_t, ino_t> identity { status.st_dev, status.st_ino };
    // A names file already being read higher up the chain is skipped and counts as success. So
    // "@a" inside file a adds nothing more.
    for (const auto& reading : chain)
        if (reading == identity)
            return {};
    chain.push_back(identity);
    while (auto line = file.read_piece(NAME_LINE_LENGTH)) {
        std::string argument = trim(*line);
        if (argument.empty())
            continue;
        DocumentResult result = add_argument(documents, argument, chain);
        if (result.error != DocumentError::none)
            return result;
    }
    // The file leaves the chain once it is read, so a later line can read the same names file
    // again; only nesting a file inside itself is refused.
    chain.pop_back();
    return {};
}

DocumentResult add_argument(std::vector<std::string>& documents, const std::string& argument, NameFileChain& chain)
{
    // The pattern test comes first, so an argument that holds "?" or "*" is expanded even when it
    // starts with "@", and the "@" becomes part of the pattern.
    if (is_wildcard_pattern(argument)) {
        // Found names are files, never patterns or files of names again.
        for (const std::string& found : expand_wildcard(argument)) {
            DocumentResult result = add_full_path(documents, found);
            if (result.error != DocumentError::none)
                return result;
        }
        return {};
    }
    if (!argument.empty() && argument[0] == '@')
        return add_names_file(documents, argument.substr(1), chain);
    return add_full_path(documents, argument);
}

bool is_normal_file(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

DocumentResult add_document(std::vector<std::string>& documents, const std::string& argument)
{
    NameFileChain chain;
    return add_argument(documents, argument, chain);
}

bool is_wildcard_pattern(const std::string& argument)
{
    return argument.find_first_of("?*") != std::string::npos;
}

bool wildcard_matches(const std::string& pattern, const std::string& name)
{
    // Only "*" and "?" are wildcards; brackets and backslashes are escaped
    // so that fnmatch takes them literally.
    std::string escaped;
    for (char c : pattern) {
        // Escaping "[", "]" and "\" makes "a[1].txt" match only that literal name.
        if (c == '[' || c == ']' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return ::fnmatch(escaped.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

std::vector<std::string> expand_wildcard(const std::string& pattern)
{
    std::size_t slash = pattern.rfind('/');
    std::string directory = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    std::string name_pattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::vector<std::string> found;
    // A pattern with no slash searches the current directory, and the names found then carry no
    // directory prefix. A directory that cannot be opened gives no names.
    DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr)
        return found;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        // is_normal_file uses stat, so a link to a regular file is taken, while directories are
        // not.
        if (wildcard_matches(name_pattern, name) && is_normal_file(directory + name))
            found.push_back(directory + name);
    }
    ::closedir(listing);
    return found;
}

std::uint8_t file_type_for(const std::string& path)
{
    // The last dot in the whole path is used, so "dir.v2/readme" gets the extension "v2/readme"
    // and is FILE_TYPE_OTHER, while "A.PCX" is FILE_TYPE_PCX.
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return FILE_TYPE_OTHER;
    std::string extension;
    for (char c : path.substr(dot + 1))
        extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "pcx")
        return FILE_TYPE_PCX;
    if (extension == "dcx")
        return FILE_TYPE_DCX;
    if (extension == "pcl")
        return FILE_TYPE_PCL;
    if (extension == "fx")
        return FILE_TYPE_FX;
    return FILE_TYPE_OTHER;
}

FileTransferRecord document_record(const std::string& path, const RecordLayout& layout)
{
    FileTransferRecord record;
    record.file_path = path;
    record.file_type = file_type_for(path);
    record.text_width = layout.wide ? 1 : 0;
    record.page_length_inches = layout.page_inches;
    record.page_length_eighths = layout.page_eighths;
    return record;
}
