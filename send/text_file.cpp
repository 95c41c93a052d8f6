/*
 * Reads user text files piece by piece, turning CR LF into LF and cutting each piece at a NUL, and
 * adds small string helpers for trimming and for fixed-width fields.
 */
#include "text_file.h"

// Mode "re" opens for reading with close-on-exec. A failed open leaves m_file null, and read_piece
// then answers as if at end of file.
TextFile::TextFile(const std::string& path)
    : m_file(std::fopen(path.c_str(), "re"))
{
}

TextFile::~TextFile()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

std::optional<std::string> TextFile::read_piece(std::size_t max_chars)
{
    if (m_file == nullptr)
        return std::nullopt;
    std::string piece;
    while (piece.size() < max_chars) {
        int c = std::fgetc(m_file);
        if (c == EOF)
            break;
        // A lone CR stays in the piece and the character after it is pushed back for the next
        // round. For "a\r\nb", the first piece is "a\n".
        if (c == '\r') {
            int next = std::fgetc(m_file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, m_file);
        }
        piece += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (piece.empty())
        return std::nullopt;
    // What follows a NUL byte is not part of the text.
    std::size_t nul = piece.find('\0');
    // The bytes after the NUL are still consumed from the file, so the next piece begins after
    // this piece's end and not at the NUL.
    if (nul != std::string::npos)
        piece.resize(nul);
    return piece;
}

std::string trim(const std::string& text)
{
    const char* white = " \t\r\n\v\f";
    std::size_t first = text.find_first_not_of(white);
    if (first == std::string::npos)
        return {};
    // This cannot be npos here, because a non-white character was found above.
    std::size_t last = text.find_last_not_of(white);
    return text.substr(first, last - first + 1);
}

std::string without_line_feed(const std::string& text)
{
    if (!text.empty() && text.back() == '\n')
        return text.substr(0, text.size() - 1);
    return text;
}

std::string first_chars(const std::string& text, std::size_t count)
{
    return text.substr(0, count);
}
