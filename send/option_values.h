// The values of the send options that need reading: dates, times, page
// lengths and verbose levels. The same rules read the times and dates of
// phone-file entries.
#pragma once

#include "control_file.h"

#include <cstdint>
#include <optional>
#include <string>

// "mm/dd/yyyy": parts cut at every "-" and "/"; a missing part, or one that
// reads as 0, is taken from today. Nothing when the date is not a real day
// of 1980 to 2099.
std::optional<std::uint16_t> parse_date_value(const std::string& value, const DosDate& today);

// "hh:mm": digits only on either side of the first ":", hour 0-23, minute
// 0-59; an empty side is 0. The DOS packed time with zero seconds.
std::optional<std::uint16_t> parse_time_value(const std::string& value);

struct PageLength {
    std::uint8_t inches = 0;
    std::uint8_t eighths = 0;
};

// "NN+N": inches from the start of the value; eighths after a "+", else kept.
PageLength apply_length_value(const std::string& value, PageLength length);

// -v: 1 alone, 2 to 4 for the values 1 to 3; any other value is plain -v.
int verbose_level(const std::string& value);

// -x: 1, or 2 when "a" follows the letter.
std::uint8_t delete_files_flag(const std::string& value);

// The event time one minute later within the minute field's six bits, the
// hour unchanged (a task with a user-defined ID).
std::uint16_t minute_later(std::uint16_t packed_time);
