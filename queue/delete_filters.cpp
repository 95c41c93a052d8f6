/*
 * Turns an event's packed DOS date and a user's limit text into year-month-day keys, and decides
 * whether a control file header passes every delete filter. passes_filters tests the date first,
 * then the tag, kind and status. A filter left at its default of no date, any kind or any status
 * lets every event through.
 */
#include "delete_filters.h"

#include "frame.h"
#include "tag_match.h"

#include <vector>

DateKey event_date_key(std::uint16_t packed_date)
{
    DosDate date = unpack_dos_date(packed_date);
    return { date.year, date.month, date.day };
}

DateKey limit_date_key(std::string_view text, const DateKey& today)
{
    // Separators in a row count as one, so "5//92" gives month 5 and day 92.
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '-' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);

    // Starts from today so that parts left out keep today's values; "3" alone changes only the
    // month.
    DateKey key = today;
    if (parts.size() > 0)
        key.month = static_cast<int>(leading_number(parts[0]));
    if (parts.size() > 1)
        key.day = static_cast<int>(leading_number(parts[1]));
    if (parts.size() > 2) {
        key.year = static_cast<int>(leading_number(parts[2]));
        // Only years below 1900 are shifted, so "5" becomes 1905 while a four-digit year stays as
        // given.
        if (key.year < 1900)
            key.year += 1900;
    }
    return key;
}

namespace {

bool passes_kind(KindFilter kind, std::uint8_t transfer_type)
{
    switch (kind) {
    case KindFilter::fax:
        return transfer_type != TRANSFER_FILE;
    case KindFilter::file_transfer:
        return transfer_type == TRANSFER_FILE;
    default:
        return true;
    }
}

bool passes_status(StatusFilter status, std::int16_t event_status)
{
    switch (status) {
    case StatusFilter::complete:
        return event_status == STATUS_COMPLETE;
    case StatusFilter::aborted:
        return event_status == STATUS_ABORTED;
    case StatusFilter::error:
        // Any negative status counts as an error.
        return event_status < 0;
    default:
        return true;
    }
}

} // namespace

bool passes_filters(const DeleteFilters& filters, const ControlFileHeader& header)
{
    // The test is strict, so an event dated on the limit day itself is kept.
    if (filters.before && !(event_date_key(header.event_date) < *filters.before))
        return false;
    return tag_matches(filters.match_text, header.tag) && passes_kind(filters.kind, header.transfer_type)
        && passes_status(filters.status, header.event_status);
}
