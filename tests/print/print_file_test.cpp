// KSPRINT on named files, end to end: netpbm pages in PCX and DCX files,
// printed to files and read back dot by dot; page ranges, info mode, options,
// output targets and damaged input.
#include "fax_fixtures.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace fixtures;

namespace {

// Printer line width in dots. It is passed both to read_pcl and to widened, which pads expected
// bitmaps to this width.
constexpr int PRINTER_DOTS = 2400;
// Bytes that every printed page's setup begins with. Tests append the paper code they expect after
// it.
const std::string PAGE_START = "\033E\033&l0o0E\033&a1G\033*t300R";

// The program echoes input file names in upper case, so expected output is built by upper-casing
// the path.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Pages shared by the suite are built once; each test gets its own empty working directory.
class PrintFile : public testing::Test {
protected:
    // Builds four netpbm pages in this order: noise of 101 rows, text padded to 1728 by 60, 7
    // black rows, and a 640-dot page of 20 rows. fax.dcx holds all four in the same order. Tests
    // index pages by position: 1 is text and 2 is black.
    static void SetUpTestSuite()
    {
        directory = new TempDir;
        const fs::path& d = directory->path();
        pages = new std::vector<Page>;
        pages->push_back(make_page(d, "noise", "pbmnoise -randomseed=3 1728 101"));
        pages->push_back(make_page(d, "text", "pbmtext -builtin fixed 'KESTRO FAX 5551212' | pnmpad -white -width 1728 -height 60"));
        pages->push_back(make_page(d, "black", "pbmmake -black 1728 7"));
        pages->push_back(make_page(d, "narrow", "pbmnoise -randomseed=4 640 20"));
        std::vector<std::string> pcx;
        for (const Page& page : *pages)
            pcx.push_back(page.pcx);
        write_file(d / "fax.dcx", make_dcx(pcx));
    }
    static void TearDownTestSuite()
    {
        delete pages;
        delete directory;
    }

    // Heap-held because they outlive single tests; they are created in SetUpTestSuite and deleted
    // in TearDownTestSuite.
    static inline TempDir* directory = nullptr;
    static inline std::vector<Page>* pages = nullptr;
    TempDir work;

    // Words that begin with "/" are options, so files are named relative to
    // the working directory.
    std::string relative(const fs::path& path) const { return fs::relative(path, work.path()).string(); }

    // Runs the program with the test's work directory as current directory, so relative names
    // resolve there.
    RunResult ksprint(const std::vector<std::string>& args) const
    {
        RunOptions options;
        options.cwd = work.path();
        return run("ksprint", args, options);
    }
};

} // namespace

// Prints the four pages twice, scaled by default and unscaled with -n. Every page must read back
// as its source bitmap, stretched when scaled, padded to printer width.
TEST_F(PrintFile, DcxPrintsBackToItsPixelsScaledAndUnscaled)
{
    fs::path fax = directory->path() / "fax.dcx";
    for (bool scale : { true, false }) {
        SCOPED_TRACE(scale ? "scaled" : "unscaled");
        fs::path out = work / "out.pcl";
        std::vector<std::string> args { relative(fax), "-q", "-o", "out.pcl" };
        if (!scale)
            args.push_back("-n");
        RunResult result = ksprint(args);
        ASSERT_EQ(result.code, 0) << result.out << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find("\nPrinting " + upper(fax.string()) + ". Press ESC to cancel\n"), std::string::npos);
        // The progress percentage is redrawn in place, with four backspaces after each value.
        EXPECT_NE(result.out.find("  Page 1 of 4. (0.5 inches)   0%\b\b\b\b  1%\b\b\b\b  2%\b\b\b\b"), std::string::npos);
        EXPECT_NE(result.out.find("  Page 2 of 4. (0.3 inches) "), std::string::npos);
        EXPECT_NE(result.out.find(" seconds)\n  Page 4 of 4"), std::string::npos);
        const std::string total = "\nTotal print time =  0:00:";
        std::size_t total_at = result.out.rfind(total);
        ASSERT_NE(total_at, std::string::npos);
        // The output ends exactly two characters after the total-time text, that is, the seconds.
        EXPECT_EQ(result.out.size(), total_at + total.size() + 2);

        auto printed = read_pcl(read_file(out), PRINTER_DOTS);
        ASSERT_EQ(printed.size(), pages->size());
        for (std::size_t i = 0; i < printed.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            const Bitmap& source = (*pages)[i].image;
            Bitmap expected = widened(scale ? stretched(source) : source, PRINTER_DOTS);
            // Every page gets the same setup with the default paper code, ends with a reset and
            // has no sheet eject inside it.
            EXPECT_EQ(printed[i].setup, PAGE_START + "\033&l2a0E");
            EXPECT_TRUE(printed[i].closing_reset);
            EXPECT_EQ(printed[i].ejects, 0);
            ASSERT_EQ(printed[i].dots.height, expected.height);
            EXPECT_TRUE(printed[i].dots == expected);
        }
    }
}

