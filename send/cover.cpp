/*
 * Reads cover text as at most COVER_LINE_LIMIT pieces of up to COVER_LINE_LENGTH characters each,
 * flags any text beyond them, and joins the kept pieces into one byte string. A file that cannot
 * be opened gives no CoverText.
 */
#include "cover.h"

#include "text_file.h"

#include <cctype>

std::optional<CoverText> read_cover_text(const std::string& path)
{
    TextFile file(path);
    if (!file.is_open())
        return std::nullopt;
    CoverText cover;
    while (cover.lines.size() < COVER_LINE_LIMIT) {
        auto line = file.read_piece(COVER_LINE_LENGTH);
        if (!line)
            return cover;
        cover.lines.push_back(*line);
    }
    // This extra read only tests whether more text exists; the piece is not kept.
    cover.truncated = file.read_piece(COVER_LINE_LENGTH).has_value();
    return cover;
}

std::string cover_text_bytes(const CoverText& cover)
{
    std::string bytes;
    for (const std::string& line : cover.lines)
        bytes += line;
    return bytes;
}

bool names_no_logo(const std::string& logo_name)
{
    static const char NONE[] = "none";
    if (logo_name.size() < 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(logo_name[i])) != NONE[i])
            return false;
    return true;
}
