// KSPRINT -a against a real casmgr: received faxes seeded into its store are
// printed, logged, then left, deleted or saved.
#include "cas.h"
#include "control_file.h"
#include "fax_fixtures.h"
#include "manager.h"
#include "process.h"
#include "seed.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace fixtures;

namespace {

// Rows read back from the PCL are widened to this many dots. A 1728-pixel fax line stretches to
// 1728 + 576 = 2304 dots, so each expected bitmap is padded from 2304 to 2400 with white.
constexpr int PRINTER_DOTS = 2400;

// Splits on newlines with getline, so a trailing newline adds no empty entry and the size equals
// the number of log lines written.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The two netpbm pages and their DCX file are built once for the whole suite and shared through
// static pointers. Each test gets its own work directory, run directory and manager, so seeded
// events stay within one test.
class AutoPrint : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pages_directory = new TempDir;
        pages = new std::vector<Page>;
        pages->push_back(make_page(pages_directory->path(), "one", "pbmnoise -randomseed=5 1728 40"));
        pages->push_back(make_page(pages_directory->path(), "two",
                                   "pbmtext -builtin fixed 'PAGE TWO' | pnmpad -white -width 1728 -height 30"));
        // The DCX holds both PCX pages in order; tests seed these exact bytes and compare saved
        // copies against them.
        fax = new std::string(make_dcx({ (*pages)[0].pcx, (*pages)[1].pcx }));
    }
    static void TearDownTestSuite()
    {
        delete fax;
        delete pages;
        delete pages_directory;
    }

    fs::path cas() const { return work / "CAS"; }

    // A received fax event in the receive queue, before the manager starts.
    void seed_fax(std::uint16_t handle, const std::string& bytes, std::uint8_t event_type = EVENT_RECEIVE,
                  std::int16_t status = STATUS_COMPLETE, std::uint8_t file_status = FILE_NEW)
    {
        // The data file is named after the handle in decimal, so 0x0101 gives FAX257.DCX, and the
        // record points at it with its real size.
        fs::path data = seed_received_file(cas(), "FAX" + std::to_string(handle) + ".DCX", bytes);
        SeedEvent event;
        event.queue = 1;
        event.handle = handle;
        event.header.event_type = event_type;
        event.header.event_status = status;
        // These fixed stamps reappear in the log entry as 06/03/1992 14:05:58.
        event.header.event_date = pack_dos_date({ 1992, 6, 3 });
        event.header.event_time = pack_dos_time({ 14, 5, 58 });
        event.header.station_id = "REMOTE FAX";
        FileTransferRecord record;
        record.file_type = FILE_TYPE_DCX;
        record.file_status = file_status;
        record.file_path = data.string();
        record.file_size = static_cast<std::int32_t>(bytes.size());
        record.file_pages = 2;
        event.records = { record };
        seed_event(cas(), event);
    }

    void start_manager()
    {
        // Tests seed only while no manager runs: they stop it before seeding again and start a
        // fresh one afterwards. A failed start aborts the test with the manager's log.
        manager = std::make_unique<CasManager>(1, cas());
        ASSERT_TRUE(manager->start()) << manager->log();
    }

    RunResult ksprint(std::vector<std::string> args)
    {
        RunOptions options;
        // KSPRINT runs inside the work directory, so relative -o, -g and -m paths land there.
        options.cwd = work.path();
        return run("ksprint", args, options);
    }

    std::vector<int> receive_queue()
    {
        select_board(0xCB);
        std::vector<int> handles;
        // Walks queue 1 from cas_find_first through cas_find_next until a negative handle comes
        // back, keeping the handles in the order found.
        for (int handle = cas_find_first(0xFFFF, 0, 1).value(); handle >= 0; handle = cas_find_next(1).value())
            handles.push_back(handle);
        return handles;
    }

    void expect_printed_fax(const std::string& pcl)
    {
        // Exactly two pages are expected, each matching its netpbm source after the 4/3 by 3/2
        // stretch and padding to PRINTER_DOTS, so output holding more than one fax fails here.
        auto printed = read_pcl(pcl, PRINTER_DOTS);
        ASSERT_EQ(printed.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_TRUE(printed[i].dots == widened(stretched((*pages)[i].image), PRINTER_DOTS)) << "page " << i + 1;
    }

    // Static because SetUpTestSuite is static, and inline so no definition outside the class is
    // needed; all three are freed in TearDownTestSuite.
    static inline TempDir* pages_directory = nullptr;
    static inline std::vector<Page>* pages = nullptr;
    static inline std::string* fax = nullptr;
    RunDirectory run_directory;
    TempDir work;
    std::unique_ptr<CasManager> manager;
};

} // namespace

