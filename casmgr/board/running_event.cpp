#include "running_event.h"

#include <algorithm>

std::optional<RunningEvent> parse_running_event(std::uint16_t handle, const Bytes& bytes)
{
    if (bytes.size() < CONTROL_HEADER_SIZE)
        return std::nullopt;
    RunningEvent event;
    event.handle = handle;
    event.control_file = bytes;
    HeaderBytes header;
    std::copy_n(bytes.begin(), CONTROL_HEADER_SIZE, header.begin());
    event.header = decode_header(header);
    std::size_t offset = event.header.record_offset;
    if (offset < CONTROL_HEADER_SIZE || offset + event.header.file_count * FILE_RECORD_SIZE > bytes.size())
        return std::nullopt;
    event.cover_text.assign(bytes.begin() + CONTROL_HEADER_SIZE, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    if (auto nul = event.cover_text.find('\0'); nul != std::string::npos)
        event.cover_text.resize(nul);
    for (std::size_t i = 0; i < event.header.file_count; ++i) {
        RecordBytes record;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset + i * FILE_RECORD_SIZE), FILE_RECORD_SIZE,
                    record.begin());
        event.records.push_back(decode_record(record));
    }
    return event;
}

void patch_call_fields(Bytes& bytes, const ControlFileHeader& header)
{
    HeaderBytes encoded = encode_header(header);
    auto copy = [&](std::size_t offset, std::size_t width) {
        std::copy_n(encoded.begin() + static_cast<std::ptrdiff_t>(offset), width,
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    copy(2, 6);     // status, time, date
    copy(124, 2);   // connect time
    copy(127, 2);   // page count
    copy(138, 2);   // error count
    copy(HEADER_STATION_ID_OFFSET, HEADER_STATION_ID_WIDTH);
}

Bytes build_control_file(const ControlFileHeader& header, const std::string& cover_text,
                         const std::vector<FileTransferRecord>& records)
{
    ControlFileHeader final_header = header;
    final_header.file_count = static_cast<std::uint16_t>(records.size());
    final_header.record_offset = static_cast<std::uint16_t>(CONTROL_HEADER_SIZE + cover_text.size());
    HeaderBytes encoded = encode_header(final_header);
    Bytes bytes(CONTROL_HEADER_SIZE + cover_text.size() + records.size() * FILE_RECORD_SIZE);
    auto at = std::copy(encoded.begin(), encoded.end(), bytes.begin());
    at = std::transform(cover_text.begin(), cover_text.end(), at, [](char c) { return static_cast<std::uint8_t>(c); });
    for (const FileTransferRecord& record : records) {
        RecordBytes encoded_record = encode_record(record);
        at = std::copy(encoded_record.begin(), encoded_record.end(), at);
    }
    return bytes;
}
