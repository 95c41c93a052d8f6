/*
 * Converts CAS control files between raw bytes and decoded headers and file transfer records,
 * validates them, and provides DOS-packed dates and times and the date-stamped and task file
 * names. A control file is a fixed header, optional cover text, then fixed-size records. The
 * header's record offset and file count locate the records, and ControlFile re-reads both from its
 * bytes on every access rather than caching them. Encoders write only the fields they know into a
 * span, so other bytes of an existing file survive set_header and set_record. A group control file
 * is a plain concatenation of fixed group records.
 */
#include "control_file.h"

#include "bytes.h"
#include "fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixed-width text field: its offset in the header or record, its width in bytes, and the name
// used in fault messages.
struct TextField {
    std::size_t offset;
    std::size_t width;
    const char* name;
};

constexpr TextField PHONE_FIELD { 12, 47, "phone number" };
constexpr TextField TAG_FIELD { 59, 64, "tag" };
constexpr TextField STATION_ID_FIELD { 218, HEADER_STATION_ID_WIDTH, "station ID" };
constexpr TextField ADDRESSEE_FIELD { 239, 32, "addressee" };
constexpr TextField SENDER_FIELD { 271, 32, "sender" };
constexpr TextField LOGO_FIELD { 303, HEADER_LOGO_WIDTH, "logo path" };
constexpr TextField HEADER_TEXTS[] = { PHONE_FIELD, TAG_FIELD, STATION_ID_FIELD, ADDRESSEE_FIELD, SENDER_FIELD, LOGO_FIELD };
constexpr TextField RECORD_PATH_FIELD { 15, RECORD_PATH_WIDTH, "file path" };

constexpr std::size_t FILE_COUNT_OFFSET = 8;
constexpr std::size_t RECORD_OFFSET_OFFSET = 10;

std::string get_field(std::span<const std::uint8_t> bytes, const TextField& field)
{
    return get_text(bytes, field.offset, field.width);
}

void put_field(std::span<std::uint8_t> bytes, const TextField& field, std::string_view text)
{
    put_text(bytes, field.offset, field.width, text);
}

// True when a NUL lies within the field's width; a field filled to its edge counts as
// unterminated.
bool terminated(std::span<const std::uint8_t> bytes, const TextField& field)
{
    for (std::size_t i = 0; i < field.width; ++i)
        if (bytes[field.offset + i] == 0)
            return true;
    return false;
}

bool known_file_type(std::uint8_t type)
{
    return type == FILE_TYPE_OTHER || type == FILE_TYPE_PCX || type == FILE_TYPE_DCX || type == FILE_TYPE_PCL
        || type == FILE_TYPE_FX;
}

bool is_group_event_type(std::uint8_t event_type)
{
    return event_type == EVENT_GROUP_SEND || event_type == EVENT_GROUP_POLLED_RECEIVE;
}

} // namespace

// Negates the code for the header's event status: 0x0302 becomes -770, and 0 stays 0.
std::int16_t ended_status(std::uint16_t cas_error)
{
    return static_cast<std::int16_t>(-static_cast<int>(cas_error));
}

bool is_group_event(const ControlFileHeader& header)
{
    return is_group_event_type(header.event_type);
}

// Only listed offsets are written; bytes such as 126, 133-136 and 144-216 keep what the span held,
// zeros for encode_header and the old contents for set_header.
void encode_header_into(std::span<std::uint8_t, CONTROL_HEADER_SIZE> bytes, const ControlFileHeader& header)
{
    bytes[0] = header.event_type;
    bytes[1] = header.transfer_type;
    put_u16(bytes, 2, static_cast<std::uint16_t>(header.event_status));
    put_u16(bytes, 4, header.event_time);
    put_u16(bytes, 6, header.event_date);
    put_u16(bytes, FILE_COUNT_OFFSET, header.file_count);
    put_u16(bytes, RECORD_OFFSET_OFFSET, header.record_offset);
    put_field(bytes, PHONE_FIELD, header.phone_number);
    put_field(bytes, TAG_FIELD, header.tag);
    bytes[123] = header.dial_attempts;
    bytes[124] = header.connect_seconds;
    bytes[125] = header.connect_minutes;
    put_u16(bytes, 127, header.page_count);
    put_u32(bytes, 129, header.queue_sequence);
    bytes[137] = header.cover_page;
    // error_count is signed; the cast keeps its bit pattern, and decode reads it back with
    // get_i16.
    put_u16(bytes, 138, static_cast<std::uint16_t>(header.error_count));
    bytes[140] = header.delete_files;
    put_u16(bytes, 141, header.group_split_count);
    bytes[143] = header.unfinished_preparations;
    bytes[217] = header.no_headers;
    put_field(bytes, STATION_ID_FIELD, header.station_id);
    put_field(bytes, ADDRESSEE_FIELD, header.addressee);
    put_field(bytes, SENDER_FIELD, header.sender);
    put_field(bytes, LOGO_FIELD, header.logo_path);
}

