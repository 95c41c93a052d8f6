/*
 * Checks a control file's raw bytes against the layout the manager relies on and returns the first
 * fault found as a short text, or an empty string when there is none. The checks run in order: the
 * size, the event and transfer types, then that the record offset and file count account for every
 * byte. After that come the header's text fields, each file record's type and path, and, for a
 * group event, the group file's name. plain_file_name is shared with other parts of the manager
 * that must refuse names carrying a path.
 */
#include "control_check.h"

#include "bytes.h"
#include "control_file.h"

namespace {

// A fixed-width text field of the header: its byte offset and width, and the name used in the
// fault text.
struct TextField {
    std::size_t offset;
    std::size_t width;
    const char* name;
};

constexpr TextField HEADER_TEXTS[] = {
    { 12, 47, "phone number" }, { 59, 64, "tag" },        { 218, 21, "station ID" },
    { 239, 32, "addressee" },   { 271, 32, "sender" },    { 303, 80, "logo path" },
};

// True when a NUL lies within the field's width, so the text cannot run into the next field.
bool terminated(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        if (bytes[offset + i] == 0)
            return true;
    return false;
}

bool known_file_type(std::uint8_t type)
{
    return type == FILE_TYPE_OTHER || type == FILE_TYPE_PCX || type == FILE_TYPE_DCX || type == FILE_TYPE_PCL
        || type == FILE_TYPE_FX;
}

} // namespace

std::string control_file_fault(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < CONTROL_HEADER_SIZE)
        return "shorter than a header";
    if (bytes.size() > MAX_CONTROL_FILE_SIZE)
        return "too large";
    if (bytes[0] > EVENT_GROUP_POLLED_RECEIVE)
        return "unknown event type";
    if (bytes[1] > TRANSFER_FILE)
        return "unknown transfer type";
    std::size_t file_count = get_u16(bytes, 8);
    std::size_t record_offset = get_u16(bytes, 10);
    if (record_offset < CONTROL_HEADER_SIZE)
        return "record offset inside the header";
    // The cover text sits between the header and record_offset, and the records fill the rest
    // exactly: with file_count 2 the size must be record_offset + 2 * FILE_RECORD_SIZE, so every
    // record subspan below stays in range.
    if (record_offset + file_count * FILE_RECORD_SIZE != bytes.size())
        return "length does not match the file count and record offset";
    for (const TextField& field : HEADER_TEXTS)
        if (!terminated(bytes, field.offset, field.width))
            return std::string(field.name) + " not terminated";
    for (std::size_t i = 0; i < file_count; ++i) {
        auto record = bytes.subspan(record_offset + i * FILE_RECORD_SIZE, FILE_RECORD_SIZE);
        if (!known_file_type(record[0]))
            return "unknown file type in record " + std::to_string(i + 1);
        if (!terminated(record, RECORD_PATH_OFFSET, RECORD_PATH_WIDTH))
            return "file path not terminated in record " + std::to_string(i + 1);
    }
    bool group = bytes[0] == EVENT_GROUP_SEND || bytes[0] == EVENT_GROUP_POLLED_RECEIVE;
    // For a group event the phone number field holds the name of the group file, which must be a
    // bare name in the CAS directory.
    if (group && !plain_file_name(get_text(bytes, 12, 47)))
        return "group event without a plain group file name";
    return {};
}

bool plain_file_name(const std::string& name)
{
    // "LIST.GRP" passes; "", ".", ".." and anything containing '/' do not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}
