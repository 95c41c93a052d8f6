/*
 * Cuts phone-book, phone-file and list-file lines into trimmed "|" fields, strips comments, and
 * fetches or matches single fields.
 */
#include "phone_entries.h"

#include "text_file.h"

#include <cctype>

std::vector<std::string> split_fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t bar = line.find('|', start);
        // Every line yields at least one field: "a||b" gives three with an empty middle, and a
        // trailing "|" adds an empty last field.
        fields.push_back(trim(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

std::optional<std::string> without_comment(const std::string& line)
{
    std::string text = trim(line);
    if (!text.empty() && text[0] == ';')
        return std::nullopt;
    // Only the text before the last ";" is kept, so "555|Ann;x;y" keeps "555|Ann;x".
    std::size_t semicolon = text.rfind(';');
    if (semicolon != std::string::npos)
        text = trim(text.substr(0, semicolon));
    if (text.empty())
        return std::nullopt;
    return text;
}

std::optional<std::string> field(const std::vector<std::string>& fields, std::size_t index)
{
    if (index >= fields.size() || fields[index].empty())
        return std::nullopt;
    return fields[index];
}

bool abbreviation_matches(const std::string& key, const std::string& abbreviation)
{
    // An empty abbreviation matches every key.
    if (key.size() < abbreviation.size())
        return false;
    for (std::size_t i = 0; i < abbreviation.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(key[i])) != std::tolower(static_cast<unsigned char>(abbreviation[i])))
            return false;
    return true;
}
