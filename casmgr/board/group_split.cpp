/*
 * Splits a group send or group poll into one event per destination listed in the group's list
 * file. split_group reads that list and queues each destination after the first as a new pending
 * event. After each one, it records its progress in the group's header by rewriting the group's
 * pending entry. Last, the entry is rewritten as the first destination, and the in-memory event is
 * updated to match, so the caller goes on with that single call.
 */
#include "group_split.h"

#include "cas_codes.h"
#include "cas_protocol.h"
#include "control_file.h"
#include "line_errors.h"
#include "log.h"

#include <algorithm>
#include <cerrno>
#include <utility>

std::uint16_t split_group(QueueStore& store, RunningEvent& event)
{
    // A group event's phone number field names its list file in the CAS directory; a name
    // plain_file_name rejects is refused.
    std::string name = event.header.phone_number;
    if (!plain_file_name(name))
        return cas_value(CasCode::bad_control_file);
    // Read with 1u << 20 as its size limit; a failed read maps errno to a CAS code.
    auto list = store.files().read_whole(store.cas_directory_fd(), name, 1u << 20);
    if (!list)
        return cas_value(cas_code_for_errno(errno));
    std::vector<GroupControlRecord> destinations = group_file_records(*list);
    if (destinations.empty())
        return line_error::BAD_PHONE_NUMBER;
    // A group send becomes single sends; any other group type becomes single polled receives.
    std::uint8_t single = event.header.event_type == EVENT_GROUP_SEND ? EVENT_SEND : EVENT_POLLED_RECEIVE;
    // The control file of one destination: the group's, with the event
    // type, transfer type, phone number and addressee of the destination.
    auto destination = [&](std::size_t i) {
        const GroupControlRecord& record = destinations[i];
        Bytes control_file = event.control_file;
        ControlFileHeader header = control_file_header(control_file);
        header.event_type = single;
        // A record whose transfer type lies beyond TRANSFER_FILE keeps the group's own transfer
        // type.
        if (record.transfer_type <= TRANSFER_FILE)
            header.transfer_type = record.transfer_type;
        header.phone_number = record.phone_number;
        header.addressee = record.name;
        // Each destination is a single event, so its split count is reset to 0.
        header.group_split_count = 0;
        set_control_file_header(control_file, header);
        return control_file;
    };
    ControlFileHeader group = control_file_header(event.control_file);
    // Resumes after the destinations already queued. A count of 0 or 1 starts at index 1, since
    // index 0 becomes the event itself. For example, a count of 3 with 5 destinations queues only
    // indices 3 and 4.
    for (std::size_t i = std::max<std::size_t>(group.group_split_count, 1); i < destinations.size(); ++i) {
        int handle = store.add_pending(destination(i));
        // add_pending returns a negated CAS code on failure.
        if (handle < 0)
            return static_cast<std::uint16_t>(-handle);
        log_line("event %04X: destination %s queued as event %04X", event.handle, destinations[i].phone_number.c_str(),
                 handle);
        // Progress is written to the pending entry after each queued destination, so a later run
        // resumes from i + 1.
        group.group_split_count = static_cast<std::uint16_t>(i + 1);
        set_control_file_header(event.control_file, group);
        if (int result = store.rewrite(cas::QUEUE_PENDING, event.handle, event.control_file); result < 0)
            return static_cast<std::uint16_t>(-result);
    }
    // The entry turns into the first destination only after all the others are queued. Its single
    // event type means it is not split again.
    Bytes first = destination(0);
    if (int result = store.rewrite(cas::QUEUE_PENDING, event.handle, first); result < 0)
        return static_cast<std::uint16_t>(-result);
    ControlFileHeader header = control_file_header(first);
    // The in-memory event follows the rewritten file, so the caller places the first destination's
    // call.
    event.header.event_type = header.event_type;
    event.header.transfer_type = header.transfer_type;
    event.header.phone_number = header.phone_number;
    event.header.addressee = header.addressee;
    event.control_file = std::move(first);
    return 0;
}
