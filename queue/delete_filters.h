// What KSDEL removes: the date, tag, kind and status filters.
#pragma once

#include "control_file.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>

// A date as KSDEL compares it: year, then month, then day.
struct DateKey {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const DateKey&) const = default;
};

// The key of an event date (DOS packed: year since 1980, month, day).
DateKey event_date_key(std::uint16_t packed_date);

// The key of a `-d mm/dd/yyyy` text: parts split at "-" and "/" in the order
// month, day, year; a missing part is today's; a year below 1900 has 1900
// added (92 is 1992).
DateKey limit_date_key(std::string_view text, const DateKey& today);

enum class StatusFilter { any, complete, aborted, error };
enum class KindFilter { any, fax, file_transfer };

struct DeleteFilters {
    std::optional<DateKey> before;  // only events dated before this day
    std::string match_text;         // only events whose tag contains it
    KindFilter kind = KindFilter::any;
    StatusFilter status = StatusFilter::any;
};

bool passes_filters(const DeleteFilters& filters, const ControlFileHeader& header);
