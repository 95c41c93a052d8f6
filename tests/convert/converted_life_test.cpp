// kssend -y end to end between two managers on the local exchange: a PDF
// made by Ghostscript arrives with its black areas in place, and the DCX
// that kssend converted it to lives only as long as its event is pending.
#include "cas.h"
#include "config.h"
#include "control_file.h"
#include "events.h"
#include "fixtures.h"
#include "manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t PENDING = 0;
constexpr std::uint8_t RECEIVED = 1;
constexpr std::uint8_t LOG = 2;

// Two letter pages: a 1-inch square 1 inch from the top left corner, then
// a 2 x 0.5 inch bar at 4 inches across and 5 down.
constexpr const char* TWO_PAGES_PS =
    "%!PS\n<< /PageSize [612 792] >> setpagedevice\n"
    "/box { newpath moveto 1 index 0 rlineto 0 exch neg rlineto neg 0 rlineto closepath fill } def\n"
    "72 72 72 720 box showpage\n"
    "144 36 288 432 box showpage\n";

// Ghostscript fits the letter page into 1728 pixels and centres it down the
// converted page; the fax line keeps the rows or halves them for standard
// resolution.
constexpr double GS_SCALE = 1728.0 / (8.5 * 204);

int gs_x(double inches)
{
    return static_cast<int>(std::lround(inches * 204 * GS_SCALE));
}

int gs_y(double inches, int y_dpi, int page_rows)
{
    double offset = (page_rows - 11.0 * y_dpi * GS_SCALE) / 2;
    return static_cast<int>(std::lround(offset + inches * y_dpi * GS_SCALE));
}

using Event = QueuedEvent;

Event read_event(std::uint16_t handle, std::uint8_t queue)
{
    int fd = cas_open_file(handle, 0, queue).value();
    if (fd < 0) {
        Event none;
        none.handle = handle;
        return none;
    }
    return decode_event(handle, read_descriptor(fd));
}

class ConvertedSend : public ::testing::Test {
protected:
    static std::string phone(int board) { return "555-100" + std::to_string(board); }

    // A board on the exchange that answers at the first ring and dials once.
    CasManager& board(int number, std::vector<std::string> extra = {})
    {
        fs::path cas = dir / ("board" + std::to_string(number));
        fs::create_directories(cas);
        ManagerConfig config;
        config.ring_count = 1;
        config.dial_retries = 0;
        config.ccitt_id = "BOARD " + std::to_string(number);
        ConfigBlock block = encode_config(config);
        write_file(cas / "CASMGR.CFG", std::string(block.begin(), block.end()));
        std::vector<std::string> args { "-n", phone(number) };
        args.insert(args.end(), extra.begin(), extra.end());
        boards.push_back(std::make_unique<CasManager>(number, cas, args));
        EXPECT_TRUE(boards.back()->start()) << boards.back()->log();
        return *boards.back();
    }

    fs::path cas(int number) const { return dir / ("board" + std::to_string(number)); }

    fs::path report_pdf()
    {
        write_file(dir / "report.ps", TWO_PAGES_PS);
        shell("ps2pdf " + (dir / "report.ps").string() + " " + (dir / "report.pdf").string());
        return dir / "report.pdf";
    }

    RunResult kssend(std::vector<std::string> args)
    {
        args.insert(args.end(), { "-b", "1" });
        RunOptions options;
        options.cwd = dir.path();
        return run("kssend", args, options);
    }

    // All events of a queue once it holds `count` of them (waits up to 60 s).
    static std::vector<Event> wait_for_events(int board_number, std::uint8_t queue, std::size_t count)
    {
        select_board(static_cast<std::uint8_t>(0xCA + board_number));
        std::vector<Event> events;
        for (int i = 0; i < 3000; ++i) {
            events.clear();
            for (int handle = cas_find_first(0xFFFF, 0, queue).value(); handle >= 0; handle = cas_find_next(queue).value())
                events.push_back(read_event(static_cast<std::uint16_t>(handle), queue));
            if (events.size() >= count)
                return events;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "queue " << int(queue) << " of board " << board_number << " holds " << events.size()
                      << " events, not " << count;
        return events;
    }

    // The documents kssend converted, as they lie in a CAS directory.
    static std::vector<std::string> converted_files(const fs::path& directory)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory))
            if (entry.path().filename().string().starts_with("CNV-"))
                names.push_back(entry.path().filename().string());
        return names;
    }

    RunDirectory run_directory;
    TempDir dir;
    TempDir scratch;
    std::vector<std::unique_ptr<CasManager>> boards;
};

