// CAS error codes: one name for each code the suite reports, the errno
// mapping, and the negated form that event statuses and the manager's
// answers (the AX word) carry. The texts of all codes are in cas_errors.h.
#pragma once

#include <cstdint>

enum class CasCode : std::uint16_t {
    none = 0x0000,
    image_corrupt = 0x0002,
    multiplex_failed = 0x0200,
    unknown_command = 0x0201,
    event_not_found = 0x0202,
    next_before_first = 0x0203,
    no_more_events = 0x0204,
    bad_queue = 0x0207,
    bad_control_file = 0x0208,
    board_busy = 0x0209,
    bad_parameter = 0x020A,
    file_exists = 0x020C,
    unknown_task_type = 0x0280,
    bad_phone_number = 0x0281,
    bad_pcx_header = 0x0282,
    unexpected_end_of_file = 0x0283,
    line_disconnected = 0x0284,
    dial_retries_exceeded = 0x0285,
    no_files = 0x0286,
    board_timeout = 0x0287,
    too_many_received_pages = 0x0288,
    manual_connect_stale = 0x0289,
    file_not_found = 0x0302,
    path_not_found = 0x0303,
    too_many_open_files = 0x0304,
    access_denied = 0x0305,
    insufficient_memory = 0x0308,
    write_protected = 0x0313,
    drive_not_ready = 0x0315,
    not_group3 = 0x0401,
    no_capabilities = 0x0402,
    remote_disconnect = 0x0403,
    no_file_transfer = 0x0404,
    retrain_limit = 0x0405,
    line_noise = 0x0406,
    disconnected_after_data = 0x0407,
    no_response_after_data = 0x0408,
    incompatible = 0x0409,
    invalid_response = 0x040B,
    line_dead = 0x040D,
    invalid_command = 0x0411,
    remote_stopped = 0x045D,
    no_data = 0x045E,
    scan_line_timeout = 0x045F,
    cant_get_through = 0x0463,
    user_canceled = 0x0464,
    disk_full = 0x0501,
    internal_overflow = 0x0502,
    conversion_disk_full = 0x07CF,
    conversion_aborted = 0x07D1,
    logo_unreadable = 0x07D2,
    logo_bad = 0x07D3,
    too_many_pages = 0x07DD,
    no_page_commands = 0x07DE,
};

// The code's number.
constexpr std::uint16_t cas_value(CasCode code)
{
    return static_cast<std::uint16_t>(code);
}

// The negated code: what the manager answers a failed request with and what
// an event status holds for an event that ended in an error (0 stays 0).
constexpr int cas_failure(CasCode code)
{
    return -static_cast<int>(code);
}

// The code a failed request's negative result carries.
constexpr CasCode cas_code_of_failure(int result)
{
    return static_cast<CasCode>(static_cast<std::uint16_t>(-result));
}

// The code for a failed system call (DOS-class codes where they fit).
CasCode cas_code_for_errno(int error);

// The same, negated, for results that carry a negated code.
inline int cas_code_from_errno(int error)
{
    return cas_failure(cas_code_for_errno(error));
}
