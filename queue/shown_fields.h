// What the queue tools print of a queue file's text fields. Those fields may
// hold whatever a far end sent or another user wrote; on the screen they are
// printable characters only, so nothing from a queue file can drive the
// terminal.
#pragma once

#include "control_file.h"

ControlFileHeader shown_header(ControlFileHeader header);
FileTransferRecord shown_record(FileTransferRecord record);
GroupControlRecord shown_group_record(GroupControlRecord record);
