// The send context: everything the command line, the phone argument and the
// entries of phone and list files set for the next submission. One per run.
#pragma once

#include "control_file.h"
#include "cover.h"
#include "documents.h"

#include <optional>
#include <string>
#include <vector>

enum class Conversion { none, dcx_converter, command_template };

struct SendContext {
    // The header image, reused by every submission of the run.
    ControlFileHeader header;
    std::vector<std::string> documents;
    std::optional<CoverText> cover;  // set once a cover text file was read

    std::string cas_directory;       // ends in "/"
    std::string default_logo;        // a name in the CAS directory
    std::string default_sender;
    bool group_send_possible = false;

    bool cover_only = false;
    bool kill_logo = false;
    bool no_headers = false;
    RecordLayout layout;
    std::uint8_t delete_files = 0;
    int verbose = 0;                 // 0 no report, 1 to 4 the report formats
    std::string user_id;
    Conversion conversion = Conversion::none;
    std::string command_template;
};

// Text field widths of the header, without their NUL.
constexpr std::size_t PHONE_NUMBER_LENGTH = 46;
constexpr std::size_t NAME_LENGTH = 31;
constexpr std::size_t PATH_FIELD_LENGTH = 79;
