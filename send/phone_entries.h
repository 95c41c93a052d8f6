// The "|"-separated lines of the phone book, phone files and list files.
#pragma once

#include <optional>
#include <string>
#include <vector>

constexpr std::size_t PHONE_LINE_LENGTH = 126;

// The fields of a line, each trimmed of white space.
std::vector<std::string> split_fields(const std::string& line);

// A phone-file or list-file line without its comment: a line whose first
// non-blank character is ";" is all comment; elsewhere the text from the
// last ";" on is cut off. Nothing when the line is empty after that.
std::optional<std::string> without_comment(const std::string& line);

// The field at `index`, or nothing when the line has no such field or it is
// empty.
std::optional<std::string> field(const std::vector<std::string>& fields, std::size_t index);

// A phone-book line matches when its first field begins with the
// abbreviation, compared without case over the abbreviation's length.
bool abbreviation_matches(const std::string& key, const std::string& abbreviation);
