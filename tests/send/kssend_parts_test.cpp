// The parts of KSSEND that need no manager: the argument file, option values,
// the lines of phone and list files, documents, cover text, conversion and the
// bytes of a control file.
#include "argument_file.h"
#include "bytes.h"
#include "cas_errors.h"
#include "conversion.h"
#include "cover.h"
#include "documents.h"
#include "file_lookup.h"
#include "option_values.h"
#include "phone_entries.h"
#include "process.h"
#include "submission.h"
#include "text_file.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs a test body in another current directory and comes back.
class InDirectory {
public:
    // Saves the current directory before changing it, so the destructor can return there. If the
    // change throws, no object exists and nothing is restored.
    explicit InDirectory(const fs::path& directory)
        : m_saved(fs::current_path())
    {
        fs::current_path(directory);
    }
    ~InDirectory() { fs::current_path(m_saved); }

private:
    fs::path m_saved;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Keeps the old value, if there was one, so the destructor can restore it or unset a variable
    // that did not exist. The name pointer is stored, not copied, so it must outlive the object;
    // the tests pass string literals.
    ScopedEnv(const char* name, const std::string& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Reads pieces of at most length bytes until read_piece returns no value.
std::vector<std::string> pieces_of(const fs::path& path, std::size_t length)
{
    TextFile file(path.string());
    std::vector<std::string> pieces;
    while (auto piece = file.read_piece(length))
        pieces.push_back(*piece);
    return pieces;
}

} // namespace

TEST(TextFile, ReadsPiecesOfTheGivenLengthWithLineEndsOfBothKinds)
{
    TempDir dir;
    write_file(dir / "t", "ab\r\ncd\nefghij\rk\nlast");
    // A piece ends after a line end or after 4 bytes. CRLF comes back as "\n", while a lone "\r"
    // stays an ordinary byte, so "efghij\rk\n" splits as "efgh", "ij\rk", "\n".
    EXPECT_EQ(pieces_of(dir / "t", 4), (std::vector<std::string> { "ab\n", "cd\n", "efgh", "ij\rk", "\n", "last" }));
}

TEST(TextFile, TextEndsAtANulByte)
{
    TempDir dir;
    write_file(dir / "t", std::string("ab\0cd\nx\n", 8));
    // The NUL cuts its line short: "cd" after it is dropped up to the line end, and reading
    // resumes with "x\n".
    EXPECT_EQ(pieces_of(dir / "t", 100), (std::vector<std::string> { "ab", "x\n" }));
}

TEST(TextFile, EmptyAndMissingFilesGiveNoPiece)
{
    TempDir dir;
    write_file(dir / "empty", "");
    EXPECT_TRUE(pieces_of(dir / "empty", 10).empty());
    // An empty file opens but yields no piece; a missing one simply reports that it is not open.
    EXPECT_FALSE(TextFile((dir / "missing").string()).is_open());
}

TEST(ArgumentFile, QuotesKeepBlanksInsideOneWord)
{
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> words;
    };
    // Words split on spaces only, so a tab stays inside a word. A closing quote ends a word even
    // with text right after it, and an empty quoted pair gives no word. Blank lines give nothing,
    // and quoted runs of spaces are kept as written.
    const Case cases[] = {
        { { "a.pcx 5551212", "-a \"John Smith\" -q" }, { "a.pcx", "5551212", "-a", "John Smith", "-q" } },
        { { "\"a b\"c" }, { "a b", "c" } },
        { { "x\ty  z" }, { "x\ty", "z" } },
        { { "-a \"\"" }, { "-a" } },
        { { "", "   " }, {} },
        { { "-z \"conv $I  $O\"" }, { "-z", "conv $I  $O" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        ArgumentWords result = gather_argument_words(c.lines);
        EXPECT_EQ(result.error, ArgumentFileError::none);
        EXPECT_EQ(result.words, c.words);
    }
}

TEST(ArgumentFile, UnpairedQuoteAndOverlongTextAreRefused)
{
    // A quote without its partner fails the whole gathering.
    EXPECT_EQ(gather_argument_words({ "-a \"a\" \"b" }).error, ArgumentFileError::missing_quote);
    // Each line counts with the blank before it: 999 + 1 + 0 fits, 1000 + 1 + 0 does not.
    EXPECT_EQ(gather_argument_words({ std::string(999, 'x'), "" }).error, ArgumentFileError::none);
    // The first line has no blank before it, so a single line of exactly 1000 fits.
    EXPECT_EQ(gather_argument_words({ std::string(1000, 'x') }).error, ArgumentFileError::none);
    EXPECT_EQ(gather_argument_words({ std::string(1000, 'x'), "" }).error, ArgumentFileError::too_long);
    // 500 + 1 + 500 = 1001 is over the same limit.
    EXPECT_EQ(gather_argument_words({ std::string(500, 'x'), std::string(500, 'y') }).error,
              ArgumentFileError::too_long);
}

TEST(OptionValues, Dates)
{
    // Missing or zero parts are taken from today. "5" keeps today's day and year, "0/0/0" and
    // "x/y" give today itself, and trailing letters after a number are ignored.
    const DosDate today { 2026, 12, 12 };
    struct Case {
        const char* value;
        std::optional<DosDate> date;
    };
    // Refused: days past a month's end (including 29 February outside leap years), two-digit
    // years, years just outside the accepted range, month 13, a 31st in a 30-day month taking
    // today's year, and a number too big to read.
    const Case cases[] = {
        { "12/24/1992", DosDate { 1992, 12, 24 } },
        { "5/1/1990", DosDate { 1990, 5, 1 } },
        { "2-29-2000", DosDate { 2000, 2, 29 } },
        { "1/1/1980", DosDate { 1980, 1, 1 } },
        { "12/31/2099", DosDate { 2099, 12, 31 } },
        { "5", DosDate { 2026, 5, 12 } },
        { "5/", DosDate { 2026, 5, 12 } },
        { "0/0/0", DosDate { 2026, 12, 12 } },
        { "x/y", DosDate { 2026, 12, 12 } },
        { "3/7x/2001z", DosDate { 2001, 3, 7 } },
        { "2/30/1992", std::nullopt },
        { "5/1/92", std::nullopt },
        { "2/29/1900", std::nullopt },
        { "2/29/2001", std::nullopt },
        { "1/1/1979", std::nullopt },
        { "1/1/2100", std::nullopt },
        { "13/1/2000", std::nullopt },
        { "6/31", std::nullopt },
        { "99999999999999/1/2000", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto packed = parse_date_value(c.value, today);
        ASSERT_EQ(packed.has_value(), c.date.has_value());
        if (packed) {
            DosDate date = unpack_dos_date(*packed);
            EXPECT_EQ(date.year, c.date->year);
            EXPECT_EQ(date.month, c.date->month);
            EXPECT_EQ(date.day, c.date->day);
        }
    }
}

TEST(OptionValues, Times)
{
    struct Case {
        const char* value;
        std::optional<std::uint16_t> packed;
    };
    // Times pack as hour * 2048 + minute * 32, so "23:59" is 47104 + 1888 = 48992, and a missing
    // hour counts as 0 (":30" is 960). Unlike dates, trailing text, a leading blank, a sign, a
    // third field as in "14:30:99" and out-of-range fields are all refused.
    const Case cases[] = {
        { "9", 9 * 2048 },
        { ":30", 30 * 32 },
        { "23:59", 23 * 2048 + 59 * 32 },
        { "0:0", 0 },
        { "14:30:99", std::nullopt },
        { "24:00", std::nullopt },
        { "12:60", std::nullopt },
        { "9:5x", std::nullopt },
        { " 9", std::nullopt },
        { "-1", std::nullopt },
        { "99999999999999999999:00", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parse_time_value(c.value), c.packed);
    }
}

TEST(OptionValues, PageLengthVerboseAndDeleteFlag)
{
    PageLength legal { 14, 0 };
    // A plain number sets the inches and keeps the eighths it was given: legal's 0 here, and later
    // the 4 from "10+4".
    PageLength after = apply_length_value("10", legal);
    EXPECT_EQ(after.inches, 10);
    EXPECT_EQ(after.eighths, 0);
    after = apply_length_value("10+4", {});
    EXPECT_EQ(after.inches, 10);
    EXPECT_EQ(after.eighths, 4);
    after = apply_length_value("11", after);  // eighths stay as they were
    EXPECT_EQ(after.inches, 11);
    EXPECT_EQ(after.eighths, 4);

    // Empty gives 1, digits 1 to 3 give one more than themselves, and any other digit falls back
    // to 1.
    EXPECT_EQ(verbose_level(""), 1);
    EXPECT_EQ(verbose_level("1"), 2);
    EXPECT_EQ(verbose_level("2"), 3);
    EXPECT_EQ(verbose_level("3"), 4);
    EXPECT_EQ(verbose_level("7"), 1);

    // Only "a" in either case gives 2; empty or any other letter gives 1.
    EXPECT_EQ(delete_files_flag(""), 1);
    EXPECT_EQ(delete_files_flag("a"), 2);
    EXPECT_EQ(delete_files_flag("A"), 2);
    EXPECT_EQ(delete_files_flag("b"), 1);
}

TEST(OptionValues, MinuteLaterStaysInTheMinuteField)
{
    // The minute field lies between * 32 and * 2048, so it holds 64 values. minute_later adds to
    // it without carrying into the hour: 59 becomes 60, and 63 wraps to 0 while the hour stays 23.
    auto later = unpack_dos_time(minute_later(pack_dos_time({ 10, 59, 0 })));
    EXPECT_EQ(later.hour, 10);
    EXPECT_EQ(later.minute, 60);
    later = unpack_dos_time(minute_later(pack_dos_time({ 23, 63, 0 })));
    EXPECT_EQ(later.hour, 23);
    EXPECT_EQ(later.minute, 0);
}

TEST(PhoneEntries, CommentsAndFields)
{
    struct Case {
        const char* line;
        std::optional<std::vector<std::string>> fields;
    };
    // Fields split at "|" and are trimmed, and a comment starts at the last ";" (so "x;y;z" keeps
    // "x;y"). A line holding only blanks or a comment gives no text, and "555||" gives two empty
    // fields.
    const Case cases[] = {
        { "555-1234|Jones|14:30|12/24/1992\n", std::vector<std::string> { "555-1234", "Jones", "14:30", "12/24/1992" } },
        { "  a.txt | 555-1212 |Smith ; note\n", std::vector<std::string> { "a.txt", "555-1212", "Smith" } },
        { "   ; all comment | 555\n", std::nullopt },
        { "x;y;z", std::vector<std::string> { "x;y" } },
        { "; ", std::nullopt },
        { "   \t\r\n", std::nullopt },
        { ";\n", std::nullopt },
        { "555||", std::vector<std::string> { "555", "", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto text = without_comment(c.line);
        ASSERT_EQ(text.has_value(), c.fields.has_value());
        if (text) {
            EXPECT_EQ(split_fields(*text), *c.fields);
        }
    }
    // field gives no value for an empty field or for an index past the end.
    std::vector<std::string> fields { "555", "" };
    EXPECT_EQ(field(fields, 0), "555");
    EXPECT_FALSE(field(fields, 1));
    EXPECT_FALSE(field(fields, 2));
}

TEST(PhoneEntries, AbbreviationMatchesTheStartOfTheKeyWithoutCase)
{
    // The abbreviation must be a prefix of the key, ignoring case. The empty abbreviation matches
    // any key, and no non-empty abbreviation matches an empty key.
    EXPECT_TRUE(abbreviation_matches("SMITH", "sm"));
    EXPECT_TRUE(abbreviation_matches("SM", "sm"));
    EXPECT_FALSE(abbreviation_matches("SM", "smx"));
    EXPECT_FALSE(abbreviation_matches("", "s"));
    EXPECT_TRUE(abbreviation_matches("anything", ""));
}

TEST(Documents, FileTypesByExtension)
{
    struct Case {
        const char* path;
        std::uint8_t type;
    };
    // Only the final extension of the last path part counts, in any case: pcx 1, dcx 2, pcl 16, fx
    // 17. Any other extension, none at all, or a bare trailing dot gives 0.
    const Case cases[] = {
        { "/a/REPORT.PCX", 1 }, { "/a/b.dcx", 2 }, { "/a/b.Pcl", 16 }, { "/a/REPORT.Fx", 17 },
        { "/a/b.txt", 0 },      { "/a/README", 0 }, { "/a.pcx/b", 0 },  { "/a/b.pcx.txt", 0 },
        { "/a/b.", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_type_for(c.path), c.type);
    }
}

TEST(Documents, WildcardsAreStarAndQuestionMarkOnly)
{
    // Matching ignores case and must cover the whole name; "[" and "\" are plain characters.
    EXPECT_TRUE(wildcard_matches("*.DCX", "page.dcx"));
    EXPECT_TRUE(wildcard_matches("p?ge.*", "PAGE.pcx"));
    EXPECT_FALSE(wildcard_matches("*.dcx", "page.dcx.bak"));
    EXPECT_TRUE(wildcard_matches("[a]*", "[a]b"));
    EXPECT_FALSE(wildcard_matches("[a]*", "ab"));
    EXPECT_TRUE(wildcard_matches("a\\*", "a\\b"));
}

TEST(Documents, PatternsListNormalFilesInDirectoryOrder)
{
    TempDir dir;
    for (const char* name : { "one.dcx", "TWO.DCX", "three.Dcx", ".hidden.dcx", "other.pcx" })
        write_file(dir / name, "x");
    fs::create_directory(dir / "sub.dcx");
    fs::create_symlink(dir / "one.dcx", dir / "link.dcx");

    // The expected order comes from readdir itself. The hidden file, the directory and the other
    // extension are left out, while the symbolic link to a file is listed.
    std::vector<std::string> expected;
    DIR* listing = ::opendir(dir.path().c_str());
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "one.dcx" || name == "TWO.DCX" || name == "three.Dcx" || name == "link.dcx")
            expected.push_back(dir.path().string() + "/" + name);
    }
    ::closedir(listing);

    std::vector<std::string> documents;
    EXPECT_EQ(add_document(documents, dir.path().string() + "/*.DCX").error, DocumentError::none);
    EXPECT_EQ(documents, expected);

    documents.clear();
    // A pattern matching nothing and one in a missing directory both add nothing; their errors are
    // not checked here.
    add_document(documents, dir.path().string() + "/*.none");
    EXPECT_TRUE(documents.empty());
    add_document(documents, dir.path().string() + "/missing/*.pcx");
    EXPECT_TRUE(documents.empty());
}

TEST(Documents, FoundNamesAreNeverReadAsPatternsOrNameFiles)
{
    TempDir dir;
    InDirectory here(dir.path());
    write_file(dir / "@list.pcx", "x");
    write_file(dir / "a*b.pcx", "x");
    write_file(dir / "aXb.pcx", "x");
    std::string base = fs::current_path().string() + "/";
    // A pattern first: "@*.pcx" matches names that begin with "@".
    std::vector<std::string> documents;
    ASSERT_EQ(add_document(documents, "@*.pcx").error, DocumentError::none);
    EXPECT_EQ(documents, (std::vector<std::string> { base + "@list.pcx" }));
    documents.clear();
    // Names found by a pattern go in as they are: "a*b.pcx" and "@list.pcx" are neither expanded
    // again nor opened as name files.
    ASSERT_EQ(add_document(documents, "*.pcx").error, DocumentError::none);
    std::sort(documents.begin(), documents.end());
    EXPECT_EQ(documents, (std::vector<std::string> { base + "@list.pcx", base + "a*b.pcx", base + "aXb.pcx" }));
}

TEST(Documents, PlainNamesBecomeFullPathsWhetherOrNotTheyExist)
{
    TempDir dir;
    fs::create_directory(dir / "sub");
    InDirectory here(dir.path());
    std::string base = fs::current_path().string();
    std::vector<std::string> documents;
    add_document(documents, "a.pcx");
    add_document(documents, "./sub/../b.txt");
    add_document(documents, "/x/./y/../z.dcx");
    // Plain names are made absolute against the current directory, and "." and ".." are folded
    // away lexically; none of these files exists.
    EXPECT_EQ(documents, (std::vector<std::string> { base + "/a.pcx", base + "/b.txt", "/x/z.dcx" }));

    documents.clear();
    // "/" plus 125 bytes, 126 in all, is the longest path accepted. One more byte fails and adds
    // nothing to the list.
    EXPECT_EQ(add_document(documents, "/" + std::string(125, 'a')).error, DocumentError::none);
    EXPECT_EQ(add_document(documents, "/" + std::string(126, 'a')).error, DocumentError::path_too_long);
    EXPECT_EQ(documents.size(), 1u);
}

TEST(Documents, FilesOfNamesNestAndNeverLoop)
{
    TempDir dir;
    InDirectory here(dir.path());
    std::string base = fs::current_path().string();
    write_file(dir / "p1.pcx", "x");
    write_file(dir / "p2.pcx", "x");
    // The name file's lines are trimmed and blank ones skipped. Its pattern adds both pcx files
    // and @more nests, while @names, met again inside itself and inside more, is not read twice,
    // giving five documents.
    write_file(dir / "names", "  first.txt  \r\n\r\n*.pcx\n@more\n@names\nlast.dcx");
    write_file(dir / "more", "inner.fx\n@names\n");
    std::vector<std::string> documents;
    ASSERT_EQ(add_document(documents, "@names").error, DocumentError::none);
    ASSERT_EQ(documents.size(), 5u);
    EXPECT_EQ(documents[0], base + "/first.txt");
    // The two pattern matches come in directory order, so they are sorted before comparing.
    std::vector<std::string> patterns { documents[1], documents[2] };
    std::sort(patterns.begin(), patterns.end());
    EXPECT_EQ(patterns, (std::vector<std::string> { base + "/p1.pcx", base + "/p2.pcx" }));
    EXPECT_EQ(documents[3], base + "/inner.fx");
    EXPECT_EQ(documents[4], base + "/last.dcx");

    // A missing name file fails with open_failed and reports its name without the "@".
    DocumentResult missing = add_document(documents, "@nothing");
    EXPECT_EQ(missing.error, DocumentError::open_failed);
    EXPECT_EQ(missing.name, "nothing");
}

TEST(Documents, RecordCarriesTypeWidthAndPageLength)
{
    // Byte 0 is the type, 1 for .PCX. The option's true, 11 and 2 land at bytes 1, 96 and 95, and
    // the path starts at byte 15; every other byte stays zero.
    FileTransferRecord record = document_record("/d/a.PCX", { true, 11, 2 });
    RecordBytes bytes = encode_record(record);
    RecordBytes expected {};
    expected[0] = 1;
    expected[1] = 1;
    std::string path = "/d/a.PCX";
    std::copy(path.begin(), path.end(), expected.begin() + 15);
    expected[95] = 2;
    expected[96] = 11;
    EXPECT_EQ(bytes, expected);
}

TEST(Cover, ThirtySixLinesAtMost)
{
    TempDir dir;
    std::string lines36, lines40;
    // Forty CRLF lines are written; only 36 are kept, truncated is set for the longer file, and
    // CRLF becomes "\n" in the stored bytes.
    for (int i = 1; i <= 40; ++i) {
        std::string line = "line " + std::to_string(i) + "\r\n";
        if (i <= 36)
            lines36 += line;
        lines40 += line;
    }
    write_file(dir / "c36", lines36);
    write_file(dir / "c40", lines40);
    auto c36 = read_cover_text((dir / "c36").string());
    auto c40 = read_cover_text((dir / "c40").string());
    ASSERT_TRUE(c36 && c40);
    EXPECT_FALSE(c36->truncated);
    EXPECT_TRUE(c40->truncated);
    EXPECT_EQ(c36->lines.size(), 36u);
    EXPECT_EQ(c40->lines.size(), 36u);
    std::string expected;
    for (int i = 1; i <= 36; ++i)
        expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(cover_text_bytes(*c36), expected);
    EXPECT_EQ(cover_text_bytes(*c40), expected);
}

TEST(Cover, LongLinesAreReadInPiecesAndEmptyFilesGiveNoText)
{
    TempDir dir;
    std::string long_line(140, 'x');
    write_file(dir / "long", long_line + "\nend");
    auto cover = read_cover_text((dir / "long").string());
    ASSERT_TRUE(cover);
    // A piece of cover text holds at most 131 bytes, so a 140-byte line splits into 131 and 9 plus
    // its line end. An empty file gives a cover with no lines; a missing file gives none.
    EXPECT_EQ(cover->lines, (std::vector<std::string> { std::string(131, 'x'), std::string(9, 'x') + "\n", "end" }));
    write_file(dir / "empty", "");
    auto empty = read_cover_text((dir / "empty").string());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->lines.empty());
    EXPECT_FALSE(read_cover_text((dir / "missing").string()));
}

TEST(Cover, NoneInAnyCaseMeansNoLogo)
{
    // "NONE" in any case, alone or with an extension, means no logo; the shorter "non" does not.
    EXPECT_TRUE(names_no_logo("NONE"));
    EXPECT_TRUE(names_no_logo("none.pcx"));
    EXPECT_TRUE(names_no_logo("NoNe"));
    EXPECT_FALSE(names_no_logo("non"));
    EXPECT_FALSE(names_no_logo("logo.pcx"));
}

TEST(ControlFile, HeaderCoverTextAndRecordsInPlace)
{
    ControlFileHeader header;
    header.event_type = EVENT_SEND;
    header.transfer_type = TRANSFER_FAX_STANDARD;
    header.phone_number = "5551212";
    header.record_offset = 999;  // recomputed from the cover text
    CoverText cover { { "Hello\n", "World\n" }, false };
    std::vector<FileTransferRecord> records { document_record("/d/a.pcx", {}), document_record("/d/b.txt", {}) };

    auto bytes = control_file_bytes(header, cover, records);
    // A 383-byte header, 12 bytes of cover text and two 128-byte records make 651 bytes. The
    // record offset at byte 10 is 383 + 12 = 395, the record count at byte 8 is 2, and byte 137
    // flags the cover text.
    ASSERT_EQ(bytes.size(), 383u + 12u + 256u);
    EXPECT_EQ(get_u16(bytes, 8), 2);
    EXPECT_EQ(get_u16(bytes, 10), 395);
    EXPECT_EQ(bytes[137], 1);
    EXPECT_EQ(std::string(bytes.begin() + 383, bytes.begin() + 395), "Hello\nWorld\n");
    // Each record's first byte is its file type (1 for .pcx, 0 for .txt), and its path begins 15
    // bytes in.
    EXPECT_EQ(bytes[395], 1);
    EXPECT_EQ(get_text(bytes, 395 + 15, 80), "/d/a.pcx");
    EXPECT_EQ(bytes[395 + 128], 0);
    EXPECT_EQ(get_text(bytes, 395 + 128 + 15, 80), "/d/b.txt");

    // Without a cover the records start right after the header at 383 and the flag is 0. An empty
    // CoverText still sets the flag, though it adds no bytes.
    auto plain = control_file_bytes(header, std::nullopt, {});
    ASSERT_EQ(plain.size(), 383u);
    EXPECT_EQ(get_u16(plain, 8), 0);
    EXPECT_EQ(get_u16(plain, 10), 383);
    EXPECT_EQ(plain[137], 0);

    auto empty_cover = control_file_bytes(header, CoverText {}, {});
    EXPECT_EQ(get_u16(empty_cover, 10), 383);
    EXPECT_EQ(empty_cover[137], 1);
}

TEST(ControlFile, TemporaryNamesFromTheTimeOfDay)
{
    // The argument is hundredths of a second since midnight, printed as HHMMSSCC. 10 h 5 min 9.07
    // s gives 10050907, and the last hundredth of the day gives 23595999.
    EXPECT_EQ(temporary_file_name("/cas/", ((10 * 60 + 5) * 60 + 9) * 100 + 7), "/cas/10050907.FCF");
    EXPECT_EQ(temporary_file_name("/cas/", 0), "/cas/00000000.FCF");
    EXPECT_EQ(temporary_file_name("/cas/", 24 * 360000 - 1), "/cas/23595999.FCF");
}

TEST(Reports, FourFormats)
{
    // Format 1 is a sentence ending in OK or in the error text; format 2 is comma separated, and
    // format 3 quotes the phone number and the name.
    EXPECT_EQ(report_line(1, CasResult::success(7), "5551212", "Smith"), "KSSend: Submit to Smith @ 5551212. OK\n");
    EXPECT_EQ(report_line(1, CasResult::failure(CasCode::bad_control_file), "5551212", "Smith"),
              "KSSend: Submit to Smith @ 5551212. " + cas_error_text(0x0208) + "\n");
    EXPECT_EQ(report_line(2, CasResult::success(7), "5551212", "Smith"), "7,5551212,Smith\n");
    EXPECT_EQ(report_line(3, CasResult::success(7), "5551212", "Smith"), "7,\"5551212\",\"Smith\"\n");
    // Format 4 has fixed columns: the handle in 5 zero-padded digits, the phone number padded to
    // 46 and the name to 31. A failure puts its negated code into the handle's five columns, and a
    // longer phone number is cut to 46.
    EXPECT_EQ(report_line(4, CasResult::success(7), "5551212", "Smith"),
              "00007" + std::string("5551212") + std::string(39, ' ') + "Smith" + std::string(26, ' ') + "\n");
    std::string long_phone(50, '9');
    EXPECT_EQ(report_line(4, CasResult::failure(CasCode::bad_control_file), long_phone, "A"), "-0520" + long_phone.substr(0, 46) + "A" + std::string(30, ' ') + "\n");
}

TEST(Conversion, TemplateWordsTakeThePathsWhole)
{
    EXPECT_EQ(template_arguments("conv  -o $O\t$I", "/d/my file;rm x.txt", "/cas/o.dcx"),
              (std::vector<std::string> { "conv", "-o", "/cas/o.dcx", "/d/my file;rm x.txt" }));
    EXPECT_EQ(template_arguments("conv --in=$I $O.pcx", "/d/$O", "/cas/o"),
              (std::vector<std::string> { "conv", "--in=/d/$O", "/cas/o.pcx" }));
    // The output extension is the text after "$O."; none, or an empty one, falls back to dcx.
    EXPECT_EQ(template_output_extension("conv $I $O"), "dcx");
    EXPECT_EQ(template_output_extension("conv $I $O.pcx"), "pcx");
    EXPECT_EQ(template_output_extension("conv $I $O."), "dcx");
}

TEST(Conversion, SuccessIsExitZeroAndAnOutputFile)
{
    TempDir dir;
    std::string cas = dir.path().string() + "/";
    std::string input = (dir / "in put;touch hacked.txt").string();
    write_file(input, "page");

    // The input name holds a blank and a semicolon; since no shell runs, hacked.txt is never
    // created.
    auto copied = convert_with_template("cp $I $O", input, cas);
    ASSERT_TRUE(copied);
    EXPECT_EQ(fs::path(*copied).extension(), ".dcx");
    EXPECT_EQ(read_file(*copied), "page");
    EXPECT_FALSE(fs::exists(dir / "hacked.txt"));

    auto pcx = convert_with_template("cp $I $O.pcx", input, cas);
    ASSERT_TRUE(pcx);
    EXPECT_EQ(fs::path(*pcx).extension(), ".pcx");
    // Each conversion gets a fresh output name, so the two results differ.
    EXPECT_NE(*pcx, *copied);

    // Exit status 0 without an output file, and an output file with a failure.
    EXPECT_FALSE(convert_with_template("true $I $O", input, cas));
    write_file(dir / "half.sh", "#!/bin/sh\necho partial > \"$2\"\nexit 3\n");
    ::chmod((dir / "half.sh").c_str(), 0755);
    // The count is taken after half.sh exists, so an unchanged count afterwards shows the partial
    // output was removed.
    std::size_t before = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
    EXPECT_FALSE(convert_with_template((dir / "half.sh").string() + " $I $O", input, cas));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), static_cast<long>(before));
    EXPECT_FALSE(convert_with_template("no-such-program-here $I $O", input, cas));
    EXPECT_FALSE(convert_with_template("   ", input, cas));

