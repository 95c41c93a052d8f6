/*
 * Finds the match text as a substring of the tag by trying each start position in turn, folding
 * only ASCII A to Z so that every other byte compares exactly.
 */
#include "tag_match.h"

namespace {

char fold_ascii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool matches_at(std::string_view match_text, std::string_view tag, std::size_t start)
{
    for (std::size_t i = 0; i < match_text.size(); ++i)
        if (fold_ascii(match_text[i]) != fold_ascii(tag[start + i]))
            return false;
    return true;
}

} // namespace

bool tag_matches(std::string_view match_text, std::string_view tag)
{
    if (match_text.empty())
        return true;
    if (match_text.size() > tag.size())
        return false;
    // The start stops at the tag's size less the text's size, so matches_at never reads past the
    // tag. For example, "ab" matches "xAB" at start 1.
    for (std::size_t start = 0; start + match_text.size() <= tag.size(); ++start)
        if (matches_at(match_text, tag, start))
            return true;
    return false;
}