// Without -q the banner goes to standard error, while with -q, as in the first test, standard
// error stays empty.
TEST_F(PrintFile, PcxFileIsOnePage)
{
    fs::path pcx = directory->path() / "text.pcx";
    RunResult result = ksprint({ relative(pcx), "-o", "page.pcl", "-n" });
    ASSERT_EQ(result.code, 0) << result.out;
    EXPECT_EQ(result.err, "\nKSPrint.exe - Kestro v5.2\n\n");
    auto printed = read_pcl(read_file(work / "page.pcl"), PRINTER_DOTS);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].dots == widened((*pages)[1].image, PRINTER_DOTS));
}

// -f and -l pick the first and last page, either as separate words or attached. -l 0 and an -l
// past the end both run to the last page. A start past the end, or after the last page asked for,
// prints nothing.
TEST_F(PrintFile, PageRanges)
{
    // Pages told apart by their heights.
    std::vector<std::string> pcx;
    for (int height : { 10, 20, 30, 40 })
        pcx.push_back(make_page(work.path(), "h" + std::to_string(height),
                                "pbmnoise -randomseed=" + std::to_string(height) + " 1728 " + std::to_string(height))
                          .pcx);
    write_file(work / "four.dcx", make_dcx(pcx));
    write_file(work / "two.dcx", make_dcx({ pcx[3], pcx[0] }));

    struct Case {
        std::vector<std::string> args;
        std::vector<int> heights;
    };
    const Case cases[] = {
        { { "four.dcx", "-f", "2", "-l", "3" }, { 20, 30 } },
        { { "four.dcx", "-f2", "-l3" }, { 20, 30 } },
        { { "four.dcx", "-f", "3" }, { 30, 40 } },
        { { "four.dcx", "-l", "0" }, { 10, 20, 30, 40 } },
        { { "four.dcx", "-l", "9" }, { 10, 20, 30, 40 } },
        { { "four.dcx", "-f", "9" }, {} },
        { { "four.dcx", "-f", "3", "-l", "2" }, {} },
        // Two files: each printed whole, the output holding only the second.
        { { "four.dcx", "two.dcx", "-f", "2", "-l", "2" }, { 40, 10 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), { "-n", "-o", "out.pcl" });
        RunResult result = ksprint(args);
        ASSERT_EQ(result.code, 0) << result.out;
        std::vector<int> heights;
        // A case that prints nothing leaves no out.pcl; reading it as empty yields no pages.
        std::string pcl = fs::exists(work / "out.pcl") ? read_file(work / "out.pcl") : "";
        for (const auto& page : read_pcl(pcl, PRINTER_DOTS))
            heights.push_back(page.dots.height);
        EXPECT_EQ(heights, c.heights);
        // In the two-file case args[1] is the second file, the one printed last; otherwise the
        // only file is args[0].
        std::string last_file = c.args[c.args[1].ends_with(".dcx") ? 1 : 0];
        EXPECT_NE(result.out.find("Printing " + upper((work / last_file).string())), std::string::npos);
        // Removed so that the next case cannot read this case's output.
        fs::remove(work / "out.pcl");
    }
}

// -i lists each page with its height and never opens the output, so the existing file keeps its
// contents.
TEST_F(PrintFile, InfoModeListsPagesAndLeavesTheOutputAlone)
{
    write_file(work / "out.pcl", "keep");
    fs::path fax = directory->path() / "fax.dcx";
    RunResult result = ksprint({ fax.string(), "-i", "-o", "out.pcl" });
    ASSERT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "\nFile: " + upper(fax.string()) + "\n"
                              "  Page 1 of 4. (0.5 inches) \n"
                              "  Page 2 of 4. (0.3 inches) \n"
                              "  Page 3 of 4. (0.0 inches) \n"
                              "  Page 4 of 4. (0.1 inches) \n");
    EXPECT_EQ(read_file(work / "out.pcl"), "keep");
}

