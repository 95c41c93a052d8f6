// The lines of KSRECV and the names it gives to moved files.
#pragma once

#include "cas_codes.h"
#include "control_file.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The tag of an Intel mail message, compared exactly.
constexpr std::string_view INTEL_MAIL_MARKER = "*******************   Intel PCEO IMAIL TCF   ******************";

bool is_intel_mail(std::string_view tag);

// "FAX,fine", "FAX,std ", "FILE,trf" or "UNKNOWN ".
const char* transfer_kind_word(std::uint8_t transfer_type);
// "new", "read", "moved", "deleted" or "other".
const char* file_status_word(std::uint8_t file_status);

std::string receive_title(int board_number);
// "\nmm/dd/yy hh:mm <kind> <sender or station ID>\n".
std::string receive_event_line(const ControlFileHeader& header);
// One file of a received event; a moved file adds where it went.
std::string receive_file_line(const ControlFileHeader& header, const FileTransferRecord& record);
// "\nMove faxes files mm/dd/yyyy hh:mm\n" and the rule of hyphens.
std::string move_header(bool move_faxes, bool move_files, const std::tm& now);

// Which events a move takes: with -m faxes (transfer types 0 and 1), with
// -f file transfers (without those carrying no files when -R is given), with
// both every event; none in list mode.
struct MoveSelection {
    bool faxes = false;
    bool files = false;
    bool skip_empty_transfers = false;
};
bool event_selected(const MoveSelection& selection, const ControlFileHeader& header);

// The last component of a path: what follows its last "/".
std::string file_name_part(std::string_view path);

// Variant number 0 to 25 of a file name: the character just before the first
// "." (the last character when there is none) replaced by "A" to "Z".
// Nothing when the name cannot be varied (empty, or beginning with ".").
std::optional<std::string> name_variant(std::string_view name, int variant);
constexpr int NAME_VARIANTS = 26;

// A move's outcome: the name tried last and the CAS code of the move
// (file_exists when its destination name was taken).
struct MoveAttempt {
    std::string destination;  // empty: every candidate name was taken
    CasCode result = CasCode::file_exists;
};

// Candidate destination number i (from 0), or nothing after the last one.
using CandidateName = std::function<std::optional<std::string>(int)>;

// Tries the candidate names in order, skipping those that exist. Since the
// move creates its destination exclusively, a name taken after the check
// gives "File already exists", and the next candidate is tried.
MoveAttempt move_to_free_name(const CandidateName& candidate, const std::function<bool(const std::string&)>& exists,
                              const std::function<CasCode(const std::string&)>& move);
