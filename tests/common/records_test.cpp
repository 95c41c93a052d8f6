/*
 * Checks the fixed-size binary layouts of queued control files against byte images built by hand.
 * Header, file transfer record and group record fields sit at fixed offsets. Numbers are stored
 * little-endian, and text is zero-terminated and cut to one less than its width, so a field never
 * runs into the next one. DOS date and time packing, task file names and date-stamped file names
 * are checked with worked values. ControlFile then wraps a whole file: it builds the header, cover
 * text and records in place, patches them field by field, checks the bytes for soundness and reads
 * a file from a descriptor under a size limit.
 */
#include "bytes.h"
#include "control_file.h"
#include "process.h"

#include <cstring>
#include <functional>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A hand-made image: the bytes a header with these fields must have.
HeaderBytes expected_header_image()
{
    HeaderBytes bytes {};
    bytes[0] = 4;                       // group send
    bytes[1] = 1;                       // standard fax
    // -0x0202 as a 16-bit two's complement value is 0xFDFE, stored low byte first. Every
    // multi-byte number in this image is little-endian.
    bytes[2] = 0xFE; bytes[3] = 0xFD;   // status -0x0202
    // 11:33 packs as 11 * 2048 + 33 * 32 = 23584 = 0x5C20.
    bytes[4] = 0x20; bytes[5] = 0x5C;   // 11:33
    // ((1992 - 1980) << 9) | (5 << 5) | 1 = 6305 = 0x18A1.
    bytes[6] = 0xA1; bytes[7] = 0x18;   // 1992-05-01
    bytes[8] = 2; bytes[9] = 0;         // two files
    // 400 = 0x0190.
    bytes[10] = 0x90; bytes[11] = 0x01; // records at 400
    // Text is copied with no terminator because the image starts zeroed, and the zero that follows
    // each text ends it.
    std::memcpy(&bytes[12], "5551212", 7);
    std::memcpy(&bytes[59], "tag", 3);
    bytes[124] = 7;                     // connect seconds
    bytes[125] = 2;                     // connect minutes
    bytes[127] = 0x34; bytes[128] = 0x12;
    bytes[137] = 1;
    bytes[138] = 3;
    bytes[140] = 2;
    bytes[217] = 1;
    std::memcpy(&bytes[218], "STATION", 7);
    std::memcpy(&bytes[239], "Smith", 5);
    std::memcpy(&bytes[271], "Jones", 5);
    std::memcpy(&bytes[303], "/cas/LOGO.PCX", 13);
    return bytes;
}

TEST(ControlFileHeader, EncodesEveryFieldAtItsOffset)
{
    ControlFileHeader header;
    header.event_type = 4;
    header.transfer_type = 1;
    header.event_status = -0x0202;
    header.event_time = pack_dos_time({ 11, 33, 0 });
    header.event_date = pack_dos_date({ 1992, 5, 1 });
    header.file_count = 2;
    header.record_offset = 400;
    header.phone_number = "5551212";
    header.tag = "tag";
    header.connect_seconds = 7;
    header.connect_minutes = 2;
    header.page_count = 0x1234;
    header.cover_page = 1;
    header.error_count = 3;
    header.delete_files = 2;
    header.no_headers = 1;
    header.station_id = "STATION";
    header.addressee = "Smith";
    header.sender = "Jones";
    header.logo_path = "/cas/LOGO.PCX";

    HeaderBytes encoded = encode_header(header);
    HeaderBytes expected = expected_header_image();
    // Compares byte by byte and stops at the first difference, so a failure names the offset.
    for (std::size_t i = 0; i < CONTROL_HEADER_SIZE; ++i)
        ASSERT_EQ(encoded[i], expected[i]) << "offset " << i;

    ControlFileHeader decoded = decode_header(expected);
    // Decoding and then encoding must give back the same image, so no field is dropped or shifted
    // along the way.
    EXPECT_EQ(encode_header(decoded), expected);
    EXPECT_EQ(decoded.event_status, -0x0202);
    EXPECT_EQ(decoded.page_count, 0x1234);
}