HeaderBytes encode_header(const ControlFileHeader& header)
{
    HeaderBytes bytes {};
    encode_header_into(bytes, header);
    return bytes;
}

ControlFileHeader decode_header(std::span<const std::uint8_t, CONTROL_HEADER_SIZE> bytes)
{
    ControlFileHeader header;
    header.event_type = bytes[0];
    header.transfer_type = bytes[1];
    header.event_status = get_i16(bytes, 2);
    header.event_time = get_u16(bytes, 4);
    header.event_date = get_u16(bytes, 6);
    header.file_count = get_u16(bytes, FILE_COUNT_OFFSET);
    header.record_offset = get_u16(bytes, RECORD_OFFSET_OFFSET);
    header.phone_number = get_field(bytes, PHONE_FIELD);
    header.tag = get_field(bytes, TAG_FIELD);
    header.dial_attempts = bytes[123];
    header.connect_seconds = bytes[124];
    header.connect_minutes = bytes[125];
    header.page_count = get_u16(bytes, 127);
    header.queue_sequence = get_u32(bytes, 129);
    header.cover_page = bytes[137];
    header.error_count = get_i16(bytes, 138);
    header.delete_files = bytes[140];
    header.group_split_count = get_u16(bytes, 141);
    header.unfinished_preparations = bytes[143];
    header.no_headers = bytes[217];
    header.station_id = get_field(bytes, STATION_ID_FIELD);
    header.addressee = get_field(bytes, ADDRESSEE_FIELD);
    header.sender = get_field(bytes, SENDER_FIELD);
    header.logo_path = get_field(bytes, LOGO_FIELD);
    return header;
}

void encode_record_into(std::span<std::uint8_t, FILE_RECORD_SIZE> bytes, const FileTransferRecord& record)
{
    bytes[0] = record.file_type;
    bytes[1] = record.text_width;
    bytes[2] = record.file_status;
    put_u32(bytes, 7, static_cast<std::uint32_t>(record.file_size));
    put_u16(bytes, 13, static_cast<std::uint16_t>(record.file_pages));
    put_field(bytes, RECORD_PATH_FIELD, record.file_path);
    bytes[95] = record.page_length_eighths;
    bytes[96] = record.page_length_inches;
    put_u32(bytes, 97, static_cast<std::uint32_t>(record.moved_device));
    // The 64-bit device and inode numbers are stored as two 32-bit halves, the low half at the
    // lower offset.
    put_u32(bytes, 101, static_cast<std::uint32_t>(record.moved_device >> 32));
    put_u32(bytes, 105, static_cast<std::uint32_t>(record.moved_inode));
    put_u32(bytes, 109, static_cast<std::uint32_t>(record.moved_inode >> 32));
}

RecordBytes encode_record(const FileTransferRecord& record)
{
    RecordBytes bytes {};
    encode_record_into(bytes, record);
    return bytes;
}

FileTransferRecord decode_record(std::span<const std::uint8_t, FILE_RECORD_SIZE> bytes)
{
    FileTransferRecord record;
    record.file_type = bytes[0];
    record.text_width = bytes[1];
    record.file_status = bytes[2];
    record.file_size = get_i32(bytes, 7);
    record.file_pages = get_i16(bytes, 13);
    record.file_path = get_field(bytes, RECORD_PATH_FIELD);
    record.page_length_eighths = bytes[95];
    record.page_length_inches = bytes[96];
    record.moved_device = get_u32(bytes, 97) | static_cast<std::uint64_t>(get_u32(bytes, 101)) << 32;
    record.moved_inode = get_u32(bytes, 105) | static_cast<std::uint64_t>(get_u32(bytes, 109)) << 32;
    return record;
}

