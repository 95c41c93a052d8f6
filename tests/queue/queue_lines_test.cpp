// The pure parts of the queue tools: tag match, table rows, listing lines,
// destination name variants and the delete filters.
#include "delete_filters.h"
#include "pending_table.h"
#include "receive_listing.h"
#include "tag_match.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// page_count 3 and file_count 2 differ, so each row shows which of the two counts its event type
// prints.
ControlFileHeader header_of(std::uint8_t event_type, std::uint8_t transfer_type)
{
    ControlFileHeader header;
    header.event_type = event_type;
    header.transfer_type = transfer_type;
    header.event_date = pack_dos_date({ 1992, 5, 1 });
    header.event_time = pack_dos_time({ 9, 7, 0 });
    header.phone_number = "5551212";
    header.addressee = "Smith";
    header.page_count = 3;
    header.file_count = 2;
    return header;
}

} // namespace

// An empty match is found in every tag, and a match longer than the tag never is. Only the letters
// A to Z fold, so characters that differ by the same bit outside that range stay distinct.
TEST(TagMatch, FoldsOnlyAsciiLettersAndFindsSubstrings)
{
    struct Case {
        const char* match;
        const char* tag;
        bool expected;
    } cases[] = {
        { "", "", true },
        { "", "anything", true },
        { "FAX", "send a fax now", true },
        { "fax", "FAX", true },
        { "Fax", "xxFaXyy", true },
        { "fax", "fa", false },
        { "faxes", "fax", false },
        { "abc", "ab", false },
        { "tag", "TAGTAG", true },
        { "[", "{", false },        // 0x5B and 0x7B differ by the case bit only
        { "@", "`", false },
        { "\xC9", "\xE9", false },  // no folding beyond A to Z
        { "a b", "A B C", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.match) + " in " + c.tag);
        EXPECT_EQ(tag_matches(c.match, c.tag), c.expected);
    }
}

