// The CAS control file: header, cover text and file transfer records, each
// encoded and decoded here only; the checks a control file passes; the group
// control file; the queued task file's name; DOS dates and times.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t CONTROL_HEADER_SIZE = 383;
constexpr std::size_t FILE_RECORD_SIZE = 128;
constexpr std::size_t GROUP_RECORD_SIZE = 128;

// Larger control files are refused outright (a header, 64 KB of cover text
// and some thousands of file records fit easily).
constexpr std::size_t MAX_CONTROL_FILE_SIZE = 4u << 20;

// Event types (header byte 0).
constexpr std::uint8_t EVENT_SEND = 0;
constexpr std::uint8_t EVENT_RECEIVE = 1;
constexpr std::uint8_t EVENT_POLLED_SEND = 2;
constexpr std::uint8_t EVENT_POLLED_RECEIVE = 3;
constexpr std::uint8_t EVENT_GROUP_SEND = 4;
constexpr std::uint8_t EVENT_GROUP_POLLED_RECEIVE = 5;

// Transfer types (header byte 1).
constexpr std::uint8_t TRANSFER_FAX_FINE = 0;
constexpr std::uint8_t TRANSFER_FAX_STANDARD = 1;
constexpr std::uint8_t TRANSFER_FILE = 2;

// Event status (header word 2); negative: the negated CAS error code (see
// ended_status).
constexpr std::int16_t STATUS_COMPLETE = 0;
constexpr std::int16_t STATUS_WAITING = 1;
constexpr std::int16_t STATUS_DIALED = 2;
constexpr std::int16_t STATUS_SENDING = 3;
constexpr std::int16_t STATUS_RECEIVING = 4;
constexpr std::int16_t STATUS_ABORTED = 5;

// File status (record byte 2).
constexpr std::uint8_t FILE_NEW = 0;
constexpr std::uint8_t FILE_READ = 1;
constexpr std::uint8_t FILE_MOVED = 2;
constexpr std::uint8_t FILE_DELETED = 3;

// File types (record byte 0).
constexpr std::uint8_t FILE_TYPE_OTHER = 0;
constexpr std::uint8_t FILE_TYPE_PCX = 1;
constexpr std::uint8_t FILE_TYPE_DCX = 2;
constexpr std::uint8_t FILE_TYPE_PCL = 16;
constexpr std::uint8_t FILE_TYPE_FX = 17;

using HeaderBytes = std::array<std::uint8_t, CONTROL_HEADER_SIZE>;
using RecordBytes = std::array<std::uint8_t, FILE_RECORD_SIZE>;

// Text fields hold at most width-1 characters; longer texts are cut.
struct ControlFileHeader {
    std::uint8_t event_type = 0;        // 0
    std::uint8_t transfer_type = 0;     // 1
    std::int16_t event_status = 0;      // 2
    std::uint16_t event_time = 0;       // 4, DOS packed
    std::uint16_t event_date = 0;       // 6, DOS packed
    std::uint16_t file_count = 0;       // 8
    std::uint16_t record_offset = CONTROL_HEADER_SIZE;  // 10
    std::string phone_number;           // 12, 47 bytes
    std::string tag;                    // 59, 64 bytes
    std::uint8_t connect_seconds = 0;   // 124
    std::uint8_t connect_minutes = 0;   // 125
    std::uint16_t page_count = 0;       // 127
    std::uint8_t cover_page = 0;        // 137
    std::int16_t error_count = 0;       // 138
    std::uint8_t delete_files = 0;      // 140
    // The manager's own bytes, which the tools leave zero: dial attempts of a
    // pending event so far, the store's queue order, the destinations of a
    // group event already queued on their own, and attempts at preparing
    // its pages that have not come back.
    std::uint8_t dial_attempts = 0;          // 123
    std::uint32_t queue_sequence = 0;        // 129
    std::uint16_t group_split_count = 0;     // 141
    std::uint8_t unfinished_preparations = 0;  // 143
    std::uint8_t no_headers = 0;        // 217
    std::string station_id;             // 218, 21 bytes
    std::string addressee;              // 239, 32 bytes
    std::string sender;                 // 271, 32 bytes
    std::string logo_path;              // 303, 80 bytes
};

struct FileTransferRecord {
    std::uint8_t file_type = 0;         // 0
    std::uint8_t text_width = 0;        // 1
    std::uint8_t file_status = 0;       // 2
    std::int32_t file_size = 0;         // 7
    std::int16_t file_pages = 0;        // 13
    std::string file_path;              // 15, 80 bytes
    std::uint8_t page_length_eighths = 0;  // 95
    std::uint8_t page_length_inches = 0;   // 96
};

struct GroupControlRecord {
    std::uint8_t transfer_type = 0;     // 0
    std::string phone_number;           // 3, 47 bytes
    std::string name;                   // 50, 32 bytes
};

// Widths of the text fields that hold paths (79 characters and the NUL).
constexpr std::size_t RECORD_PATH_WIDTH = 80;
constexpr std::size_t HEADER_LOGO_WIDTH = 80;
constexpr std::size_t HEADER_STATION_ID_WIDTH = 21;

