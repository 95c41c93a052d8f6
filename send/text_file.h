// Reading the user's text files as the send tool always has: in pieces of a
// fixed greatest length, each piece a line of its own, with CR LF and LF
// line ends alike.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

class TextFile {
public:
    explicit TextFile(const std::string& path);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool is_open() const { return m_file != nullptr; }

    // The next piece of at most `max_chars` characters, ending after its line
    // feed when the line fits. A carriage return before a line feed is
    // dropped; a piece ends at a NUL byte, as a C string would. Nothing at
    // the end of the file.
    std::optional<std::string> read_piece(std::size_t max_chars);

private:
    std::FILE* m_file = nullptr;
};

// The text without its leading and trailing white space (blank, tab, CR, LF,
// vertical tab, form feed).
std::string trim(const std::string& text);

// The text without one trailing line feed.
std::string without_line_feed(const std::string& text);

// First characters of a text, for fixed-width fields.
std::string first_chars(const std::string& text, std::size_t count);