TEST(ControlFileHeader, TextFieldsAreCutToWidthMinusOne)
{
    struct Case {
        // A pointer to member lets one loop set and read each text field in turn.
        std::string ControlFileHeader::*field;
        std::size_t offset, width;
    };
    const Case cases[] = {
        { &ControlFileHeader::phone_number, 12, 47 },
        { &ControlFileHeader::tag, 59, 64 },
        { &ControlFileHeader::station_id, 218, 21 },
        { &ControlFileHeader::addressee, 239, 32 },
        { &ControlFileHeader::sender, 271, 32 },
        { &ControlFileHeader::logo_path, 303, 80 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The lengths are one short of the width, exactly the width, and 20 over. The first fits
        // whole, and the other two are cut to width - 1. For the phone number (offset 12, width
        // 47), a 67-character value keeps 46 x's and puts its zero at byte 58.
        for (std::size_t length : { c.width - 1, c.width, c.width + 20 }) {
            ControlFileHeader header;
            header.*c.field = std::string(length, 'x');
            HeaderBytes bytes = encode_header(header);
            std::size_t kept = std::min(length, c.width - 1);
            for (std::size_t i = 0; i < kept; ++i)
                ASSERT_EQ(bytes[c.offset + i], 'x');
            EXPECT_EQ(bytes[c.offset + kept], 0);
            // The byte just past the field is the first byte of the next field and must stay zero:
            // for the phone number, 12 + 47 = 59, where the tag starts. The check is skipped when
            // a field reaches the end of the header.
            if (c.offset + c.width < CONTROL_HEADER_SIZE) {
                EXPECT_EQ(bytes[c.offset + c.width], 0) << "spilled into the next field";
            }
            EXPECT_EQ(decode_header(bytes).*c.field, std::string(kept, 'x'));
        }
    }
}

TEST(FileTransferRecord, EncodesEveryFieldAtItsOffset)
{
    FileTransferRecord record;
    record.file_type = 2;
    record.text_width = 1;
    record.file_status = 3;
    record.file_size = 0x01020304;
    record.file_pages = 5;
    record.file_path = "/home/fax/A.DCX";
    record.page_length_eighths = 4;
    record.page_length_inches = 11;

    RecordBytes expected {};
    expected[0] = 2;
    expected[1] = 1;
    expected[2] = 3;
    // 0x01020304 stored low byte first.
    expected[7] = 0x04; expected[8] = 0x03; expected[9] = 0x02; expected[10] = 0x01;
    expected[13] = 5;
    std::memcpy(&expected[15], "/home/fax/A.DCX", 15);
    expected[95] = 4;
    expected[96] = 11;
    EXPECT_EQ(encode_record(record), expected);

    FileTransferRecord decoded = decode_record(expected);
    EXPECT_EQ(decoded.file_size, 0x01020304);
    EXPECT_EQ(decoded.file_path, "/home/fax/A.DCX");
    EXPECT_EQ(encode_record(decoded), expected);

    // A 100-character path is cut to 79 characters plus a zero in bytes 15 to 94, and byte 95
    // keeps page_length_eighths, so the path field is 80 bytes wide.
    record.file_path = std::string(100, 'p');
    RecordBytes cut = encode_record(record);
    EXPECT_EQ(cut[15 + 78], 'p');
    EXPECT_EQ(cut[15 + 79], 0);
    EXPECT_EQ(cut[95], 4);
}

TEST(GroupControlRecord, EncodesDestination)
{
    // Byte 0 holds the transfer type, and bytes 1 and 2 stay zero. The 46 digits starting at byte
    // 3 fill their field all but one byte, and the name starts at byte 50.
    GroupControlRecord record { 1, std::string(46, '9'), "John Smith" };
    auto bytes = encode_group_record(record);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3 + 45], '9');
    EXPECT_EQ(bytes[3 + 46], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[50]), 10), "John Smith");
    // The name field runs from byte 50 up to byte 82, so everything from 82 to the end of the
    // record is zero.
    for (std::size_t i = 82; i < GROUP_RECORD_SIZE; ++i)
        EXPECT_EQ(bytes[i], 0);
    EXPECT_EQ(decode_group_record(bytes).name, "John Smith");
}