TEST_F(ConvertedSend, PdfArrivesWithItsBlackAreasAndTheConvertedFileGoesWithTheEvent)
{
    board(1);
    board(2);
    fs::path pdf = report_pdf();
    RunResult sent = kssend({ pdf.filename().string(), phone(2), "-y", "-h" });
    ASSERT_EQ(sent.code, 0) << sent.out << sent.err;

    Event logged = wait_for_events(1, LOG, 1).at(0);
    EXPECT_EQ(logged.header.event_status, 0) << boards[0]->log();
    EXPECT_EQ(logged.header.page_count, 2);
    ASSERT_EQ(logged.records.size(), 1u);
    fs::path converted = logged.records[0].file_path;
    EXPECT_EQ(converted.parent_path(), cas(1));
    EXPECT_TRUE(converted.filename().string().starts_with("CNV-")) << converted;
    EXPECT_FALSE(fs::exists(fs::symlink_status(converted))) << "converted file left behind";
    EXPECT_TRUE(converted_files(cas(1)).empty());
    EXPECT_TRUE(fs::exists(pdf)) << "the user's document is never removed";

    Event received = wait_for_events(2, RECEIVED, 1).at(0);
    EXPECT_EQ(received.header.event_status, 0) << boards[1]->log();
    ASSERT_EQ(received.records.size(), 1u);
    std::vector<Bitmap> pages = dcx_pages_by_netpbm(received.records[0].file_path, scratch);
    ASSERT_EQ(pages.size(), 2u);
    for (const Bitmap& page : pages)
        EXPECT_EQ(page.width, FAX_WIDTH);
    // The fax resolution decides how many rows a letter page has.
    int rows = pages[0].height;
    int y_dpi = rows > 1600 ? 196 : 98;
    EXPECT_NEAR(rows, 11.0 * y_dpi, 0.02 * rows);
    EXPECT_TRUE(box_near(black_box(pages[0]), gs_x(1), gs_y(1, y_dpi, rows), gs_x(2) - 1, gs_y(2, y_dpi, rows) - 1, 3));
    EXPECT_TRUE(box_near(black_box(pages[1]), gs_x(4), gs_y(5, y_dpi, pages[1].height), gs_x(6) - 1,
                         gs_y(5.5, y_dpi, pages[1].height) - 1, 3));
}

// A group send becomes one event per destination, all naming the same
// converted file: it stays until the last of them is done, even when the
// user asked for sent files to be deleted.
TEST_F(ConvertedSend, GroupSendKeepsTheConvertedFileForItsLastDestination)
{
    board(1);
    board(2);
    board(3);
    fs::path pdf = report_pdf();
    write_file(dir / "dest.txt", phone(2) + "|Two\n" + phone(3) + "|Three\n");
    RunResult sent = kssend({ pdf.filename().string(), "@dest.txt", "-y", "-x", "-h" });
    ASSERT_EQ(sent.code, 0) << sent.out << sent.err;

    std::vector<Event> logged = wait_for_events(1, LOG, 2);
    ASSERT_EQ(logged.size(), 2u);
    for (const Event& event : logged)
        EXPECT_EQ(event.header.event_status, 0) << boards[0]->log();
    for (int destination : { 2, 3 }) {
        SCOPED_TRACE(destination);
        Event received = wait_for_events(destination, RECEIVED, 1).at(0);
        ASSERT_EQ(received.records.size(), 1u);
        EXPECT_EQ(dcx_pages_by_netpbm(received.records[0].file_path, scratch).size(), 2u);
    }
    EXPECT_TRUE(converted_files(cas(1)).empty()) << boards[0]->log();
    EXPECT_TRUE(fs::exists(pdf));
}

TEST_F(ConvertedSend, DeletingAPendingEventRemovesItsConvertedFile)
{
    board(1, { "-H" });
    fs::path pdf = report_pdf();
    RunResult sent = kssend({ pdf.filename().string(), phone(2), "-y" });
    ASSERT_EQ(sent.code, 0) << sent.out << sent.err;
    Event pending = wait_for_events(1, PENDING, 1).at(0);
    ASSERT_EQ(pending.records.size(), 1u);
    fs::path converted = pending.records[0].file_path;
    EXPECT_TRUE(fs::is_regular_file(converted)) << "the held event still needs its converted file";

    RunOptions options;
    options.cwd = dir.path();
    RunResult deleted = run("ksdel", { std::to_string(pending.handle), "-p", "-b", "1" }, options);
    EXPECT_EQ(deleted.code, 1) << "ksdel's exit code counts the deleted events\n" << deleted.out << deleted.err;
    select_board(0xCB);
    EXPECT_LT(cas_find_first(0xFFFF, 0, PENDING).value(), 0) << "event still pending";
    EXPECT_FALSE(fs::exists(fs::symlink_status(converted))) << boards[0]->log();
    EXPECT_TRUE(fs::exists(pdf));
}

// Files in the CAS directory that kssend did not make for a conversion stay,
// whichever way their event ends: a user's document under a date-stamped
// name, a file of another extension, and a link that only looks converted.
TEST_F(ConvertedSend, TheUsersOwnFilesInTheCasDirectoryStay)
{
    board(1);
    board(2);
    fs::path pdf = report_pdf();
    // A real fax document to send: one made by cnvdcx, kept by the user.
    fs::path own = cas(1) / "126C12000.DCX";
    RunResult made = run("cnvdcx", { pdf.string(), own.string() });
    ASSERT_EQ(made.code, 0) << made.out << made.err;
    fs::path near_miss = cas(1) / "CNV-26121-000.dcx";
    fs::copy_file(own, near_miss);
    fs::path target = dir / "kept.dcx";
    fs::copy_file(own, target);
    fs::path link = cas(1) / "CNV-261212-001.dcx";
    fs::create_symlink(target, link);

    for (const fs::path& document : { own, near_miss, link }) {
        SCOPED_TRACE(document.string());
        RunResult sent = kssend({ document.string(), phone(2), "-h" });
        ASSERT_EQ(sent.code, 0) << sent.out << sent.err;
    }
    std::vector<Event> logged = wait_for_events(1, LOG, 3);
    for (const Event& event : logged)
        EXPECT_EQ(event.header.event_status, 0) << boards[0]->log();
    EXPECT_TRUE(fs::is_regular_file(own));
    EXPECT_TRUE(fs::is_regular_file(near_miss));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_regular_file(target));
}

} // namespace
