// Assembling a control file from the send context and submitting it to the
// manager (with the user-defined ID for the queued task), with the reports
// and the clean-up of the temporary files on every way out.
#pragma once

#include "cas.h"
#include "send_context.h"

#include <cstdint>
#include <string>
#include <vector>

// KSSEND's identification text in the tag of every task.
constexpr const char* SEND_TAG = "KSSend - Kestro v5.2";

// Writes the control file of the current context into a temporary file in the
// CAS directory and submits it. Prints its own reports and messages. Returns
// 0 on success, -1 on failure; fatal errors end the program.
int submit_task(SendContext& context);

// Registers the clean-up at exit: temporary control files and a group control
// file that was never submitted are removed on every way out.
void register_cleanup();

// A group control file being written belongs to the clean-up until its group
// event is queued.
void hold_group_file(const std::string& path, int fd);
// Closes the held group control file; the file stays when `keep` is set.
void release_group_file(bool keep);

// The fatal-error forms of the document and cover text steps.
void add_document_or_fail(SendContext& context, const std::string& argument);
void load_cover_text(SendContext& context, const std::string& name);

// Pure parts, for the tests.

// "%02d%02d%02d%02d.FCF" of hour, minute, second and hundredths.
std::string temporary_file_name(const std::string& directory, int hundredths_of_day);

// The whole control file: header (with file count, record offset and cover
// flag set from what follows it), cover text, records.
std::vector<std::uint8_t> control_file_bytes(ControlFileHeader header, const std::optional<CoverText>& cover,
                                             const std::vector<FileTransferRecord>& records);

// The report line of verbose level 1 to 4 for a submission's result.
std::string report_line(int level, CasResult submitted, const std::string& phone_number, const std::string& addressee);