TEST(QueuedTaskFileName, ReordersTheHandleDigits)
{
    // The handle's four hex digits are shuffled: the last comes first, the first comes last, and
    // the middle two keep their places, followed by "0000.TSK". 0x00C3 has the digits 0 0 C 3 and
    // gives 30C0.
    const std::pair<std::uint16_t, const char*> cases[] = {
        { 0x12AB, "B2A10000.TSK" },
        { 0x0001, "10000000.TSK" },
        { 0xFFFF, "FFFF0000.TSK" },
        { 0x00C3, "30C00000.TSK" },
    };
    for (const auto& [handle, name] : cases)
        EXPECT_EQ(queued_task_file_name(handle), name);
}

TEST(DosDateTime, PacksAndUnpacks)
{
    EXPECT_EQ(pack_dos_time({ 10, 59, 0 }), 10 * 2048 + 59 * 32);
    // Seconds are stored halved in the low five bits, so 58 gives 29.
    EXPECT_EQ(pack_dos_time({ 14, 5, 58 }) & 0x1F, 29);
    // Years count from 1980, so 1992 is stored as 12 from bit 9 up, with month 12 at bit 5 and day
    // 24 in the low bits.
    EXPECT_EQ(pack_dos_date({ 1992, 12, 24 }), (12 << 9) | (12 << 5) | 24);
    DosDate date = unpack_dos_date(pack_dos_date({ 2026, 2, 28 }));
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 28);
    DosTime time = unpack_dos_time(pack_dos_time({ 23, 59, 58 }));
    EXPECT_EQ(time.hour, 23);
    EXPECT_EQ(time.minute, 59);
    EXPECT_EQ(time.second, 58);
}

TEST(DosDateTime, AcceptsWhatTheSetDateServiceAccepted)
{
    struct Case {
        int year, month, day;
        bool valid;
    };
    // Years 1980 to 2099 are accepted, and the day must exist in its month: 29 February only in a
    // leap year, 2000 included.
    const Case cases[] = {
        { 1980, 1, 1, true }, { 2099, 12, 31, true }, { 1979, 12, 31, false }, { 2100, 1, 1, false },
        { 1992, 2, 29, true }, { 1993, 2, 29, false }, { 2000, 2, 29, true }, { 1992, 2, 30, false },
        { 1992, 4, 31, false }, { 1992, 13, 1, false }, { 1992, 0, 1, false }, { 1992, 1, 0, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(valid_dos_date(c.year, c.month, c.day), c.valid) << c.year << "-" << c.month << "-" << c.day;
}

TEST(DateStampedName, FormatsYearMonthDayAndCounter)
{
    std::tm date {};
    date.tm_year = 92;
    date.tm_mon = 11;
    date.tm_mday = 5;
    // The month is one hex digit (tm_mon 11 is month 12, "C"), the day two digits and the counter
    // three hex digits. The year is tm_year as it stands, so 92 gives "92" and 126 gives "126".
    EXPECT_EQ(date_stamped_name("C/FAX/", date, 3, "dcx"), "C/FAX/92C05003.dcx");
    date.tm_year = 126;
    date.tm_mon = 0;
    EXPECT_EQ(date_stamped_name("/d/", date, 0xABC, "gcf"), "/d/126105ABC.gcf");
}

TEST(DateStampedName, CreatesTheFirstFreeNameExclusively)
{
    TempDir dir;
    std::string directory = dir.path().string() + "/";
    std::tm date {};
    date.tm_year = 126;
    date.tm_mon = 11;
    date.tm_mday = 12;
    // Counter 0 is taken beforehand, so creation skips it: the two calls get 1 and 2, and the
    // existing file keeps its contents.
    write_file(date_stamped_name(directory, date, 0, "gcf"), "taken");
    auto first = create_date_stamped_file(directory, date, "gcf");
    auto second = create_date_stamped_file(directory, date, "gcf");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->path, date_stamped_name(directory, date, 1, "gcf"));
    EXPECT_EQ(second->path, date_stamped_name(directory, date, 2, "gcf"));
    EXPECT_EQ(read_file(date_stamped_name(directory, date, 0, "gcf")), "taken");
    ::close(first->fd);
    ::close(second->fd);
}

} // namespace

