// Control files and group control files as a client could hand them to the
// manager: the validation must refuse what lies, and whatever it passes must
// decode with every record and text inside the bytes.
#include "bytes.h"
#include "control_file.h"
#include "fuzz_check.h"

#include <algorithm>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    std::string fault = control_file_fault(bytes);
    if (fault.empty()) {
        FUZZ_CHECK(size >= CONTROL_HEADER_SIZE);
        HeaderBytes header_bytes {};
        std::copy_n(data, CONTROL_HEADER_SIZE, header_bytes.begin());
        ControlFileHeader header = decode_header(header_bytes);
        FUZZ_CHECK(header.record_offset >= CONTROL_HEADER_SIZE);
        FUZZ_CHECK(header.record_offset + std::size_t { header.file_count } * FILE_RECORD_SIZE == size);
        FUZZ_CHECK(header.phone_number.size() < 47 && header.tag.size() < 64 && header.station_id.size() < 21);
        FUZZ_CHECK(header.addressee.size() < 32 && header.sender.size() < 32 && header.logo_path.size() < 80);
        // The cover text lies between the header and the first record, all
        // inside the input (the sanitizer sees a read past it).
        std::string cover(reinterpret_cast<const char*>(data) + CONTROL_HEADER_SIZE,
                          header.record_offset - CONTROL_HEADER_SIZE);
        FUZZ_CHECK(CONTROL_HEADER_SIZE + cover.size() <= size);
        for (std::size_t i = 0; i < header.file_count; ++i) {
            RecordBytes record_bytes {};
            std::copy_n(data + header.record_offset + i * FILE_RECORD_SIZE, FILE_RECORD_SIZE, record_bytes.begin());
            FileTransferRecord record = decode_record(record_bytes);
            FUZZ_CHECK(record.file_path.size() < RECORD_PATH_WIDTH);
            // What the store keeps must pass again after a round trip.
            RecordBytes again = encode_record(record);
            FUZZ_CHECK(decode_record(again).file_path == record.file_path);
        }
        if (header.event_type == EVENT_GROUP_SEND || header.event_type == EVENT_GROUP_POLLED_RECEIVE)
            FUZZ_CHECK(plain_file_name(header.phone_number));
        HeaderBytes reencoded = encode_header(header);
        ControlFileHeader again = decode_header(reencoded);
        FUZZ_CHECK(again.tag == header.tag && again.file_count == header.file_count
                   && again.record_offset == header.record_offset);
    } else {
        FUZZ_CHECK(fault.size() < 200);
    }

    // The same bytes read as a group control file: whole records only.
    for (std::size_t offset = 0; offset + GROUP_RECORD_SIZE <= size; offset += GROUP_RECORD_SIZE) {
        std::array<std::uint8_t, GROUP_RECORD_SIZE> record_bytes {};
        std::copy_n(data + offset, GROUP_RECORD_SIZE, record_bytes.begin());
        GroupControlRecord record = decode_group_record(record_bytes);
        // Unchecked records: a text may fill its field, never more.
        FUZZ_CHECK(record.phone_number.size() <= 47 && record.name.size() <= 32);
    }
    return 0;
}
