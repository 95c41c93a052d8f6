#include "control_file.h"

#include "bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

HeaderBytes encode_header(const ControlFileHeader& header)
{
    HeaderBytes bytes {};
    bytes[0] = header.event_type;
    bytes[1] = header.transfer_type;
    put_u16(bytes, 2, static_cast<std::uint16_t>(header.event_status));
    put_u16(bytes, 4, header.event_time);
    put_u16(bytes, 6, header.event_date);
    put_u16(bytes, 8, header.file_count);
    put_u16(bytes, 10, header.record_offset);
    put_text(bytes, 12, 47, header.phone_number);
    put_text(bytes, 59, 64, header.tag);
    bytes[124] = header.connect_seconds;
    bytes[125] = header.connect_minutes;
    put_u16(bytes, 127, header.page_count);
    bytes[137] = header.cover_page;
    put_u16(bytes, 138, static_cast<std::uint16_t>(header.error_count));
    bytes[140] = header.delete_files;
    bytes[217] = header.no_headers;
    put_text(bytes, 218, 21, header.station_id);
    put_text(bytes, 239, 32, header.addressee);
    put_text(bytes, 271, 32, header.sender);
    put_text(bytes, 303, 80, header.logo_path);
    return bytes;
}

ControlFileHeader decode_header(const HeaderBytes& bytes)
{
    ControlFileHeader header;
    header.event_type = bytes[0];
    header.transfer_type = bytes[1];
    header.event_status = get_i16(bytes, 2);
    header.event_time = get_u16(bytes, 4);
    header.event_date = get_u16(bytes, 6);
    header.file_count = get_u16(bytes, 8);
    header.record_offset = get_u16(bytes, 10);
    header.phone_number = get_text(bytes, 12, 47);
    header.tag = get_text(bytes, 59, 64);
    header.connect_seconds = bytes[124];
    header.connect_minutes = bytes[125];
    header.page_count = get_u16(bytes, 127);
    header.cover_page = bytes[137];
    header.error_count = get_i16(bytes, 138);
    header.delete_files = bytes[140];
    header.no_headers = bytes[217];
    header.station_id = get_text(bytes, 218, 21);
    header.addressee = get_text(bytes, 239, 32);
    header.sender = get_text(bytes, 271, 32);
    header.logo_path = get_text(bytes, 303, 80);
    return header;
}

RecordBytes encode_record(const FileTransferRecord& record)
{
    RecordBytes bytes {};
    bytes[0] = record.file_type;
    bytes[1] = record.text_width;
    bytes[2] = record.file_status;
    put_u32(bytes, 7, static_cast<std::uint32_t>(record.file_size));
    put_u16(bytes, 13, static_cast<std::uint16_t>(record.file_pages));
    put_text(bytes, 15, 80, record.file_path);
    bytes[95] = record.page_length_eighths;
    bytes[96] = record.page_length_inches;
    put_u32(bytes, 97, static_cast<std::uint32_t>(record.moved_device));
    put_u32(bytes, 101, static_cast<std::uint32_t>(record.moved_device >> 32));
    put_u32(bytes, 105, static_cast<std::uint32_t>(record.moved_inode));
    put_u32(bytes, 109, static_cast<std::uint32_t>(record.moved_inode >> 32));
    return bytes;
}

FileTransferRecord decode_record(const RecordBytes& bytes)
{
    FileTransferRecord record;
    record.file_type = bytes[0];
    record.text_width = bytes[1];
    record.file_status = bytes[2];
    record.file_size = get_i32(bytes, 7);
    record.file_pages = get_i16(bytes, 13);
    record.file_path = get_text(bytes, 15, 80);
    record.page_length_eighths = bytes[95];
    record.page_length_inches = bytes[96];
    record.moved_device = get_u32(bytes, 97) | static_cast<std::uint64_t>(get_u32(bytes, 101)) << 32;
    record.moved_inode = get_u32(bytes, 105) | static_cast<std::uint64_t>(get_u32(bytes, 109)) << 32;
    return record;
}

std::array<std::uint8_t, GROUP_RECORD_SIZE> encode_group_record(const GroupControlRecord& record)
{
    std::array<std::uint8_t, GROUP_RECORD_SIZE> bytes {};
    bytes[0] = record.transfer_type;
    put_text(bytes, 3, 47, record.phone_number);
    put_text(bytes, 50, 32, record.name);
    return bytes;
}

GroupControlRecord decode_group_record(const std::array<std::uint8_t, GROUP_RECORD_SIZE>& bytes)
{
    GroupControlRecord record;
    record.transfer_type = bytes[0];
    record.phone_number = get_text(bytes, 3, 47);
    record.name = get_text(bytes, 50, 32);
    return record;
}

std::string queued_task_file_name(std::uint16_t handle)
{
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(handle));
    std::string name { digits[3], digits[1], digits[2], digits[0] };
    return name + "0000.TSK";
}

std::uint16_t pack_dos_date(const DosDate& date)
{
    return static_cast<std::uint16_t>(((date.year - 1980) & 0x7F) << 9 | (date.month & 0x0F) << 5 | (date.day & 0x1F));
}

DosDate unpack_dos_date(std::uint16_t packed)
{
    return { 1980 + (packed >> 9), (packed >> 5) & 0x0F, packed & 0x1F };
}

std::uint16_t pack_dos_time(const DosTime& time)
{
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
    std::snprintf(name, sizeof name, "%02d%1X%02d%03X.", date.tm_year, static_cast<unsigned>(date.tm_mon + 1),
                  date.tm_mday, static_cast<unsigned>(counter));
    return directory + name + extension;
}

std::optional<CreatedFile> create_date_stamped_file(const std::string& directory, const std::tm& date,
                                                    const std::string& extension)
{
    for (int counter = 0; counter < 4096; ++counter) {
        std::string path = date_stamped_name(directory, date, counter, extension);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return CreatedFile { fd, path };
        if (errno != EEXIST)
            return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

std::vector<FileTransferRecord> control_file_records(std::span<const std::uint8_t> control_file)
{
    std::vector<FileTransferRecord> records;
    if (control_file.size() < CONTROL_HEADER_SIZE)
        return records;
    std::size_t count = get_u16(control_file, 8);
    std::size_t offset = get_u16(control_file, 10);
    for (std::size_t i = 0; i < count && offset + (i + 1) * FILE_RECORD_SIZE <= control_file.size(); ++i) {
        RecordBytes bytes {};
        std::copy_n(control_file.begin() + static_cast<std::ptrdiff_t>(offset + i * FILE_RECORD_SIZE), FILE_RECORD_SIZE,
                    bytes.begin());
        records.push_back(decode_record(bytes));
    }
    return records;
}

std::vector<std::string> control_file_documents(std::span<const std::uint8_t> control_file)
{
    if (control_file.size() < CONTROL_HEADER_SIZE)
        return {};
    std::vector<std::string> paths { get_text(control_file, HEADER_LOGO_OFFSET, HEADER_LOGO_WIDTH) };
    for (const FileTransferRecord& record : control_file_records(control_file))
        paths.push_back(record.file_path);
    return paths;
}