TEST_F(AutoPrint, PrintsLogsAndDeletes)
{
    seed_fax(0x0101, *fax);
    start_manager();
    RunResult result = ksprint({ "-a", "-e", "-x", "-g", "print.log", "-o", "out.pcl" });
    ASSERT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "\nKSPrint.exe - Kestro v5.2\n\nAuto print of incoming faxes. Press ESC to cancel.\n");
    // rfind at position 0 is a starts-with check. The four backspaces after "0%" step back over
    // the percentage field so the next figure overwrites it.
    EXPECT_EQ(result.out.rfind("Faxes will be deleted after printing.\n"
                               "Printing fax from REMOTE FAX. Press ESC to cancel\n"
                               "  Page 1 of 2. (0.2 inches)   0%\b\b\b\b",
                               0),
              0u)
        << result.out;
    // Elapsed seconds vary, so only the text around them is matched. The inch figures come from 40
    // and 30 lines at 200 lines an inch, truncated to tenths, so 0.15 shows as 0.1.
    EXPECT_NE(result.out.find(" seconds)\n  Page 2 of 2. (0.1 inches) "), std::string::npos);
    EXPECT_NE(result.out.find(" seconds)\nTotal time =  0:00:0"), std::string::npos);
    EXPECT_EQ(result.out.substr(result.out.size() - 2), "\n\n");
    expect_printed_fax(read_file(work / "out.pcl"));

    auto log = lines_of(read_file(work / "print.log"));
    // One init line, four heading lines, then two lines for each fax: the entry and its action.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].rfind("KSPRINT log initialized ", 0), 0u);
    EXPECT_EQ(log[0].size(), std::string("KSPRINT log initialized 06/03/92 14:05:58").size());
    const std::string rule = "--- ---------- ------ - ---- -------------------- -------- -------- --------";
    EXPECT_EQ(log[1], rule);
    EXPECT_EQ(log[2], "       Date      Time                               Date     Time   Duration");
    EXPECT_EQ(log[3], "Bd#  Received  Received # pg      Remote ID       Printed  Printed  of Print");
    EXPECT_EQ(log[4], rule);
    const std::string received = " 1  06/03/1992 14:05:58    2 REMOTE FAX           ";
    EXPECT_EQ(log[5].substr(0, received.size()), received);
    // The 26 characters after the received part are an 8-character printed date, a space, an
    // 8-character time and the 9-character duration; offset 8 is that space.
    EXPECT_EQ(log[5].size(), received.size() + 26);
    EXPECT_EQ(log[5].substr(received.size() + 8, 1), " ");
    EXPECT_EQ(log[5].substr(log[5].size() - 9), "  0:00:00");
    EXPECT_EQ(log[6], "    DELETED from fax board queue");
    EXPECT_TRUE(receive_queue().empty());

    // Nothing left: the next pass prints nothing, and later entries are
    // appended under the same heading.
    manager->stop();
    seed_fax(0x0102, *fax);
    start_manager();
    fs::remove(work / "out.pcl");
    result = ksprint({ "-a", "-e", "-x", "-q", "-g", "print.log", "-o", "out.pcl" });
    ASSERT_EQ(result.code, 0);
    auto appended = lines_of(read_file(work / "print.log"));
    // The seven earlier lines plus one entry and one action line. The heading is written only once
    // per log file, as the unchanged first line shows.
    ASSERT_EQ(appended.size(), 9u);
    EXPECT_EQ(appended[0], log[0]);
    EXPECT_EQ(appended[7].substr(0, received.size()), received);
    // With the queue now empty, this pass prints only the announcement, makes no output file and
    // adds nothing to the log.
    result = ksprint({ "-a", "-e", "-x", "-q", "-g", "print.log", "-o", "again.pcl" });
    EXPECT_EQ(result.out, "Faxes will be deleted after printing.\n");
    EXPECT_FALSE(fs::exists(work / "again.pcl"));
    EXPECT_EQ(lines_of(read_file(work / "print.log")).size(), 9u);
}

