#include "group_split.h"

#include "cas.h"
#include "cas_protocol.h"
#include "control_check.h"
#include "line_errors.h"
#include "log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

std::uint16_t split_group(QueueStore& store, RunningEvent& event)
{
    std::string name = event.header.phone_number;
    if (!plain_file_name(name))
        return 0x0208;
    auto list = store.files().read_whole(store.cas_directory_fd(), name, 1u << 20);
    if (!list)
        return errno == ENOENT ? line_error::FILE_NOT_FOUND
                               : static_cast<std::uint16_t>(-cas_code_from_errno(errno));
    std::size_t count = list->size() / GROUP_RECORD_SIZE;
    if (count == 0)
        return line_error::BAD_PHONE_NUMBER;
    std::uint8_t single = event.header.event_type == EVENT_GROUP_SEND ? EVENT_SEND : EVENT_POLLED_RECEIVE;
    auto destination = [&](std::size_t i) {
        std::array<std::uint8_t, GROUP_RECORD_SIZE> bytes;
        std::copy_n(list->begin() + static_cast<std::ptrdiff_t>(i * GROUP_RECORD_SIZE), GROUP_RECORD_SIZE, bytes.begin());
        GroupControlRecord record = decode_group_record(bytes);
        Bytes control_file = event.control_file;
        ControlFileHeader header = event.header;
        header.event_type = single;
        header.transfer_type = record.transfer_type <= TRANSFER_FILE ? record.transfer_type : header.transfer_type;
        header.phone_number = record.phone_number;
        header.addressee = record.name;
        HeaderBytes encoded = encode_header(header);
        std::copy_n(encoded.begin(), 2, control_file.begin());  // event and transfer type
        std::copy_n(encoded.begin() + 12, 47, control_file.begin() + 12);    // phone number
        std::copy_n(encoded.begin() + 239, 32, control_file.begin() + 239);  // addressee
        return std::make_pair(header, control_file);
    };
    Bytes& group = event.control_file;
    std::size_t queued = group[HEADER_GROUP_SPLIT_OFFSET] | (group[HEADER_GROUP_SPLIT_OFFSET + 1] << 8);
    for (std::size_t i = std::max<std::size_t>(queued, 1); i < count; ++i) {
        auto [header, control_file] = destination(i);
        control_file[HEADER_GROUP_SPLIT_OFFSET] = control_file[HEADER_GROUP_SPLIT_OFFSET + 1] = 0;
        int handle = store.add_pending(control_file);
        if (handle < 0)
            return static_cast<std::uint16_t>(-handle);
        log_line("event %04X: destination %s queued as event %04X", event.handle, header.phone_number.c_str(), handle);
        group[HEADER_GROUP_SPLIT_OFFSET] = static_cast<std::uint8_t>((i + 1) & 0xFF);
        group[HEADER_GROUP_SPLIT_OFFSET + 1] = static_cast<std::uint8_t>((i + 1) >> 8);
        if (int result = store.rewrite(cas::QUEUE_PENDING, event.handle, group); result < 0)
            return static_cast<std::uint16_t>(-result);
    }
    auto [header, control_file] = destination(0);
    control_file[HEADER_GROUP_SPLIT_OFFSET] = control_file[HEADER_GROUP_SPLIT_OFFSET + 1] = 0;
    if (int result = store.rewrite(cas::QUEUE_PENDING, event.handle, control_file); result < 0)
        return static_cast<std::uint16_t>(-result);
    event.header = header;
    event.control_file = control_file;
    return 0;
}
