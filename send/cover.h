// Cover text for the cover page: lines read from a text file, kept as read
// with their line feeds, at most 36 of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

constexpr std::size_t COVER_LINE_LENGTH = 131;
constexpr std::size_t COVER_LINE_LIMIT = 36;

struct CoverText {
    std::vector<std::string> lines;
    bool truncated = false;  // the file held more than 36 lines
};

// Nothing when the file cannot be opened.
std::optional<CoverText> read_cover_text(const std::string& path);

// The bytes that go between the header and the records.
std::string cover_text_bytes(const CoverText& cover);

// A default logo name that starts with "none", in any case, means no logo.
bool names_no_logo(const std::string& logo_name);