TEST_F(AutoPrint, WithoutAnActionTheFaxStaysAndIsPrintedOnce)
{
    seed_fax(0x0201, *fax);
    start_manager();
    RunResult result = ksprint({ "-a", "-e", "-q", "-o", "out.pcl" });
    ASSERT_EQ(result.code, 0) << result.out;
    expect_printed_fax(read_file(work / "out.pcl"));
    EXPECT_EQ(receive_queue(), std::vector<int> { 0x0201 });

    result = ksprint({ "-a", "-e", "-q", "-o", "second.pcl" });
    EXPECT_EQ(result.code, 0);
    // Without -x or -m even the announcement line is absent, and with no -g no log file is made.
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(work / "second.pcl"));
    EXPECT_FALSE(fs::exists(work / "print.log"));
}

TEST_F(AutoPrint, SavesUnderDatedNames)
{
    seed_fax(0x0301, *fax);
    seed_fax(0x0302, *fax);
    start_manager();
    fs::create_directory(work / "Saved");
    RunResult result = ksprint({ "-a", "-e", "-q", "-m", "Saved", "-g", "print.log", "-o", "out.pcl" });
    ASSERT_EQ(result.code, 0) << result.out;
    EXPECT_EQ(result.out.rfind("Faxes will be saved after printing.\n", 0), 0u);

    // The expected names come from today's local date. tm_year counts years since 1900 and is
    // printed as is, tm_mon is zero-based, and a two-digit sequence, 00 then 01, separates faxes
    // saved on the same day.
    std::tm now {};
    std::time_t clock = std::time(nullptr);
    ::localtime_r(&clock, &now);
    char stem[16];
    std::snprintf(stem, sizeof stem, "%02d%02d%02d", now.tm_year, now.tm_mon + 1, now.tm_mday);
    fs::path first = work / "Saved" / (std::string(stem) + "00.DCX");
    fs::path second = work / "Saved" / (std::string(stem) + "01.DCX");
    // The saved data is unchanged, so each saved file equals the seeded DCX byte for byte.
    EXPECT_EQ(read_file(first), *fax);
    EXPECT_EQ(read_file(second), *fax);
    auto log = lines_of(read_file(work / "print.log"));
    // Five heading lines plus an entry and a SAVED line for each of the two faxes.
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[6], "    SAVED to " + first.string());
    EXPECT_EQ(log[8], "    SAVED to " + second.string());
    // Moved files are no longer new: the events stay, nothing prints again.
    EXPECT_EQ(receive_queue().size(), 2u);
    result = ksprint({ "-a", "-e", "-q", "-m", "Saved", "-o", "again.pcl" });
    EXPECT_FALSE(fs::exists(work / "again.pcl"));

    // A save directory that does not exist: the move is refused and logged.
    manager->stop();
    seed_fax(0x0303, *fax);
    start_manager();
    // Missing is never created. The run still exits 0, and the log's last line records the refused
    // move with its full target path, sequence 00 since nothing was saved there.
    result = ksprint({ "-a", "-e", "-q", "-m", "Missing", "-g", "print.log", "-o", "out.pcl" });
    ASSERT_EQ(result.code, 0);
    log = lines_of(read_file(work / "print.log"));
    const std::string failed = "    FAILED (";
    EXPECT_EQ(log.back().rfind(failed, 0), 0u) << log.back();
    EXPECT_NE(log.back().find(") to save to " + (work / "Missing").string() + "/" + stem + "00.DCX"), std::string::npos);
}

