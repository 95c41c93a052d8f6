// CAS error codes of the fax line: what a call's outcome reads as in the log
// queue and in KSLOG.
#pragma once

#include <cstdint>

namespace line_error {
constexpr std::uint16_t NONE = 0x0000;
constexpr std::uint16_t IMAGE_CORRUPT = 0x0002;          // a page file SpanDSP cannot read
constexpr std::uint16_t BAD_PHONE_NUMBER = 0x0281;       // nothing to dial
constexpr std::uint16_t LINE_DISCONNECTED = 0x0284;      // the far end hung up mid-call
constexpr std::uint16_t DIAL_RETRIES_EXCEEDED = 0x0285;  // every dial attempt failed
constexpr std::uint16_t BOARD_TIMEOUT = 0x0287;
constexpr std::uint16_t FILE_NOT_FOUND = 0x0302;
constexpr std::uint16_t NO_MEMORY = 0x0308;
constexpr std::uint16_t NOT_GROUP3 = 0x0401;
constexpr std::uint16_t NO_CAPABILITIES = 0x0402;
constexpr std::uint16_t REMOTE_DISCONNECT = 0x0403;
constexpr std::uint16_t NO_FILE_TRANSFER = 0x0404;
constexpr std::uint16_t RETRAIN_LIMIT = 0x0405;
constexpr std::uint16_t LINE_NOISE = 0x0406;
constexpr std::uint16_t DISCONNECTED_AFTER_DATA = 0x0407;
constexpr std::uint16_t NO_RESPONSE_AFTER_DATA = 0x0408;
constexpr std::uint16_t INCOMPATIBLE = 0x0409;
constexpr std::uint16_t INVALID_RESPONSE = 0x040B;
constexpr std::uint16_t LINE_DEAD = 0x040D;
constexpr std::uint16_t INVALID_COMMAND = 0x0411;
constexpr std::uint16_t REMOTE_STOPPED = 0x045D;
constexpr std::uint16_t NO_DATA = 0x045E;
constexpr std::uint16_t SCAN_LINE_TIMEOUT = 0x045F;
constexpr std::uint16_t CANT_GET_THROUGH = 0x0463;       // unknown number, busy, no answer
constexpr std::uint16_t USER_CANCELED = 0x0464;          // aborted (KSABORT)
constexpr std::uint16_t DISK_FULL = 0x0501;
} // namespace line_error

// The CAS error of a SpanDSP T.30 completion code (0 for a clean call).
std::uint16_t cas_error_from_t30(int completion);
// SpanDSP's own words for a completion code, for the log.
const char* t30_completion_text(int completion);
