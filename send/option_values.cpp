/*
 * Turns send option values into control-header fields: dates and times into DOS packed words, page
 * lengths, verbose levels and the delete flag. Date and time text is cut into numeric parts. A
 * missing date part is filled from today, and the result is checked before packing.
 */
#include "option_values.h"

#include "frame.h"

#include <vector>

namespace {

// The number of the leading decimal digits of a text; 0 without digits.
// Values beyond any valid field are capped, so they stay invalid.
long leading_digits(const std::string& text)
{
    // Once the number reaches 1000000, further digits are still consumed but no longer added, so
    // the number stays large without overflowing long.
    long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        if (number < 1000000)
            number = number * 10 + (c - '0');
    }
    return number;
}

bool all_digits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::vector<std::string> date_parts(const std::string& value)
{
    // Starts with one empty part, so an empty value yields one part and "5//2024" yields an empty
    // middle part that later falls back to today's day.
    std::vector<std::string> parts(1);
    for (char c : value) {
        if (c == '-' || c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace

std::optional<std::uint16_t> parse_date_value(const std::string& value, const DosDate& today)
{
    std::vector<std::string> parts = date_parts(value);
    // A part that is missing or reads as 0 takes today's field: with today 3/14/2024, "12/25"
    // gives month 12, day 25, year 2024.
    auto part = [&](std::size_t index, int fallback) {
        long number = index < parts.size() ? leading_digits(parts[index]) : 0;
        return number != 0 ? static_cast<int>(number) : fallback;
    };
    DosDate date { part(2, today.year), part(0, today.month), part(1, today.day) };
    if (!valid_dos_date(date.year, date.month, date.day))
        return std::nullopt;
    return pack_dos_date(date);
}

std::optional<std::uint16_t> parse_time_value(const std::string& value)
{
    // Without a colon the whole value is the hour and the minute text is empty, so "7" packs as
    // 07:00 and an empty value as 00:00; "12:30:00" fails because its minute text holds a colon.
    std::size_t colon = value.find(':');
    std::string hour_text = value.substr(0, colon);
    std::string minute_text = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    if (!all_digits(hour_text) || !all_digits(minute_text))
        return std::nullopt;
    long hour = leading_digits(hour_text);
    long minute = leading_digits(minute_text);
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return pack_dos_time({ static_cast<int>(hour), static_cast<int>(minute), 0 });
}

PageLength apply_length_value(const std::string& value, PageLength length)
{
    length.inches = static_cast<std::uint8_t>(leading_number(value));
    std::size_t plus = value.find('+');
    if (plus != std::string::npos)
        length.eighths = static_cast<std::uint8_t>(leading_number(value.substr(plus + 1)));
    return length;
}

int verbose_level(const std::string& value)
{
    long number = leading_number(value);
    return number >= 1 && number <= 3 ? static_cast<int>(number) + 1 : 1;
}

std::uint8_t delete_files_flag(const std::string& value)
{
    return !value.empty() && (value[0] == 'a' || value[0] == 'A') ? 2 : 1;
}

std::uint16_t minute_later(std::uint16_t packed_time)
{
    // Bits 5 to 10 hold the minute; the mask keeps the sum in six bits, so 63 wraps to 0 without
    // carrying into the hour.
    std::uint16_t minute = static_cast<std::uint16_t>(((packed_time >> 5) + 1) & 0x3F);
    return static_cast<std::uint16_t>((packed_time & ~0x07E0) | (minute << 5));
}
