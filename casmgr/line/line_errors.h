// CAS error codes of the fax line, by the names the line gives them: what a
// call's outcome reads as in the log queue and in KSLOG.
#pragma once

#include "cas_codes.h"

#include <cstdint>

namespace line_error {
constexpr std::uint16_t NONE = cas_value(CasCode::none);
constexpr std::uint16_t IMAGE_CORRUPT = cas_value(CasCode::image_corrupt);  // a page file SpanDSP cannot read
constexpr std::uint16_t BAD_PHONE_NUMBER = cas_value(CasCode::bad_phone_number);  // nothing to dial
constexpr std::uint16_t LINE_DISCONNECTED = cas_value(CasCode::line_disconnected);  // the far end hung up mid-call
constexpr std::uint16_t DIAL_RETRIES_EXCEEDED = cas_value(CasCode::dial_retries_exceeded);  // every dial attempt failed
constexpr std::uint16_t BOARD_TIMEOUT = cas_value(CasCode::board_timeout);
constexpr std::uint16_t FILE_NOT_FOUND = cas_value(CasCode::file_not_found);
constexpr std::uint16_t NO_MEMORY = cas_value(CasCode::insufficient_memory);
constexpr std::uint16_t NOT_GROUP3 = cas_value(CasCode::not_group3);
constexpr std::uint16_t NO_CAPABILITIES = cas_value(CasCode::no_capabilities);
constexpr std::uint16_t REMOTE_DISCONNECT = cas_value(CasCode::remote_disconnect);
constexpr std::uint16_t NO_FILE_TRANSFER = cas_value(CasCode::no_file_transfer);
constexpr std::uint16_t RETRAIN_LIMIT = cas_value(CasCode::retrain_limit);
constexpr std::uint16_t LINE_NOISE = cas_value(CasCode::line_noise);
constexpr std::uint16_t DISCONNECTED_AFTER_DATA = cas_value(CasCode::disconnected_after_data);
constexpr std::uint16_t NO_RESPONSE_AFTER_DATA = cas_value(CasCode::no_response_after_data);
constexpr std::uint16_t INCOMPATIBLE = cas_value(CasCode::incompatible);
constexpr std::uint16_t INVALID_RESPONSE = cas_value(CasCode::invalid_response);
constexpr std::uint16_t LINE_DEAD = cas_value(CasCode::line_dead);
constexpr std::uint16_t NO_DIAL_TONE = 0x040A;  // a modem heard no dial tone
constexpr std::uint16_t INVALID_COMMAND = cas_value(CasCode::invalid_command);
constexpr std::uint16_t REMOTE_STOPPED = cas_value(CasCode::remote_stopped);
constexpr std::uint16_t NO_DATA = cas_value(CasCode::no_data);
constexpr std::uint16_t SCAN_LINE_TIMEOUT = cas_value(CasCode::scan_line_timeout);
constexpr std::uint16_t CANT_GET_THROUGH = cas_value(CasCode::cant_get_through);  // unknown number, busy, no answer
constexpr std::uint16_t USER_CANCELED = cas_value(CasCode::user_canceled);  // aborted (KSABORT)
constexpr std::uint16_t DISK_FULL = cas_value(CasCode::disk_full);
} // namespace line_error

// The CAS error of a SpanDSP T.30 completion code (0 for a clean call).
std::uint16_t cas_error_from_t30(int completion);
// SpanDSP's own words for a completion code, for the log.
const char* t30_completion_text(int completion);