    // Fails while the program is absent; once a copying script is there, the result is typed as
    // DCX.
    EXPECT_FALSE(convert_to_dcx((dir / "cnvdcx").string(), input, cas));
    write_file(dir / "cnvdcx", "#!/bin/sh\ncp \"$1\" \"$2\"\n");
    ::chmod((dir / "cnvdcx").c_str(), 0755);
    auto dcx = convert_to_dcx((dir / "cnvdcx").string(), input, cas);
    ASSERT_TRUE(dcx);
    EXPECT_EQ(file_type_for(*dcx), FILE_TYPE_DCX);
}

TEST(FileLookup, CurrentDirectoryThenKestroThenPath)
{
    TempDir dir;
    for (const char* sub : { "cwd", "k1", "k2", "p1" })
        fs::create_directory(dir / sub);
    write_file(dir / "k2" / "book", "k2");
    write_file(dir / "p1" / "book", "p1");
    write_file(dir / "p1" / "logo", "p1");
    write_file(dir / "cwd" / "logo", "cwd");
    fs::create_directory(dir / "k1" / "logo");  // a directory is no file
    InDirectory here(dir / "cwd");
    std::string base = fs::current_path().parent_path().string();
    ScopedEnv kestro("KESTRO", base + "/k1;" + base + "/k2");
    ScopedEnv path("PATH", "::" + base + "/p1:/usr/bin:/bin");
    // Lookup tries the current directory, then the KESTRO entries split at ";" in order, then
    // PATH. "book" is found in k2 because k1 lacks it, "logo" in cwd though p1 also has one, and
    // the logo directory in k1 is skipped.
    EXPECT_EQ(find_file("book"), base + "/k2/book");
    EXPECT_EQ(find_file("logo"), base + "/cwd/logo");
    EXPECT_EQ(find_file("nothing"), "");
    // A name with a directory part comes back unchanged even though no such file exists, while a
    // plain name that is not found gives an empty string.
    EXPECT_EQ(find_file("../p1/nothing"), "../p1/nothing");
    // Entries split at ":" or ";", and empty ones are dropped.
    EXPECT_EQ(search_path_entries("a:b;c::"), (std::vector<std::string> { "a", "b", "c" }));
}
