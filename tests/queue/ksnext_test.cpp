// KSNEXT against a real manager with a seeded pending queue.
#include "queue_fixture.h"

#include <sys/stat.h>

namespace {

constexpr const char* BANNER = "\nKSNext.exe - Kestro v5.2\n\n";
// Column widths of the listing. Every listing begins with HEADING and ends with RULE, whether or
// not any rows come between.
const std::string RULE = "----- -------- ----- ------------ ---- ---------------- ----------------------\n";
const std::string HEADING = RULE + " ID#    Date    Time     Type      #Pg      Phone                  To\n" + RULE;

// The transfer row's #Pg column shows its file count, 2. The group row has no phone, and the
// polled receive has no type, 0 pages, no addressee and its own time.
const std::string ROW_FAX = "    1 05/01/92  9:07 Send     FAX    3 5551212          Smith                \n";
const std::string ROW_TRANSFER = "    2 05/01/92  9:07 Send     TRF    2 5551234          Jones                \n";
const std::string ROW_GROUP = "    3 05/01/92  9:07 GrpSend  FAX    1                  Group of two         \n";
const std::string ROW_POLL = "    4 05/01/92 14:30 p.Recv          0 5550000                               \n";

// Cuts the text to width, then pads it with spaces: 'abc' at width 5 becomes 'abc  '.
std::string padded(const std::string& text, std::size_t width)
{
    std::string cut = text.substr(0, width);
    return cut + std::string(width - cut.size(), ' ');
}

class KsnextTest : public QueueTest {
protected:
    // A long directory name, so the path overflows the 33-character column and is cut.
    fs::path document_a = workspace / "outgoing-documents-of-the-quarter" / "report.txt";
    fs::path document_b = workspace / "b.pcx";

    void seed_pending_queue()
    {
        ControlFileHeader fax = header(EVENT_SEND, TRANSFER_FAX_STANDARD, STATUS_WAITING);
        fax.phone_number = "5551212";
        fax.addressee = "Smith";
        fax.page_count = 3;
        fax.tag = "KSSend daily FAX";
        seed(cas::QUEUE_PENDING, 1, fax);

        fs::create_directories(document_a.parent_path());
        write_file(document_a, std::string(1234, 'a'));
        write_file(document_b, std::string(99, 'b'));
        ControlFileHeader transfer = header(EVENT_SEND, TRANSFER_FILE, STATUS_WAITING);
        transfer.phone_number = "5551234";
        transfer.addressee = "Jones";
        transfer.tag = "quarterly report";
        FileTransferRecord a, b;
        a.file_path = document_a.string();
        a.file_size = 1234;
        b.file_path = document_b.string();
        b.file_size = 99;
        b.file_type = FILE_TYPE_PCX;
        seed(cas::QUEUE_PENDING, 2, transfer, { a, b });

        GroupControlRecord first, second;
        first.phone_number = "5550001";
        first.name = "Alpha";
        // Twenty digits and a thirty-character name, to show the member lines cut at 16 and 21
        // characters.
        second.phone_number = "12345678901234567890";
        second.name = "A name of more than twenty-one";
        auto one = encode_group_record(first), two = encode_group_record(second);
        std::string group_file(one.begin(), one.end());
        group_file.append(two.begin(), two.end());
        // The group event's phone number names this file of encoded member records.
        write_file(cas_dir / "GROUP001.gcf", group_file);
        ControlFileHeader group = header(EVENT_GROUP_SEND, TRANSFER_FAX_STANDARD, STATUS_WAITING);
        group.phone_number = "GROUP001.gcf";
        group.addressee = "Group of two";
        group.page_count = 1;
        seed(cas::QUEUE_PENDING, 3, group);

        ControlFileHeader poll = header(EVENT_POLLED_RECEIVE, TRANSFER_FAX_STANDARD, STATUS_WAITING);
        poll.phone_number = "5550000";
        // Every other event keeps the default time, 9:07.
        poll.event_time = pack_dos_time({ 14, 30, 0 });
        seed(cas::QUEUE_PENDING, 4, poll);
    }