// Fax sends print FAX with the page count 3 whether standard or fine, while a file transfer prints
// TRF with the file count 2. Polled receive leaves the kind blank, group events leave the phone
// blank, and event types 6 and 255 both print Unknown.
TEST(PendingTable, RowsShowTypeKindCountAndPhoneAsTheEventSays)
{
    struct Case {
        const char* name;
        std::uint8_t event_type;
        std::uint8_t transfer_type;
        const char* expected;
    } cases[] = {
        { "fax send", EVENT_SEND, TRANSFER_FAX_STANDARD,
          "   17 05/01/92  9:07 Send     FAX    3 5551212          Smith                \n" },
        { "fine fax", EVENT_SEND, TRANSFER_FAX_FINE,
          "   17 05/01/92  9:07 Send     FAX    3 5551212          Smith                \n" },
        { "file transfer counts files", EVENT_SEND, TRANSFER_FILE,
          "   17 05/01/92  9:07 Send     TRF    2 5551212          Smith                \n" },
        { "polled receive has no kind", EVENT_POLLED_RECEIVE, TRANSFER_FILE,
          "   17 05/01/92  9:07 p.Recv          2 5551212          Smith                \n" },
        { "group send has no phone", EVENT_GROUP_SEND, TRANSFER_FAX_STANDARD,
          "   17 05/01/92  9:07 GrpSend  FAX    3                  Smith                \n" },
        { "group polled receive has no phone", EVENT_GROUP_POLLED_RECEIVE, TRANSFER_FAX_STANDARD,
          "   17 05/01/92  9:07 GrpPRcv  FAX    3                  Smith                \n" },
        { "receive", EVENT_RECEIVE, TRANSFER_FAX_STANDARD,
          "   17 05/01/92  9:07 Recv     FAX    3 5551212          Smith                \n" },
        { "polled send", EVENT_POLLED_SEND, TRANSFER_FAX_STANDARD,
          "   17 05/01/92  9:07 p.Send   FAX    3 5551212          Smith                \n" },
        { "type 6", 6, TRANSFER_FAX_STANDARD,
          "   17 05/01/92  9:07 Unknown  FAX    3 5551212          Smith                \n" },
        { "type 255", 255, TRANSFER_FAX_STANDARD,
          "   17 05/01/92  9:07 Unknown  FAX    3 5551212          Smith                \n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pending_row(17, header_of(c.event_type, c.transfer_type), 'A'), c.expected);
    }
}

// 'A' gives month/day/year, and every other letter tried, even '\0', gives year/month/day. The
// year prints as years since 1900, so 2026 prints as 126 and widens the date by one column. An ID
// of 65535 fills all five ID columns.
TEST(PendingTable, DateOrderAndWidths)
{
    ControlFileHeader header = header_of(EVENT_SEND, TRANSFER_FAX_STANDARD);
    EXPECT_EQ(pending_row(1, header, 'A').substr(0, 15), "    1 05/01/92 ");
    EXPECT_EQ(pending_row(1, header, 'B').substr(0, 15), "    1 92/05/01 ");
    EXPECT_EQ(pending_row(1, header, '\0').substr(0, 15), "    1 92/05/01 ");

    header.event_date = pack_dos_date({ 2026, 12, 31 });
    header.event_time = pack_dos_time({ 23, 59, 0 });
    EXPECT_EQ(pending_row(65535, header, 'A').substr(0, 21), "65535 12/31/126 23:59");
    EXPECT_EQ(pending_row(65535, header, 'Y').substr(0, 21), "65535 126/12/31 23:59");

    // The phone is cut to 16 characters and the addressee to 21. A page count of 12345 needs five
    // digits, one more than the #Pg column, and the row grows by that column instead of cutting
    // the number.
    header.phone_number = "12345678901234567890";
    header.addressee = "An addressee of thirty-one char";
    header.page_count = 12345;
    EXPECT_EQ(pending_row(3, header, 'A'),
              "    3 12/31/126 23:59 Send     FAX 12345 1234567890123456 An addressee of thirt\n");
}

TEST(PendingTable, TitleGroupAndFileLines)
{
    // false asks for the next event only. The board number goes in parentheses, and the quoted
    // match text appears only when it is nonempty.
    EXPECT_EQ(pending_title(false, 1, ""), "\nNext FAX Event (board 1):\n\n");
    EXPECT_EQ(pending_title(true, 3, "big fax"), "\nAll Pending FAX Events (board 3) matching 'big fax':\n\n");
    EXPECT_EQ(pending_heading(),
              "----- -------- ----- ------------ ---- ---------------- ----------------------\n"
              " ID#    Date    Time     Type      #Pg      Phone                  To\n"
              "----- -------- ----- ------------ ---- ---------------- ----------------------\n");

    // The indent of 39 is 6 + 9 + 6 + 13 + 5, the widths of the ID, date, time, type and page
    // columns with their spaces, so a destination's phone lines up under the row's phone. The
    // phone is cut to 16 characters and the name to 21.
    GroupControlRecord destination;
    destination.phone_number = "55512121234567890";
    destination.name = "Jones and Partners Limited";
    EXPECT_EQ(group_line(destination), std::string(39, ' ') + "5551212123456789 Jones and Partners Li\n");

    // File lines are indented 17 columns and keep only the first 33 characters of the path. The
    // size is right-aligned, and a negative size of -1 prints as it is.
    FileTransferRecord record;
    record.file_path = "/home/user/documents/quarterly/report-1992.pcx";
    record.file_size = 123456;
    EXPECT_EQ(pending_file_line(record), std::string(17, ' ') + "/home/user/documents/quarterly/re  123456\n");
    record.file_path = "/a.pcx";
    record.file_size = -1;
    EXPECT_EQ(pending_file_line(record), std::string(17, ' ') + "/a.pcx                                 -1\n");
}

// A sender, when set, wins over the station id, and that field is padded or cut to 35 characters.
// The month is space-padded to two columns and the year counts from 1900. An unrecognised transfer
// type 7 prints UNKNOWN padded to nine columns.
TEST(ReceiveListing, EventLinesShowKindAndSenderOrStation)
{
    ControlFileHeader header = header_of(EVENT_RECEIVE, TRANSFER_FAX_FINE);
    header.station_id = "+1 555 1212";
    EXPECT_EQ(receive_event_line(header), "\n 5/01/92 09:07 FAX,fine +1 555 1212" + std::string(24, ' ') + "\n");
    header.sender = "A sender whose name runs past thirty-five";
    header.transfer_type = TRANSFER_FAX_STANDARD;
    EXPECT_EQ(receive_event_line(header), "\n 5/01/92 09:07 FAX,std  A sender whose name runs past thirt\n");
    header.transfer_type = TRANSFER_FILE;
    header.event_date = pack_dos_date({ 2026, 12, 12 });
    EXPECT_EQ(receive_event_line(header).substr(0, 26), "\n12/12/126 09:07 FILE,trf ");
    header.transfer_type = 7;
    EXPECT_EQ(receive_event_line(header).substr(17, 9), "UNKNOWN  ");
}

// A fax record prints its page count, while a file transfer prints the name after the last slash
// and the byte size. Statuses 0, 1 and 3 have their own words, and 4 and 200 both print other. A
// moved file appends its full path, and a long name is cut to 12 characters.
TEST(ReceiveListing, FileLinesForFaxesFilesAndMovedFiles)
{
    ControlFileHeader fax = header_of(EVENT_RECEIVE, TRANSFER_FAX_STANDARD);
    ControlFileHeader transfer = header_of(EVENT_RECEIVE, TRANSFER_FILE);
    FileTransferRecord record;
    record.file_path = "/var/fax/RECEIVED/REPORT.TXT";
    record.file_size = 4096;
    record.file_pages = 2;

    struct Case {
        std::uint8_t status;
        const char* word;
    } statuses[] = { { 0, "new" }, { 1, "read" }, { 3, "deleted" }, { 4, "other" }, { 200, "other" } };
    for (const Case& c : statuses) {
        SCOPED_TRACE(c.word);
        record.file_status = c.status;
        EXPECT_EQ(receive_file_line(fax, record), std::string("         <<fax file>>       2 pages ") + c.word + "\n");
        EXPECT_EQ(receive_file_line(transfer, record), std::string("         REPORT.TXT      4096 bytes ") + c.word + "\n");
    }
    record.file_status = FILE_MOVED;
    record.file_path = "/home/user/In/REPORT.TXT";
    EXPECT_EQ(receive_file_line(transfer, record), "         REPORT.TXT      4096 bytes moved to /home/user/In/REPORT.TXT\n");
    record.file_path = "/x/a-rather-long-name.document";
    EXPECT_EQ(receive_file_line(transfer, record).substr(0, 22), "         a-rather-lon ");
}

TEST(ReceiveListing, MoveHeaderNamesWhatMoves)
{
    // struct tm counts months from zero and years from 1900, so tm_mon 11 and tm_year 92 print as
    // 12 and 1992.
    std::tm now {};
    now.tm_year = 92;
    now.tm_mon = 11;
    now.tm_mday = 5;
    now.tm_hour = 8;
    now.tm_min = 4;
    std::string rule = std::string(33, '-') + "\n";
    // Each of the two word slots is followed by a space, and an unused slot leaves only that
    // space, hence the double spaces.
    EXPECT_EQ(move_header(false, true, now), "\nMove  files 12/05/1992 08:04\n" + rule);
    EXPECT_EQ(move_header(true, false, now), "\nMove faxes  12/05/1992 08:04\n" + rule);
    EXPECT_EQ(move_header(true, true, now), "\nMove faxes files 12/05/1992 08:04\n" + rule);
}

TEST(ReceiveListing, IntelMailMarkerIsMatchedExactly)
{
    // The marker is compared whole and with case: one character fewer, one more, or lower case all
    // fail.
    std::string marker = "*******************   Intel PCEO IMAIL TCF   ******************";
    ASSERT_EQ(marker.size(), 63u);
    EXPECT_TRUE(is_intel_mail(marker));
    EXPECT_FALSE(is_intel_mail(marker.substr(1)));
    EXPECT_FALSE(is_intel_mail(marker + "*"));
    EXPECT_FALSE(is_intel_mail("*******************   intel pceo imail tcf   ******************"));
}

// The character before the first dot, or the last character when there is no dot, becomes 'A' +
// variant, so variants 0 to 25 give A to Z and 26 gives none. A leading dot or an empty name
// leaves no character to replace.
TEST(ReceiveListing, NameVariantsReplaceTheCharacterBeforeTheFirstDot)
{
    struct Case {
        const char* name;
        int variant;
        const char* expected;  // nullptr: cannot be varied
    } cases[] = {
        { "REPORT.TXT", 0, "REPORA.TXT" },
        { "REPORT.TXT", 1, "REPORB.TXT" },
        { "REPORT.TXT", 25, "REPORZ.TXT" },
        { "REPORT.TXT", 26, nullptr },
        { "README", 0, "READMA" },
        { "README", 2, "READMC" },
        { "archive.tar.gz", 0, "archivA.tar.gz" },
        { "A.B", 1, "B.B" },
        { "X", 3, "D" },
        { ".profile", 0, nullptr },
        { "", 0, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(c.variant));
        std::optional<std::string> varied = name_variant(c.name, c.variant);
        if (c.expected == nullptr)
            EXPECT_FALSE(varied.has_value());
        else
            EXPECT_EQ(varied.value_or("<none>"), c.expected);
    }
    // Only the text after the last slash is kept, so a trailing slash gives an empty name and
    // leading ".." parts vanish with the directories.
    EXPECT_EQ(file_name_part("/var/fax/RECEIVED/REPORT.TXT"), "REPORT.TXT");
    EXPECT_EQ(file_name_part("REPORT.TXT"), "REPORT.TXT");
    EXPECT_EQ(file_name_part("../../etc/passwd"), "passwd");
    EXPECT_EQ(file_name_part("/var/fax/"), "");
}

// Fields split on / or -, even mixed, and missing trailing fields come from today, down to an
// empty text meaning today itself. Years below 1900 get 1900 added, so 92, 0 and 1899 give 1992,
// 1900 and 3799. An empty field between separators is skipped, so "5//92" reads 92 as the day.
TEST(DeleteFilters, DateLimitKeys)
{
    DateKey today { 2026, 12, 12 };
    struct Case {
        const char* text;
        DateKey expected;
    } cases[] = {
        { "05/01/1992", { 1992, 5, 1 } },
        { "5/1/92", { 1992, 5, 1 } },
        { "05-01-1992", { 1992, 5, 1 } },
        { "5-1/92", { 1992, 5, 1 } },
        { "5/1", { 2026, 5, 1 } },
        { "7", { 2026, 7, 12 } },
        { "", { 2026, 12, 12 } },
        { "1/2/0", { 1900, 1, 2 } },
        { "1/2/1899", { 3799, 1, 2 } },
        { "1/2/1900", { 1900, 1, 2 } },
        { "5//92", { 2026, 5, 92 } },
        { "1/1/12345", { 12345, 1, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DateKey key = limit_date_key(c.text, today);
        EXPECT_EQ(key.year, c.expected.year);
        EXPECT_EQ(key.month, c.expected.month);
        EXPECT_EQ(key.day, c.expected.day);
    }
}

TEST(DeleteFilters, EventsBeforeTheLimitDayPass)
{
    // Default filters have no date limit, so even 2107-12-31, the latest DOS date, passes.
    DeleteFilters filters;
    ControlFileHeader header = header_of(EVENT_SEND, TRANSFER_FAX_STANDARD);
    header.event_date = pack_dos_date({ 2107, 12, 31 });
    EXPECT_TRUE(passes_filters(filters, header)) << "no limit: every date passes";

    // A full date needs nothing from today, so an empty one is given. Only days strictly before
    // the limit pass; the limit day itself fails.
    filters.before = limit_date_key("05/01/1992", {});
    struct Case {
        DosDate date;
        bool passes;
    } cases[] = {
        { { 1992, 5, 1 }, false },  { { 1992, 4, 30 }, true }, { { 1992, 5, 2 }, false },
        { { 1991, 12, 31 }, true }, { { 1980, 1, 1 }, true },  { { 1993, 1, 1 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" + std::to_string(c.date.day));
        header.event_date = pack_dos_date(c.date);
        EXPECT_EQ(passes_filters(filters, header), c.passes);
    }
    filters.before = DateKey { 12345, 1, 1 };
    header.event_date = pack_dos_date({ 2107, 12, 31 });
    EXPECT_TRUE(passes_filters(filters, header)) << "a limit beyond four digits lies after every event";
}

TEST(DeleteFilters, StatusKindAndTag)
{
    // Complete means status 0, aborted means positive and error means negative, and any passes
    // even an odd status with type 7. In these cases the fax kind passes types 0, 1 and 7 and
    // refuses 2, the only type the file-transfer kind passes. Status and kind must both pass.
    struct Case {
        StatusFilter status;
        KindFilter kind;
        std::int16_t event_status;
        std::uint8_t transfer_type;
        bool passes;
    } cases[] = {
        { StatusFilter::any, KindFilter::any, -0x0463, 7, true },
        { StatusFilter::complete, KindFilter::any, 0, 1, true },
        { StatusFilter::complete, KindFilter::any, 1, 1, false },
        { StatusFilter::complete, KindFilter::any, -0x0204, 1, false },
        { StatusFilter::aborted, KindFilter::any, 5, 1, true },
        { StatusFilter::aborted, KindFilter::any, 0, 1, false },
        { StatusFilter::error, KindFilter::any, -1, 1, true },
        { StatusFilter::error, KindFilter::any, 0, 1, false },
        { StatusFilter::error, KindFilter::any, 5, 1, false },
        { StatusFilter::any, KindFilter::fax, 0, 0, true },
        { StatusFilter::any, KindFilter::fax, 0, 1, true },
        { StatusFilter::any, KindFilter::fax, 0, 7, true },
        { StatusFilter::any, KindFilter::fax, 0, 2, false },
        { StatusFilter::any, KindFilter::file_transfer, 0, 2, true },
        { StatusFilter::any, KindFilter::file_transfer, 0, 0, false },
        { StatusFilter::complete, KindFilter::file_transfer, 0, 2, true },
        { StatusFilter::complete, KindFilter::file_transfer, 5, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.event_status) + "/" + std::to_string(c.transfer_type));
        DeleteFilters filters;
        filters.status = c.status;
        filters.kind = c.kind;
        ControlFileHeader header = header_of(EVENT_SEND, c.transfer_type);
        header.event_status = c.event_status;
        EXPECT_EQ(passes_filters(filters, header), c.passes);
    }
    // Match text goes through the tag match, which folds letters, so "urgent" is found in the
    // upper-case tag.
    DeleteFilters filters;
    filters.match_text = "urgent";
    ControlFileHeader header = header_of(EVENT_SEND, 1);
    header.tag = "KSSend URGENT";
    EXPECT_TRUE(passes_filters(filters, header));
    header.tag = "KSSend";
    EXPECT_FALSE(passes_filters(filters, header));
}

// Candidate 0 is already on disk, so it is skipped without a move. REPORA passes the check but the
// move answers file_exists, so the walk goes on and REPORB succeeds. tried lists only names handed
// to move.
TEST(ReceiveListing, ANameTakenBetweenCheckAndMoveGivesWayToTheNext)
{
    std::vector<std::string> candidates { "/in/REPORT.TXT", "/in/REPORA.TXT", "/in/REPORB.TXT", "/in/REPORC.TXT" };
    std::set<std::string> on_disk { "/in/REPORT.TXT" };
    std::set<std::string> taken_after_check { "/in/REPORA.TXT" };
    std::vector<std::string> tried;
    auto exists = [&](const std::string& name) { return on_disk.count(name) > 0; };
    auto move = [&](const std::string& name) {
        tried.push_back(name);
        return taken_after_check.count(name) ? CasCode::file_exists : CasCode::none;
    };
    auto candidate = [&](int i) -> std::optional<std::string> {
        if (i >= static_cast<int>(candidates.size()))
            return std::nullopt;
        return candidates[static_cast<std::size_t>(i)];
    };
    MoveAttempt attempt = move_to_free_name(candidate, exists, move);
    EXPECT_EQ(attempt.destination, "/in/REPORB.TXT");
    EXPECT_EQ(attempt.result, CasCode::none);
    EXPECT_EQ(tried, (std::vector<std::string> { "/in/REPORA.TXT", "/in/REPORB.TXT" }));

    // Another failure is the answer; nothing further is tried.
    tried.clear();
    attempt = move_to_free_name(candidate, exists, [&](const std::string& name) {
        tried.push_back(name);
        return CasCode::path_not_found;
    });
    // The destination still names the one candidate tried, even though its move failed.
    EXPECT_EQ(attempt.destination, "/in/REPORA.TXT");
    EXPECT_EQ(attempt.result, CasCode::path_not_found);
    EXPECT_EQ(tried.size(), 1u);

    // Every name taken, before or during the walk: no destination.
    taken_after_check = { "/in/REPORA.TXT", "/in/REPORB.TXT", "/in/REPORC.TXT" };
    attempt = move_to_free_name(candidate, exists, move);
    EXPECT_TRUE(attempt.destination.empty());
}

// Faxes alone take types 0 and 1, and files alone take type 2. Files alone with
// skip_empty_transfers refuse a file count of 0. Faxes and files together also take type 9, which
// neither takes alone.
TEST(ReceiveListing, MoveSelectionByKind)
{
    struct Case {
        MoveSelection selection;
        std::uint8_t transfer_type;
        std::uint16_t file_count;
        bool selected;
    } cases[] = {
        { { false, false, false }, 1, 1, false },  // list mode takes nothing
        { { true, false, false }, 0, 1, true },
        { { true, false, false }, 1, 1, true },
        { { true, false, false }, 2, 1, false },
        { { true, false, false }, 9, 1, false },
        { { false, true, false }, 2, 1, true },
        { { false, true, false }, 2, 0, true },
        { { false, true, true }, 2, 0, false },
        { { false, true, true }, 2, 1, true },
        { { false, true, false }, 1, 1, false },
        { { false, true, false }, 9, 1, false },
        { { true, true, false }, 9, 1, true },
        { { true, true, true }, 2, 0, true },  // -R counts only with -f alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selection.faxes) + std::to_string(c.selection.files)
                     + std::to_string(c.selection.skip_empty_transfers) + " type " + std::to_string(c.transfer_type)
                     + " files " + std::to_string(c.file_count));
        ControlFileHeader header;
        header.transfer_type = c.transfer_type;
        header.file_count = c.file_count;
        EXPECT_EQ(event_selected(c.selection, header), c.selected);
    }
}
