/*
 * Builds the converted-document name from a date and counter, and recognises it by checking every
 * character against that same pattern, so the two functions must change together.
 */
#include "converted_file.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr const char CONVERTED_PREFIX[] = "CNV-";
constexpr std::size_t MAX_EXTENSION_LENGTH = 8;

bool all_of(const std::string& text, std::size_t from, std::size_t count, int (*test)(int))
{
    if (from + count > text.size())
        return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (!test(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

int is_upper_hex(int c)
{
    return std::isdigit(c) || (c >= 'A' && c <= 'F');
}

} // namespace

std::string converted_file_name(const std::tm& date, int counter, const std::string& extension)
{
    char name[32];
    // The counter is masked to 12 bits so NNN is always three upper-case hex digits: counter 26 on
    // 5 March 2024 gives "CNV-240305-01A." before the extension.
    std::snprintf(name, sizeof name, "%s%02d%02d%02d-%03X.", CONVERTED_PREFIX, date.tm_year % 100, date.tm_mon + 1,
                  date.tm_mday, static_cast<unsigned>(counter) & 0xFFFu);
    return name + extension;
}

bool is_converted_file_name(const std::string& name)
{
    // "CNV-" 6 digits "-" 3 hex "." then the extension.
    constexpr std::size_t STEM_LENGTH = 4 + 6 + 1 + 3 + 1;
    // Lengths 16 to 23 leave an extension of 1 to 8 characters.
    if (name.size() <= STEM_LENGTH || name.size() > STEM_LENGTH + MAX_EXTENSION_LENGTH)
        return false;
    return name.starts_with(CONVERTED_PREFIX) && all_of(name, 4, 6, [](int c) { return std::isdigit(c); })
        && name[10] == '-' && all_of(name, 11, 3, is_upper_hex) && name[14] == '.'
        && all_of(name, STEM_LENGTH, name.size() - STEM_LENGTH, [](int c) { return std::isalnum(c); });
}
