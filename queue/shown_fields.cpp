/*
 * Returns copies of a header, a file record or a group record with each text field passed through
 * printable_text; because the records are taken by value, the caller's originals keep their bytes.
 */
#include "shown_fields.h"

#include "printable.h"

ControlFileHeader shown_header(ControlFileHeader header)
{
    for (std::string* text : { &header.phone_number, &header.tag, &header.station_id, &header.addressee,
                               &header.sender, &header.logo_path })
        *text = printable_text(*text);
    return header;
}

FileTransferRecord shown_record(FileTransferRecord record)
{
    record.file_path = printable_text(record.file_path);
    return record;
}

GroupControlRecord shown_group_record(GroupControlRecord record)
{
    record.phone_number = printable_text(record.phone_number);
    record.name = printable_text(record.name);
    return record;
}