namespace {

// The cover text "Dear Sir,\n" is 10 bytes long, and that is the 10 in the sizes and offsets of
// the tests below.
ControlFile sample_control_file()
{
    ControlFileHeader header;
    header.event_type = EVENT_SEND;
    header.transfer_type = TRANSFER_FAX_FINE;
    header.phone_number = "5551212";
    header.cover_page = 1;
    FileTransferRecord first;
    first.file_type = FILE_TYPE_PCX;
    first.file_path = "/home/fax/A.PCX";
    FileTransferRecord second = first;
    second.file_type = FILE_TYPE_DCX;
    second.file_path = "/home/fax/B.DCX";
    return ControlFile::build(header, "Dear Sir,\n", { first, second });
}

} // namespace

TEST(ControlFile, BuildsHeaderCoverAndRecordsInPlace)
{
    ControlFile file = sample_control_file();
    // The header, 10 bytes of cover text and then two records, with record_offset pointing just
    // past the cover text.
    ASSERT_EQ(file.bytes().size(), CONTROL_HEADER_SIZE + 10 + 2 * FILE_RECORD_SIZE);
    ControlFileHeader header = file.header();
    EXPECT_EQ(header.file_count, 2);
    EXPECT_EQ(header.record_offset, CONTROL_HEADER_SIZE + 10);
    EXPECT_EQ(file.cover_text(), "Dear Sir,\n");
    ASSERT_EQ(file.record_count(), 2u);
    EXPECT_EQ(file.record(1).file_path, "/home/fax/B.DCX");
    // documents() lists an empty entry ahead of the record paths.
    EXPECT_EQ(file.documents(), (std::vector<std::string> { "", "/home/fax/A.PCX", "/home/fax/B.DCX" }));
    std::string fault;
    EXPECT_TRUE(ControlFile::checked(file.bytes(), fault)) << fault;
}

// The manager keeps its own counters in header bytes the tools leave zero;
// a patch of any field must leave every byte it does not own as it was.
TEST(ControlFile, PatchesOnlyTheFieldsItWrites)
{
    ControlFile file = sample_control_file();
    std::vector<std::uint8_t> bytes = file.take_bytes();
    // Bytes that no encoded field covers are marked, so the checks can show that patching leaves
    // them alone.
    bytes[200] = 0xAA;                                  // unused header byte
    bytes[CONTROL_HEADER_SIZE + 10 + 100] = 0xBB;       // unused byte of record 1
    auto patched = ControlFile::from_bytes(bytes);
    ASSERT_TRUE(patched);

    ControlFileHeader header = patched->header();
    header.station_id = "+1 555 0100";
    header.dial_attempts = 2;
    header.queue_sequence = 0x01020304;
    header.group_split_count = 0x0506;
    patched->set_header(header);
    FileTransferRecord record = patched->record(0);
    record.file_status = FILE_MOVED;
    patched->set_record(0, record);

    const std::vector<std::uint8_t>& after = patched->bytes();
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after[200], 0xAA);
    EXPECT_EQ(after[CONTROL_HEADER_SIZE + 10 + 100], 0xBB);
    // Where the patched fields land: dial_attempts at 123, queue_sequence 0x01020304 low byte
    // first at 129 to 132, group_split_count 0x0506 at 141 and 142, and the record status two
    // bytes into the first record.
    EXPECT_EQ(after[123], 2);
    EXPECT_EQ(after[129], 0x04);
    EXPECT_EQ(after[132], 0x01);
    EXPECT_EQ(after[141], 0x06);
    EXPECT_EQ(after[142], 0x05);
    EXPECT_EQ(get_text(after, 218, 21), "+1 555 0100");
    EXPECT_EQ(after[CONTROL_HEADER_SIZE + 10 + 2], FILE_MOVED);
    EXPECT_EQ(patched->cover_text(), "Dear Sir,\n");
    EXPECT_EQ(patched->record(1).file_path, "/home/fax/B.DCX");
}