    std::string file_lines() const
    {
        // One line per file of the transfer: 17 spaces, then the path cut or padded to 33, then
        // the size right-aligned in 8.
        return std::string(17, ' ') + padded(document_a.string(), 33) + "    1234\n" + std::string(17, ' ')
            + padded(document_b.string(), 33) + "      99\n";
    }
};

TEST_F(KsnextTest, EmptyQueue)
{
    start_manager();
    // An empty queue prints a single line with no heading, and the code is 0.
    RunResult result = run("ksnext", { "-a" });
    EXPECT_EQ(result.out, "No pending events found\n");
    EXPECT_EQ(result.err, BANNER);
    EXPECT_EQ(result.code, 0);
}

TEST_F(KsnextTest, NextShowsTheFirstWaitingEventAndAllShowsEvery)
{
    seed_pending_queue();
    start_manager();

    // With no option only the first waiting event is listed; the code is the number of rows shown.
    RunResult next = run("ksnext", {});
    EXPECT_EQ(next.out, "\nNext FAX Event (board 1):\n\n" + HEADING + ROW_FAX + RULE);
    EXPECT_EQ(next.err, BANNER);
    EXPECT_EQ(next.code, 1);

    RunResult all = run("ksnext", { "-a", "-q" });
    EXPECT_EQ(all.out, "\nAll Pending FAX Events (board 1):\n\n" + HEADING + ROW_FAX + ROW_TRANSFER + ROW_GROUP + ROW_POLL + RULE);
    EXPECT_EQ(all.err, "");
    EXPECT_EQ(all.code, 4);
}

TEST_F(KsnextTest, VerboseAndGroupLines)
{
    seed_pending_queue();
    start_manager();
    std::string group_lines = std::string(39, ' ') + "5550001          Alpha                \n" + std::string(39, ' ')
        + "1234567890123456 A name of more than t\n";

    // -A lists everything as -a does. -v adds the transfer's file lines and -g the group's member
    // lines, each under its own row.
    RunResult result = run("ksnext", { "-A", "-v", "-g" });
    EXPECT_EQ(result.out, "\nAll Pending FAX Events (board 1):\n\n" + HEADING + ROW_FAX + ROW_TRANSFER + file_lines()
                  + ROW_GROUP + group_lines + ROW_POLL + RULE);
    EXPECT_EQ(result.code, 4);

    // -vvv is taken as -v, and without -g no member lines appear.
    RunResult without_group = run("ksnext", { "-a", "-q", "-vvv" });
    EXPECT_EQ(without_group.out, "\nAll Pending FAX Events (board 1):\n\n" + HEADING + ROW_FAX + ROW_TRANSFER + file_lines()
                  + ROW_GROUP + ROW_POLL + RULE);
}

TEST_F(KsnextTest, MatchTextWithAndWithoutAll)
{
    seed_pending_queue();
    start_manager();
    struct Case {
        std::vector<std::string> args;
        std::string title;
        std::string rows;
        int code;
    } cases[] = {
        { { "-u", "report" }, "\nNext FAX Event (board 1) matching 'report':\n\n", "", 0 },
        { { "-u", "fax" }, "\nNext FAX Event (board 1) matching 'fax':\n\n", ROW_FAX, 1 },
        { { "-a", "-u", "REPORT" }, "\nAll Pending FAX Events (board 1) matching 'REPORT':\n\n", ROW_TRANSFER, 1 },
        { { "-a", "-u", "KSSend" }, "\nAll Pending FAX Events (board 1) matching 'KSSend':\n\n",
          ROW_FAX + ROW_GROUP + ROW_POLL, 3 },
        { { "-a", "-u", "nowhere" }, "\nAll Pending FAX Events (board 1) matching 'nowhere':\n\n", "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        RunResult result = run("ksnext", c.args);
        // Heading and rule are printed even when nothing matches.
        EXPECT_EQ(result.out, c.title + HEADING + c.rows + RULE);
        EXPECT_EQ(result.code, c.code);
    }
}

TEST_F(KsnextTest, OutputFileTakesTheListingAndTheBannerStaysOnStandardError)
{
    seed_pending_queue();
    start_manager();
    fs::path listing = workspace / "listing.txt";
    // -o sends the listing to the file, but the banner still goes to standard error.
    RunResult result = run("ksnext", { "-o", listing.string() });
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, BANNER);
    EXPECT_EQ(read_file(listing), "\nNext FAX Event (board 1):\n\n" + HEADING + ROW_FAX + RULE);
    EXPECT_EQ(result.code, 1);
}

// The date order is the byte after "DATE" in the program file; a user
// changes it by patching the binary.
TEST_F(KsnextTest, PatchedDateOrderPrintsYearFirst)
{
    seed_pending_queue();
    start_manager();
    // The program file is read whole, its date-order byte is changed, and the copy is written out
    // as a new executable.
    std::string program = read_file(bin("ksnext"));
    std::size_t marker = program.find("DATE");
    ASSERT_NE(marker, std::string::npos);
    // The unchanged byte is 'A', which gives the month-first dates that every other test expects.
    ASSERT_EQ(program[marker + 4], 'A');
    EXPECT_EQ(program.find("DATEA", marker + 1), std::string::npos) << "the date-order byte must be unique";

    // Both B and Z give year-first dates.
    for (char letter : { 'B', 'Z' }) {
        SCOPED_TRACE(letter);
        program[marker + 4] = letter;
        fs::path patched = workspace / "ksnext-patched";
        write_file(patched, program);
        // owner_all makes the copy executable.
        fs::permissions(patched, fs::perms::owner_all);
        RunResult result = run(patched.string(), { "-q" });
        EXPECT_EQ(result.out, "\nNext FAX Event (board 1):\n\n" + HEADING
                      + "    1 92/05/01  9:07 Send     FAX    3 5551212          Smith                \n" + RULE);
        EXPECT_EQ(result.code, 1);
    }
}

// Control files damaged after they were queued: records missing or past
// the end leave file lines out; a header that cannot be read is an error.
TEST_F(KsnextTest, DamagedControlFiles)
{
    seed_pending_queue();
    start_manager();
    fs::path transfer_file = queue_directory(cas_dir, cas::QUEUE_PENDING) / queued_task_file_name(2);
    std::string bytes = read_file(transfer_file);

    // Seven files, two records present.
    bytes = with_header_changed(bytes, [](ControlFileHeader& header) { header.file_count = 7; });
    write_file(transfer_file, bytes);
    // The count column now says 7, yet only the two records that are present give file lines.
    RunResult more_files = run("ksnext", { "-a", "-v", "-u", "report" });
    EXPECT_EQ(more_files.out, "\nAll Pending FAX Events (board 1) matching 'report':\n\n" + HEADING
                  + "    2 05/01/92  9:07 Send     TRF    7 5551234          Jones                \n" + file_lines() + RULE);
    EXPECT_EQ(more_files.code, 1);

    // Records past the end of the file.
    bytes = with_header_changed(bytes, [](ControlFileHeader& header) { header.record_offset = 60000; });
    write_file(transfer_file, bytes);
    // With the records out of reach the row stays but no file lines follow, and the code is still
    // 1.
    RunResult past_end = run("ksnext", { "-a", "-v", "-u", "report" });
    EXPECT_EQ(past_end.out, "\nAll Pending FAX Events (board 1) matching 'report':\n\n" + HEADING
                  + "    2 05/01/92  9:07 Send     TRF    7 5551234          Jones                \n" + RULE);
    EXPECT_EQ(past_end.code, 1);

    fs::path fax_file = queue_directory(cas_dir, cas::QUEUE_PENDING) / queued_task_file_name(1);
    // 200 bytes leave a header too short to read. The heading is already out when the error
    // follows, and the code is 250.
    fs::resize_file(fax_file, 200);
    RunResult truncated = run("ksnext", {});
    EXPECT_EQ(truncated.out, "\nNext FAX Event (board 1):\n\n" + HEADING + "\n\aError: Error reading fax queue data\n");
    EXPECT_EQ(truncated.code, 250);
}

// An event that another program removed between the walk and the open.
TEST_F(KsnextTest, VanishedEventIsAnError)
{
    seed_pending_queue();
    start_manager();
    // Removed after the manager has started, the event fails to open and gives the same read error
    // as a cut header.
    fs::remove(queue_directory(cas_dir, cas::QUEUE_PENDING) / queued_task_file_name(1));
    RunResult result = run("ksnext", { "-q" });
    EXPECT_EQ(result.out, "\nNext FAX Event (board 1):\n\n" + HEADING + "\n\aError: Error reading fax queue data\n");
    EXPECT_EQ(result.code, 250);
}

TEST_F(KsnextTest, OptionErrors)
{
    start_manager();
    // An unknown option and a board with no manager both end with 250. Help ends with a blank line
    // and code 255.
    RunResult unknown = run("ksnext", { "-a", "-Z" });
    EXPECT_EQ(unknown.out, "\n\aError: Unknown option (or wrong Kestro version) [-Z]\n");
    EXPECT_EQ(unknown.code, 250);
    RunResult no_board = run("ksnext", { "-b", "2" });
    EXPECT_EQ(no_board.out, "\n\aError: No fax board found (or invalid board number selected)\n");
    EXPECT_EQ(no_board.code, 250);
    RunResult help = run("ksnext", { "?" });
    EXPECT_EQ(help.code, 255);
    EXPECT_EQ(help.out.rfind("Displays a list of tranmissions waiting to be sent\n", 0), 0u);
    EXPECT_EQ(help.out.substr(help.out.size() - 2), "\n\n");
}

} // namespace