GroupRecordBytes encode_group_record(const GroupControlRecord& record)
{
    GroupRecordBytes bytes {};
    bytes[0] = record.transfer_type;
    put_text(bytes, 3, 47, record.phone_number);
    put_text(bytes, 50, 32, record.name);
    return bytes;
}

GroupControlRecord decode_group_record(std::span<const std::uint8_t, GROUP_RECORD_SIZE> bytes)
{
    GroupControlRecord record;
    record.transfer_type = bytes[0];
    record.phone_number = get_text(bytes, 3, 47);
    record.name = get_text(bytes, 50, 32);
    return record;
}

// Reads consecutive fixed-size records; a trailing partial record is ignored, and empty input
// gives an empty list.
std::vector<GroupControlRecord> group_file_records(std::span<const std::uint8_t> bytes)
{
    std::vector<GroupControlRecord> records;
    for (std::size_t offset = 0; offset + GROUP_RECORD_SIZE <= bytes.size(); offset += GROUP_RECORD_SIZE)
        records.push_back(decode_group_record(bytes.subspan(offset).first<GROUP_RECORD_SIZE>()));
    return records;
}

std::vector<std::uint8_t> group_file_bytes(const std::vector<GroupControlRecord>& records)
{
    std::vector<std::uint8_t> bytes;
    for (const GroupControlRecord& record : records) {
        GroupRecordBytes encoded = encode_group_record(record);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return bytes;
}

ControlFile ControlFile::build(ControlFileHeader header, std::string_view cover_text,
                               const std::vector<FileTransferRecord>& records)
{
    // The record offset and file count are overwritten from the cover text and record list,
    // whatever the caller set: 100 bytes of cover text put the first record at CONTROL_HEADER_SIZE
    // + 100.
    header.record_offset = static_cast<std::uint16_t>(CONTROL_HEADER_SIZE + cover_text.size());
    header.file_count = static_cast<std::uint16_t>(records.size());
    std::vector<std::uint8_t> bytes(header.record_offset + records.size() * FILE_RECORD_SIZE);
    ControlFile file(std::move(bytes));
    // The header must be written before the records, because set_record finds each record through
    // the record offset stored in the bytes.
    file.set_header(header);
    // The cover text is copied as is, with no terminator added.
    std::copy(cover_text.begin(), cover_text.end(), file.m_bytes.begin() + CONTROL_HEADER_SIZE);
    for (std::size_t i = 0; i < records.size(); ++i)
        file.set_record(i, records[i]);
    return file;
}

std::optional<ControlFile> ControlFile::from_bytes(std::vector<std::uint8_t> bytes)
{
    // Only the length is checked, so the offset and count may still disagree with the size;
    // checked() applies the full validation.
    if (bytes.size() < CONTROL_HEADER_SIZE)
        return std::nullopt;
    return ControlFile(std::move(bytes));
}

std::optional<ControlFile> ControlFile::checked(std::vector<std::uint8_t> bytes, std::string& fault)
{
    // fault is always assigned, and it is empty on success.
    fault = control_file_fault(bytes);
    if (!fault.empty())
        return std::nullopt;
    return ControlFile(std::move(bytes));
}

std::span<const std::uint8_t, CONTROL_HEADER_SIZE> ControlFile::header_bytes() const
{
    return std::span<const std::uint8_t>(m_bytes).first<CONTROL_HEADER_SIZE>();
}

ControlFileHeader ControlFile::header() const
{
    return decode_header(header_bytes());
}

void ControlFile::set_header(const ControlFileHeader& header)
{
    set_control_file_header(m_bytes, header);
}

ControlFileHeader control_file_header(std::span<const std::uint8_t> control_file)
{
    return decode_header(control_file.first<CONTROL_HEADER_SIZE>());
}

void set_control_file_header(std::span<std::uint8_t> control_file, const ControlFileHeader& header)
{
    encode_header_into(control_file.first<CONTROL_HEADER_SIZE>(), header);
}

std::size_t ControlFile::record_position(std::size_t index) const
{
    // Reads the offset from the bytes each time, so a set_header that changes it moves every later
    // record access.
    return get_u16(m_bytes, RECORD_OFFSET_OFFSET) + index * FILE_RECORD_SIZE;
}

std::size_t ControlFile::record_count() const
{
    std::size_t count = get_u16(m_bytes, FILE_COUNT_OFFSET);
    std::size_t offset = get_u16(m_bytes, RECORD_OFFSET_OFFSET);
    if (offset > m_bytes.size())
        return 0;
    // Clamps the stored count to the records that fully fit: a count of 5 with room for 3 whole
    // records after the offset gives 3, and an offset beyond the end gives 0.
    return std::min(count, (m_bytes.size() - offset) / FILE_RECORD_SIZE);
}

FileTransferRecord ControlFile::record(std::size_t index) const
{
    // index must be below record_count(); this method checks no bounds itself.
    return decode_record(std::span<const std::uint8_t>(m_bytes).subspan(record_position(index)).first<FILE_RECORD_SIZE>());
}

std::vector<FileTransferRecord> ControlFile::records() const
{
    std::vector<FileTransferRecord> records;
    for (std::size_t i = 0; i < record_count(); ++i)
        records.push_back(record(i));
    return records;
}

void ControlFile::set_record(std::size_t index, const FileTransferRecord& record)
{
    encode_record_into(std::span<std::uint8_t>(m_bytes).subspan(record_position(index)).first<FILE_RECORD_SIZE>(), record);
}

std::span<const std::uint8_t> ControlFile::cover_bytes() const
{
    // The cover spans from the end of the header to the record offset, cut at the file's end; an
    // offset at or inside the header gives no cover.
    std::size_t end = std::min<std::size_t>(get_u16(m_bytes, RECORD_OFFSET_OFFSET), m_bytes.size());
    if (end <= CONTROL_HEADER_SIZE)
        return {};
    return std::span<const std::uint8_t>(m_bytes).subspan(CONTROL_HEADER_SIZE, end - CONTROL_HEADER_SIZE);
}

std::string ControlFile::cover_text() const
{
    std::span<const std::uint8_t> cover = cover_bytes();
    return get_text(cover, 0, cover.size());
}

std::vector<std::string> ControlFile::documents() const
{
    // The logo field always comes first, so the path of record i is at index i + 1.
    std::vector<std::string> paths { get_field(m_bytes, LOGO_FIELD) };
    for (std::size_t i = 0; i < record_count(); ++i)
        paths.push_back(record(i).file_path);
    return paths;
}

std::string control_file_fault(std::span<const std::uint8_t> bytes)
{
    // Checks run in order and the first failure is returned; an empty string means the bytes form
    // a consistent control file.
    if (bytes.size() < CONTROL_HEADER_SIZE)
        return "shorter than a header";
    if (bytes.size() > MAX_CONTROL_FILE_SIZE)
        return "too large";
    if (bytes[0] > EVENT_GROUP_POLLED_RECEIVE)
        return "unknown event type";
    if (bytes[1] > TRANSFER_FILE)
        return "unknown transfer type";
    std::size_t file_count = get_u16(bytes, FILE_COUNT_OFFSET);
    std::size_t record_offset = get_u16(bytes, RECORD_OFFSET_OFFSET);
    if (record_offset < CONTROL_HEADER_SIZE)
        return "record offset inside the header";
    // The length must match exactly: with a record offset of header size plus 40 and 2 records,
    // the file must be header size + 40 + 2 record sizes long, with no trailing bytes.
    if (record_offset + file_count * FILE_RECORD_SIZE != bytes.size())
        return "length does not match the file count and record offset";
    for (const TextField& field : HEADER_TEXTS)
        if (!terminated(bytes, field))
            return std::string(field.name) + " not terminated";
    for (std::size_t i = 0; i < file_count; ++i) {
        auto record = bytes.subspan(record_offset + i * FILE_RECORD_SIZE, FILE_RECORD_SIZE);
        if (!known_file_type(record[0]))
            return "unknown file type in record " + std::to_string(i + 1);
        if (!terminated(record, RECORD_PATH_FIELD))
            return "file path not terminated in record " + std::to_string(i + 1);
    }
    // For group events the phone field holds the group file's name, which must be a single path
    // component.
    if (is_group_event_type(bytes[0]) && !plain_file_name(get_field(bytes, PHONE_FIELD)))
        return "group event without a plain group file name";
    return {};
}

bool plain_file_name(const std::string& name)
{
    // Refuses empty names, "." and "..", and anything with a slash: "LIST.GRP" passes, "a/b" does
    // not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::vector<FileTransferRecord> control_file_records(std::span<const std::uint8_t> control_file)
{
    // Copies the span; input shorter than a header gives an empty result instead of failing.
    auto file = ControlFile::from_bytes({ control_file.begin(), control_file.end() });
    return file ? file->records() : std::vector<FileTransferRecord> {};
}

std::vector<std::string> control_file_documents(std::span<const std::uint8_t> control_file)
{
    auto file = ControlFile::from_bytes({ control_file.begin(), control_file.end() });
    return file ? file->documents() : std::vector<std::string> {};
}

std::optional<std::vector<std::uint8_t>> read_record_file(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    // Files above MAX_CONTROL_FILE_SIZE are refused with errno EFBIG before any allocation.
    if (static_cast<std::uint64_t>(info.st_size) > MAX_CONTROL_FILE_SIZE) {
        errno = EFBIG;
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    ssize_t got = read_all_at(fd, bytes.data(), bytes.size(), 0);
    if (got < 0)
        return std::nullopt;
    // Trims to the count actually read, so a file that shrank after fstat yields only the bytes
    // that remain.
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

std::optional<ControlFile> read_control_file(int fd)
{
    auto bytes = read_record_file(fd);
    // Only the length is validated here, not the layout.
    return bytes ? ControlFile::from_bytes(std::move(*bytes)) : std::nullopt;
}

std::string queued_task_file_name(std::uint16_t handle)
{
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(handle));
    // The four hex digits are reordered last, second, third, first: handle 0x1234 gives "4231", so
    // the name is 42310000.TSK.
    std::string name { digits[3], digits[1], digits[2], digits[0] };
    return name + "0000.TSK";
}

std::uint16_t pack_dos_date(const DosDate& date)
{
    // Year minus 1980 goes in bits 9-15, month in bits 5-8, day in bits 0-4: 2024-03-15 packs as
    // (44 << 9) | (3 << 5) | 15 = 0x586F.
    return static_cast<std::uint16_t>(((date.year - 1980) & 0x7F) << 9 | (date.month & 0x0F) << 5 | (date.day & 0x1F));
}

DosDate unpack_dos_date(std::uint16_t packed)
{
    return { 1980 + (packed >> 9), (packed >> 5) & 0x0F, packed & 0x1F };
}

std::uint16_t pack_dos_time(const DosTime& time)
{
    // Seconds are stored halved, so odd seconds are lost: 13:45:31 unpacks as 13:45:30.
    return static_cast<std::uint16_t>((time.hour & 0x1F) << 11 | (time.minute & 0x3F) << 5 | ((time.second / 2) & 0x1F));
}

DosTime unpack_dos_time(std::uint16_t packed)
{
    return { packed >> 11, (packed >> 5) & 0x3F, (packed & 0x1F) * 2 };
}

DosDate dos_date_from(const std::tm& local)
{
    return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday };
}

DosTime dos_time_from(const std::tm& local)
{
    return { local.tm_hour, local.tm_min, local.tm_sec };
}

bool valid_dos_date(int year, int month, int day)
{
    // The range stops at 2099, so among century years only 2000 can occur, and it is a leap year.
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1)
        return false;
    static const int DAYS[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int days = DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= days;
}

std::string date_stamped_name(const std::string& directory, const std::tm& date, int counter,
                              const std::string& extension)
{
    char name[64];
    // tm_year counts from 1900 and the month is one hex digit: 2024-03-05 with counter 26 gives
    // 12430501A. plus the extension. The directory is prefixed as given, so it needs its own
    // trailing separator.
    std::snprintf(name, sizeof name, "%02d%1X%02d%03X.", date.tm_year, static_cast<unsigned>(date.tm_mon + 1),
                  date.tm_mday, static_cast<unsigned>(counter));
    return directory + name + extension;
}

std::optional<CreatedFile> create_date_stamped_file(const std::string& directory, const std::tm& date,
                                                    const std::string& extension)
{
    // Tries each counter from 0 to 4095 in turn; O_EXCL makes creation fail rather than reuse a
    // name that already exists.
    for (int counter = 0; counter < 4096; ++counter) {
        std::string path = date_stamped_name(directory, date, counter, extension);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // The caller owns the returned descriptor and must close it.
        if (fd >= 0)
            return CreatedFile { fd, path };
        // Any error other than an existing name stops the search at once, leaving open's errno.
        if (errno != EEXIST)
            return std::nullopt;
    }
    // All 4096 names for the date already exist.
    errno = EEXIST;
    return std::nullopt;
}