TEST(ControlFile, RefusesUnsoundFiles)
{
    const std::vector<std::uint8_t> sound = sample_control_file().bytes();
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* fault;
    };
    // Each case damages a fresh copy of a sound file. Offset 0x0010 falls inside the header, and a
    // file count of 3 asks for a record the bytes lack. Records in messages count from 1, so
    // damage to the second record is reported as record 2. For a group send the text at offset 12
    // must be a plain file name, and "../G" is not.
    const Case cases[] = {
        { "short", [](auto& b) { b.resize(CONTROL_HEADER_SIZE - 1); }, "shorter than a header" },
        { "event type", [](auto& b) { b[0] = 6; }, "unknown event type" },
        { "transfer type", [](auto& b) { b[1] = 3; }, "unknown transfer type" },
        { "offset in header", [](auto& b) { b[10] = 0x10; b[11] = 0; }, "record offset inside the header" },
        { "extra byte", [](auto& b) { b.push_back(0); }, "length does not match" },
        { "file count", [](auto& b) { b[8] = 3; }, "length does not match" },
        { "tag", [](auto& b) { std::fill_n(b.begin() + 59, 64, 'x'); }, "tag not terminated" },
        { "file type", [](auto& b) { b[CONTROL_HEADER_SIZE + 10 + FILE_RECORD_SIZE] = 9; }, "unknown file type in record 2" },
        { "path", [](auto& b) { std::fill_n(b.begin() + CONTROL_HEADER_SIZE + 10 + 15, 80, 'p'); },
          "file path not terminated in record 1" },
        { "group file", [](auto& b) { b[0] = EVENT_GROUP_SEND; std::memcpy(&b[12], "../G", 5); },
          "group event without a plain group file name" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = sound;
        c.damage(bytes);
        std::string fault;
        EXPECT_FALSE(ControlFile::checked(bytes, fault));
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

// Tools read queued files as far as they go: records past the end, or an
// offset past it, are not there; nothing is read outside the bytes.
TEST(ControlFile, CountsOnlyRecordsInsideTheBytes)
{
    std::vector<std::uint8_t> bytes = sample_control_file().bytes();
    // One byte short leaves the second record incomplete: the header still says two files, but
    // only one record is counted.
    bytes.resize(bytes.size() - 1);
    auto cut = ControlFile::from_bytes(bytes);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->header().file_count, 2);
    EXPECT_EQ(cut->record_count(), 1u);

    // An offset of 0xFFFF lies past the end, so no records are counted and the cover bytes run
    // from the header to the end.
    bytes[10] = 0xFF;
    bytes[11] = 0xFF;
    auto far = ControlFile::from_bytes(bytes);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->record_count(), 0u);
    EXPECT_EQ(far->cover_bytes().size(), bytes.size() - CONTROL_HEADER_SIZE);

    // Fewer bytes than a header give no file at all.
    EXPECT_FALSE(ControlFile::from_bytes(std::vector<std::uint8_t>(CONTROL_HEADER_SIZE - 1)));
}

TEST(ControlFile, ReadsFromADescriptorWithinTheSizeLimit)
{
    TempDir dir;
    std::vector<std::uint8_t> bytes = sample_control_file().bytes();
    write_file(dir.path() / "task", std::string(bytes.begin(), bytes.end()));
    int fd = ::open((dir.path() / "task").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto read = read_control_file(fd);
    ::close(fd);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes(), bytes);

    fd = ::open((dir.path() / "huge").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate makes a file one byte over the limit without writing any data, and
    // read_control_file refuses it.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(MAX_CONTROL_FILE_SIZE + 1)), 0);
    EXPECT_FALSE(read_control_file(fd));
    ::close(fd);
}

TEST(GroupControlFile, ReadsWholeRecordsOnly)
{
    std::vector<GroupControlRecord> records { { TRANSFER_FAX_FINE, "5551001", "Smith" },
                                              { TRANSFER_FILE, "5551002", "Jones" } };
    std::vector<std::uint8_t> bytes = group_file_bytes(records);
    ASSERT_EQ(bytes.size(), 2 * GROUP_RECORD_SIZE);
    // Ten trailing bytes are too few for a record and are ignored.
    bytes.resize(bytes.size() + 10);
    std::vector<GroupControlRecord> read = group_file_records(bytes);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].phone_number, "5551002");
    EXPECT_EQ(read[1].name, "Jones");
    EXPECT_EQ(read[1].transfer_type, TRANSFER_FILE);
}