// Encoding writes zero into every byte the suite does not use; the "into"
// forms write the fields and leave those bytes as they are.
HeaderBytes encode_header(const ControlFileHeader& header);
void encode_header_into(std::span<std::uint8_t, CONTROL_HEADER_SIZE> bytes, const ControlFileHeader& header);
ControlFileHeader decode_header(std::span<const std::uint8_t, CONTROL_HEADER_SIZE> bytes);
RecordBytes encode_record(const FileTransferRecord& record);
void encode_record_into(std::span<std::uint8_t, FILE_RECORD_SIZE> bytes, const FileTransferRecord& record);
FileTransferRecord decode_record(std::span<const std::uint8_t, FILE_RECORD_SIZE> bytes);
using GroupRecordBytes = std::array<std::uint8_t, GROUP_RECORD_SIZE>;
GroupRecordBytes encode_group_record(const GroupControlRecord& record);
GroupControlRecord decode_group_record(std::span<const std::uint8_t, GROUP_RECORD_SIZE> bytes);

// A group control file: its whole records, in order (a partial one at the
// end is ignored), and the bytes of a list of records.
std::vector<GroupControlRecord> group_file_records(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> group_file_bytes(const std::vector<GroupControlRecord>& records);

// A whole control file, as bytes: the header, the cover text between the
// header and the records, the file transfer records. Reading and patching
// go through the fields; bytes the suite does not use stay as they are.
class ControlFile {
public:
    // A new control file; the file count and the record offset follow from
    // what is given (the cover flag is the header's).
    static ControlFile build(ControlFileHeader header, std::string_view cover_text,
                             const std::vector<FileTransferRecord>& records);
    // Any bytes with a whole header; records count as far as they lie inside
    // (a queued file the manager already checked, or one read in part).
    static std::optional<ControlFile> from_bytes(std::vector<std::uint8_t> bytes);
    // Only a sound control file: sizes and offsets agree with the length,
    // every text is NUL-terminated inside its field, the event, transfer and
    // file types are known, a group event names a plain group file. `fault`
    // gets a short reason for anything else.
    static std::optional<ControlFile> checked(std::vector<std::uint8_t> bytes, std::string& fault);

    ControlFileHeader header() const;
    // Writes every header field; the file count and record offset given
    // must be the ones the file has.
    void set_header(const ControlFileHeader& header);

    std::size_t record_count() const;
    FileTransferRecord record(std::size_t index) const;
    std::vector<FileTransferRecord> records() const;
    void set_record(std::size_t index, const FileTransferRecord& record);

    // The bytes between the header and the records, and the text in them
    // (up to the first NUL).
    std::span<const std::uint8_t> cover_bytes() const;
    std::string cover_text() const;

    // Every path the file names: [0] its logo (empty for none), [n] the path
    // of file record n.
    std::vector<std::string> documents() const;

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::vector<std::uint8_t> take_bytes() { return std::move(m_bytes); }

private:
    explicit ControlFile(std::vector<std::uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }
    std::span<const std::uint8_t, CONTROL_HEADER_SIZE> header_bytes() const;
    std::size_t record_position(std::size_t index) const;

    std::vector<std::uint8_t> m_bytes;
};

// The header of control-file bytes at least a header long, and writing one
// back into them (bytes the suite does not use stay as they are).
ControlFileHeader control_file_header(std::span<const std::uint8_t> control_file);
void set_control_file_header(std::span<std::uint8_t> control_file, const ControlFileHeader& header);

bool is_group_event(const ControlFileHeader& header);

// The event status of an event that ended with a CAS error code: complete
// for 0, else the negated code.
std::int16_t ended_status(std::uint16_t cas_error);

// The short reason a control file is not sound (see ControlFile::checked),
// or empty.
std::string control_file_fault(std::span<const std::uint8_t> bytes);
// The file records of a whole control file, as far as they lie inside it.
std::vector<FileTransferRecord> control_file_records(std::span<const std::uint8_t> control_file);
// Every path a whole control file names (see ControlFile::documents).
std::vector<std::string> control_file_documents(std::span<const std::uint8_t> control_file);

// True for a single path component: not empty, not "." or "..", no "/".
bool plain_file_name(const std::string& name);

// A whole control or group control file from a descriptor, from offset 0;
// nothing when it cannot be read or is larger than MAX_CONTROL_FILE_SIZE.
std::optional<std::vector<std::uint8_t>> read_record_file(int fd);
// The same as a control file; nothing also without a whole header.
std::optional<ControlFile> read_control_file(int fd);

// The queued task file of an event handle: "%04X" digits d4 d2 d3 d1 then
// "0000.TSK" (0x12AB -> "B2A10000.TSK").
std::string queued_task_file_name(std::uint16_t handle);

// DOS packed date and time.
struct DosDate {
    int year = 1980;  // full year
    int month = 1;
    int day = 1;
};
struct DosTime {
    int hour = 0;
    int minute = 0;
    int second = 0;  // even
};
std::uint16_t pack_dos_date(const DosDate& date);
DosDate unpack_dos_date(std::uint16_t packed);
std::uint16_t pack_dos_time(const DosTime& time);
DosTime unpack_dos_time(std::uint16_t packed);
DosDate dos_date_from(const std::tm& local);
DosTime dos_time_from(const std::tm& local);
// A date the DOS set-date service accepted: 1980-2099, real days, leap years.
bool valid_dos_date(int year, int month, int day);

// "%s%02d%1X%02d%03X.%s": directory, year - 1900, month in hex, day,
// a counter 0-4095, extension.
std::string date_stamped_name(const std::string& directory, const std::tm& date, int counter,
                              const std::string& extension);

// The first free date-stamped name, created at once with O_EXCL so that two
// programs never get the same one. Returns the open descriptor and its path,
// or nothing when all 4096 names of the day are taken or creation fails for
// another reason (errno tells).
struct CreatedFile {
    int fd = -1;
    std::string path;
};
std::optional<CreatedFile> create_date_stamped_file(const std::string& directory, const std::tm& date,
                                                    const std::string& extension);
