// The document list: full paths from plain names, wildcard patterns and
// files of names; file types by extension; the record of each document.
#pragma once

#include "control_file.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t DOCUMENT_PATH_LIMIT = 126;
constexpr std::size_t NAME_LINE_LENGTH = 126;

enum class DocumentError { none, open_failed, path_too_long };

struct DocumentResult {
    DocumentError error = DocumentError::none;
    std::string name;  // the file of names that failed to open
};

// Adds what one document argument names: "@file" adds every non-empty line
// of that file as an argument of its own; a pattern with "?" or "*" adds the
// normal files that match, in directory order; anything else is added as a
// full path, whether the file exists or not.
DocumentResult add_document(std::vector<std::string>& documents, const std::string& argument);

bool is_wildcard_pattern(const std::string& argument);

// Case-insensitive match of a name against a pattern of "*" and "?"; every
// other character stands for itself.
bool wildcard_matches(const std::string& pattern, const std::string& name);

// The directory part of the pattern (up to its last "/") followed by each
// matching name: regular files only, no hidden ones, in directory order.
std::vector<std::string> expand_wildcard(const std::string& pattern);

// File type by the text after the last "." of the path, without case.
std::uint8_t file_type_for(const std::string& path);

// Text width and page length, the same in every record of a run.
struct RecordLayout {
    bool wide = false;
    std::uint8_t page_inches = 0;
    std::uint8_t page_eighths = 0;
};

FileTransferRecord document_record(const std::string& path, const RecordLayout& layout);