// A 2300-row white page is too tall for one sheet of the default paper, which takes one eject
// inside it, while the a and la paper codes fit it with none. D puts a duplex code before the
// paper code.
TEST_F(PrintFile, PaperSizesDuplexAndSheetEjects)
{
    write_file(work / "tall.pcx", make_page(work.path(), "tall", "pbmmake -white 1728 2300").pcx);
    struct Case {
        std::vector<std::string> options;
        std::string paper;
        int ejects;
    };
    const Case cases[] = {
        { { "-n" }, "\033&l2a0E", 1 },
        { { "-n", "-p", "a" }, "\033&l26a0E", 0 },
        { { "-n", "-p", "la" }, "\033&l3a0E", 0 },
        { { "-n", "-pD" }, "\033&l1S\033&l2a0E", 1 },
        { {}, "\033&l2a0E", 1 },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args { "tall.pcx", "-o", "out.pcl" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult result = ksprint(args);
        ASSERT_EQ(result.code, 0) << result.out;
        auto printed = read_pcl(read_file(work / "out.pcl"), PRINTER_DOTS);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].setup, PAGE_START + c.paper);
        EXPECT_EQ(printed[0].ejects, c.ejects);
        // Without -n the page is scaled by half again, so 2300 rows print as 3450.
        EXPECT_EQ(printed[0].dots.height, c.options.empty() ? 3450 : 2300);
    }
}

TEST_F(PrintFile, OutputTargets)
{
    std::string fax = relative(directory->path() / "text.pcx");
    // A device is written to and never removed.
    RunResult result = ksprint({ fax, "-o/dev/null" });
    EXPECT_EQ(result.code, 0);
    // After being written to, /dev/null must still be a character device and not a regular file.
    struct stat status {};
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    // A name keeps its case; an old file of that name is emptied first.
    write_file(work / "Fax Out.Pcl", "old contents");
    result = ksprint({ fax, "-o", "Fax Out.Pcl" });
    EXPECT_EQ(result.code, 0);
    std::string pcl = read_file(work / "Fax Out.Pcl");
    // A file that starts with the page setup shows that the old contents were replaced, not
    // appended to.
    EXPECT_EQ(pcl.rfind(PAGE_START, 0), 0u);
    EXPECT_FALSE(fs::exists(work / "FAX OUT.PCL"));

    // -o:2 leaves board 1 on the next -o.
    result = ksprint({ fax, "-o:2", "two.pcl", "-o", "one.pcl" });
    EXPECT_EQ(result.code, 0);
    EXPECT_TRUE(fs::exists(work / "one.pcl"));
    EXPECT_FALSE(fs::exists(work / "two.pcl"));

    // LPT3 is the third USB printer; where there is none, nothing is created.
    if (!fs::exists("/dev/usb/lp2")) {
        result = ksprint({ fax, "-o", "lpt3" });
        EXPECT_EQ(result.code, 250);
        EXPECT_NE(result.out.find("\n\aError: Failed to open 'lpt3'\n"), std::string::npos);
        EXPECT_FALSE(fs::exists(work / "lpt3"));
    }

    // A write that fails with no one at a terminal to retry it.
    result = ksprint({ fax, "-o/dev/full" });
    EXPECT_EQ(result.code, 250);
    EXPECT_NE(result.out.find("\n\aError: Failed to write to '/dev/full'\n"), std::string::npos);

    // Open fails on a path through missing directories. Unlike the Printing line, the error
    // message echoes the path in its original case.
    result = ksprint({ fax, "-o" + (work / "no/such/dir/out.pcl").string() });
    EXPECT_EQ(result.code, 250);
    EXPECT_NE(result.out.find("\n\aError: Failed to open '" + (work / "no/such/dir/out.pcl").string() + "'\n"),
              std::string::npos);
}