TEST_F(AutoPrint, SkipsWhatIsNotANewCompleteFax)
{
    // Four events that must not print: a polled send, a receive still in progress, a file already
    // moved, and a file that is not a DCX. Only the last is opened, giving "bad dcx file read";
    // none is logged or deleted despite -x.
    seed_fax(0x0401, *fax, EVENT_POLLED_SEND);
    seed_fax(0x0402, *fax, EVENT_RECEIVE, STATUS_RECEIVING);
    seed_fax(0x0403, *fax, EVENT_RECEIVE, STATUS_COMPLETE, FILE_MOVED);
    seed_fax(0x0404, "not a fax at all");
    start_manager();
    RunResult result = ksprint({ "-a", "-e", "-x", "-q", "-g", "print.log", "-o", "out.pcl" });
    ASSERT_EQ(result.code, 0) << result.out;
    EXPECT_EQ(result.out, "Faxes will be deleted after printing.\nbad dcx file read\n");
    EXPECT_FALSE(fs::exists(work / "out.pcl"));
    EXPECT_FALSE(fs::exists(work / "print.log"));
    EXPECT_EQ(receive_queue(), (std::vector<int> { 0x0401, 0x0402, 0x0403, 0x0404 }));
}

TEST_F(AutoPrint, InfoModeCountsAsPrinted)
{
    seed_fax(0x0501, *fax);
    start_manager();
    // -i only reports page sizes with "Complete (0 seconds)" and writes no PCL, yet the fax counts
    // as printed, so -x still deletes it.
    RunResult result = ksprint({ "-a", "-e", "-x", "-i", "-q", "-o", "out.pcl" });
    ASSERT_EQ(result.code, 0) << result.out;
    EXPECT_EQ(result.out, "Faxes will be deleted after printing.\n"
                          "Printing fax from REMOTE FAX. Press ESC to cancel\n"
                          "  Page 1 of 2. (0.2 inches) \n Complete (0 seconds)\n"
                          "  Page 2 of 2. (0.1 inches) \n Complete (0 seconds)\n"
                          "Total time =  0:00:00\n\n");
    EXPECT_FALSE(fs::exists(work / "out.pcl"));
    EXPECT_TRUE(receive_queue().empty());
}

TEST_F(AutoPrint, BoardsWithoutAManagerArePassedOver)
{
    seed_fax(0x0601, *fax);
    start_manager();
    // Only board 1 has a manager; naming board 24 finds nothing to print, exits 0 and writes no
    // file.
    RunResult result = ksprint({ "-a", "-e", "-q", "-b", "24", "-o", "out.pcl" });
    EXPECT_EQ(result.code, 0);
    EXPECT_FALSE(fs::exists(work / "out.pcl"));
    // Outputs are given per board: the board 2 file is never written, while board 1's fax goes to
    // one.pcl.
    result = ksprint({ "-a", "-e", "-q", "-b", "21", "-o:2", "two.pcl", "-o:1", "one.pcl" });
    EXPECT_EQ(result.code, 0);
    EXPECT_FALSE(fs::exists(work / "two.pcl"));
    expect_printed_fax(read_file(work / "one.pcl"));
}

TEST_F(AutoPrint, DeletesEveryFaxOfAPass)
{
    for (std::uint16_t handle : { 0x0701, 0x0702, 0x0703 })
        seed_fax(handle, *fax);
    start_manager();
    RunResult result = ksprint({ "-a", "-e", "-x", "-q", "-g", "print.log", "-o", "out.pcl" });
    ASSERT_EQ(result.code, 0) << result.out;
    EXPECT_TRUE(receive_queue().empty());
    auto log = lines_of(read_file(work / "print.log"));
    // Five heading lines plus two lines for each of three faxes; every second line from 6 on is a
    // DELETED action.
    ASSERT_EQ(log.size(), 11u);
    for (std::size_t line : { 6u, 8u, 10u })
        EXPECT_EQ(log[line], "    DELETED from fax board queue");
    // Automatic printing never empties the output: all three faxes are there.
    EXPECT_EQ(read_pcl(read_file(work / "out.pcl"), PRINTER_DOTS).size(), 6u);
}