// No arguments, or a word starting with "?", prints help with exit code 255. -? prints the same
// help even after a file name and -q.
TEST_F(PrintFile, HelpAndOptionErrors)
{
    RunResult help = ksprint({});
    EXPECT_EQ(help.code, 255);
    EXPECT_EQ(help.err, "\nKSPrint.exe - Kestro v5.2\n\n");
    // Help must start with this line and end with the -e line.
    EXPECT_EQ(help.out.rfind("Prints a (fax) PCX or DCX file to an HP laser printer (or compatible)\n", 0), 0u);
    EXPECT_NE(help.out.find("   -b Boards      select fax boards for auto print\n"
                            "                  e.g. -b 1234 uses 4 boards\n"),
              std::string::npos);
    const std::string last_line = "   -e             exit to DOS when all files printed\n";
    EXPECT_EQ(help.out.substr(help.out.size() - last_line.size()), last_line);
    EXPECT_EQ(ksprint({ "?x" }).code, 255);
    EXPECT_EQ(ksprint({ "fax.dcx", "-q", "-?" }).out, help.out);

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each bad option gives exit code 250 and the message after a newline and bell on standard
    // output. Nothing goes to standard error, so no banner precedes the error.
    const Case cases[] = {
        { { "fax.dcx", "-z" }, "Unknown option (or wrong Kestro version) [-z]" },
        { { "fax.dcx", "-Z" }, "Unknown option (or wrong Kestro version) [-Z]" },
        { { "fax.dcx", "-o" }, "Device or file name required after -o option" },
        { { "fax.dcx", "-o:2" }, "Device or file name required after -o option" },
        { { "fax.dcx", "-o:9", "x" }, "Invalid board specified (must be 1,2,3,4)" },
        { { "fax.dcx", "-o:x" }, "Invalid board specified (must be 1,2,3,4)" },
        { { "-a", "-m" }, "Directory name required after -m option" },
        { { "-a", "-m:0", "dir" }, "Invalid board specified (must be 1,2,3,4)" },
        { { "-a", "-b", "125" }, "Invalid board specified (must be 1,2,3,4)" },
        { { "fax.dcx", "-p", "x" }, "Invalid printer option 'x' (must be d, l or a)" },
        { { "fax.dcx", "-p" }, "Printer option required after -p option" },
        { { "fax.dcx", "-f", "0" }, "Invalid page number [-f0]" },
        { { "fax.dcx", "-l", "two" }, "Invalid page number [-ltwo]" },
        { { "-a", "-g" }, "File name required after -g option" },
    };
    for (const Case& c : cases) {
        RunResult result = ksprint(c.args);
        EXPECT_EQ(result.code, 250) << c.message;
        EXPECT_EQ(result.out, "\n\aError: " + c.message + "\n");
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(PrintFile, BadFilesGiveTheirMessages)
{
    std::string text_pcx = (*pages)[1].pcx;
    std::string dcx = make_dcx({ text_pcx, text_pcx });
    std::string past_end = dcx;
    // After the four header bytes come 32-bit little-endian page offsets, so byte 11 is the high
    // byte of the second page's offset.
    past_end[11] = '\x7F';  // second page's offset far past the end

    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        { "empty DCX", "a.dcx", "", "Bad DCX file" },
        { "wrong magic", "a.dcx", "GIF89a" + dcx, "Bad DCX file" },
        { "PCX header cut short", "a.pcx", text_pcx.substr(0, 100), "Bad PCX file structure" },
        { "page past the end", "a.dcx", past_end, "Bad PCX file structure" },
        { "DCX with no pages", "a.dcx", std::string("\xB1\x68\xDE\x3A\0\0\0\0", 8), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(work / c.file, c.bytes);
        RunResult result = ksprint({ c.file, "-q", "-o", "out.pcl" });
        // An empty message marks a file expected to succeed.
        if (c.message.empty()) {
            EXPECT_EQ(result.code, 0);
        } else {
            EXPECT_EQ(result.code, 250);
            EXPECT_NE(result.out.find("\n\aError: " + c.message + "\n"), std::string::npos) << result.out;
        }
        fs::remove(work / c.file);
    }

    // A directory named like a DCX still fails at open, with the full path in the message.
    fs::create_directory(work / "dir.dcx");
    RunResult result = ksprint({ "dir.dcx", "-o", "out.pcl" });
    EXPECT_EQ(result.code, 250);
    EXPECT_NE(result.out.find("\n\aError: Can't open file '" + (work / "dir.dcx").string() + "'.\n"), std::string::npos);
    // The output named as the input: the fax is kept, nothing is printed.
    std::string text_fax = (*pages)[1].pcx;
    write_file(work / "self.pcx", text_fax);
    write_file(work / "other.pcx", text_fax);
    // "./self.pcx" names the same file by a different spelling. The run still ends with 250 and
    // self.pcx keeps its bytes, even though other.pcx comes first.
    result = ksprint({ "other.pcx", "self.pcx", "-o", "./self.pcx" });
    EXPECT_EQ(result.code, 250);
    EXPECT_NE(result.out.find("\n\aError: Can't print '" + (work / "self.pcx").string() + "' onto itself.\n"),
              std::string::npos);
    EXPECT_EQ(read_file(work / "self.pcx"), text_fax);

    result = ksprint({ "missing.dcx" });
    EXPECT_EQ(result.code, 250);
    EXPECT_NE(result.out.find("Can't open file '" + (work / "missing.dcx").string() + "'."), std::string::npos);
}

// Cuts at every offset in the first 300 bytes, which cover the DCX header and the first PCX
// header, then every 97 bytes to the end.
TEST_F(PrintFile, TruncatedFilesAtEveryOffsetEndCleanly)
{
    std::string dcx = make_dcx({ (*pages)[1].pcx, (*pages)[2].pcx });
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 0; cut < 300; ++cut)
        cuts.push_back(cut);
    for (std::size_t cut = 300; cut < dcx.size(); cut += 97)
        cuts.push_back(cut);
    for (std::size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        write_file(work / "cut.dcx", dcx.substr(0, cut));
        RunResult result = ksprint({ "cut.dcx", "-q", "-o", "out.pcl" });
        // Each cut must either give exit code 250 with one of the two file messages, or succeed
        // with output that read_pcl can still parse.
        if (result.code == 250) {
            EXPECT_TRUE(result.out.find("Bad DCX file") != std::string::npos
                        || result.out.find("Bad PCX file structure") != std::string::npos)
                << result.out;
        } else {
            ASSERT_EQ(result.code, 0) << result.out << result.err;
            read_pcl(read_file(work / "out.pcl"), PRINTER_DOTS);
        }
    }
}

// Each damaged header field must still give exit code 0 and exactly one page, with the row count
// listed per case.
TEST_F(PrintFile, OddHeadersPrintWithoutHarm)
{
    std::string pcx = (*pages)[1].pcx;
    // Overwrites a 16-bit little-endian word at the offset, the way PCX header fields are stored.
    auto with_word = [&](int offset, int value) {
        std::string bytes = pcx;
        bytes[static_cast<std::size_t>(offset)] = static_cast<char>(value & 0xFF);
        bytes[static_cast<std::size_t>(offset) + 1] = static_cast<char>((value >> 8) & 0xFF);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int rows;  // unscaled rows printed
    };
    // The text page is 1728 dots, 216 bytes a line, and 60 rows. A width of 108 reads each line as
    // two, giving 120 rows. YMax below YMin still prints the 60 rows. A width of zero, negative or
    // 30000 prints no rows.
    const Case cases[] = {
        { "BytesPerLine 0", with_word(66, 0), 0 },
        { "BytesPerLine negative", with_word(66, -216), 0 },
        { "BytesPerLine 30000", with_word(66, 30000), 0 },
        { "BytesPerLine 108 (lines split in two)", with_word(66, 108), 120 },
        { "YMax below YMin", with_word(10, -5), 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(work / "odd.pcx", c.bytes);
        RunResult result = ksprint({ "odd.pcx", "-q", "-n", "-o", "out.pcl" });
        ASSERT_EQ(result.code, 0) << result.out << result.err;
        auto printed = read_pcl(read_file(work / "out.pcl"), PRINTER_DOTS);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].dots.height, c.rows);
    }

    // A page wider than the line buffer is clipped to its first 220 bytes.
    Page wide = make_page(work.path(), "wide", "pbmnoise -randomseed=9 1920 12");
    write_file(work / "wide.pcx", wide.pcx);
    RunResult result = ksprint({ "wide.pcx", "-q", "-n", "-o", "out.pcl" });
    ASSERT_EQ(result.code, 0);
    auto printed = read_pcl(read_file(work / "out.pcl"), PRINTER_DOTS);
    ASSERT_EQ(printed.size(), 1u);
    Bitmap clipped = wide.image;
    for (auto& row : clipped.rows)
        std::fill(row.begin() + 1760, row.end(), false);
    EXPECT_TRUE(printed[0].dots == widened(clipped, PRINTER_DOTS));
}

// 1003 copies of the 7-row black page. Info mode lists only the first 1000, gives 1000 as the
// total and warns on standard error.
TEST_F(PrintFile, MoreThanAThousandPages)
{
    std::vector<std::string> many(1003, (*pages)[2].pcx);
    write_file(work / "many.dcx", make_dcx(many));
    RunResult result = ksprint({ "many.dcx", "-q", "-i" });
    ASSERT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "\aWarning: more than 1000 pages can't be printed\n");
    EXPECT_NE(result.out.find("  Page 1000 of 1000. (0.0 inches) \n"), std::string::npos);
    EXPECT_EQ(result.out.find("Page 1001"), std::string::npos);
}
