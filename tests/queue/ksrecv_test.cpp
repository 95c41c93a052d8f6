// KSRECV against a real manager with a seeded receive queue: the listing,
// moves under free names, cover texts, and deletion only after a full move.
#include "queue_fixture.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr const char* BANNER = "\nKSRecv.exe - Kestro v5.2\n\n";
// Events whose tag is this marker are left out of listings and moves unless -i is given.
const std::string MAIL_MARKER = "*******************   Intel PCEO IMAIL TCF   ******************";
// Printed in place of the arrow line when no free destination name is found; the file stays, and
// so does its event.
const std::string WARNING = "\aWarning: failed to create temporary file, not moved\n\n";
// Printed after an event's last file when -x removes the event. It is absent whenever any file of
// the event did not move.
const std::string DELETED = "    Control file deleted from receive queue\n";

// Pads only and never cuts: text longer than width comes back as it is.
std::string padded(const std::string& text, std::size_t width)
{
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

class KsrecvTest : public QueueTest {
protected:
    fs::path in = workspace / "in";

    // The destination directory has to exist before any move into it.
    void SetUp() override { fs::create_directories(in); }

    std::string destination(const std::string& name) const { return (in / name).string(); }

    // The date-stamped name of today with a counter and an extension.
    std::string stamped(int counter, const std::string& extension) const
    {
        // Counter 0 is the first name tried; a move that finds it taken uses 1, then 2.
        return date_stamped_name(in.string() + "/", today(), counter, extension);
    }

    static std::string arrow(const FileTransferRecord& record, const std::string& to, const std::string& outcome = "OK")
    {
        // The line for one file: four spaces, the queued path, an arrow, the destination, then OK
        // or the manager's error text.
        return "    " + record.file_path + " --> " + to + ":" + outcome + "\n";
    }

    // Checks the move-mode header (today's date, a time, the rule) and
    // returns what follows it.
    static std::string after_move_header(const std::string& out, const std::string& what)
    {
        std::tm now = today();
        char date[48];
        std::snprintf(date, sizeof date, "%02d/%02d/%04d ", now.tm_mon + 1, now.tm_mday, now.tm_year + 1900);
        std::string start = "\nMove " + what + " " + date;
        std::string rule = "\n" + std::string(33, '-') + "\n";
        std::size_t time_at = start.size();
        // The header reads '\nMove ', then what, a space, today as MM/DD/YYYY and a space, then
        // five characters of time such as 09:07, then a line of 33 dashes. The time is checked
        // only for a leading digit and a colon as its third character. what is 'faxes ' for -m, '
        // files' for -f and 'faxes files' for both.
        bool well_formed = out.rfind(start, 0) == 0 && out.size() >= time_at + 5 + rule.size()
            && std::isdigit(static_cast<unsigned char>(out[time_at])) && out[time_at + 2] == ':'
            && out.compare(time_at + 5, rule.size(), rule) == 0;
        if (!well_formed) {
            ADD_FAILURE() << "no move header \"" << start << "hh:mm\" in: " << out;
            // On a bad header the whole output is returned, so the caller's comparison fails too
            // and shows it.
            return out;
        }
        return out.substr(time_at + 5 + rule.size());
    }

    ControlFileHeader fax_header(const std::string& station = "+1 555 0100")
    {
        ControlFileHeader fax = header(EVENT_RECEIVE, TRANSFER_FAX_STANDARD, STATUS_COMPLETE);
        // The station ID names a fax in the listing.
        fax.station_id = station;
        return fax;
    }

    ControlFileHeader transfer_header(const std::string& sender = "Head Office")
    {
        ControlFileHeader transfer = header(EVENT_RECEIVE, TRANSFER_FILE, STATUS_COMPLETE);
        transfer.sender = sender;
        // The listing shows the sender, so this station ID never appears.
        transfer.station_id = "ignored when a sender is given";
        return transfer;
    }
};

TEST_F(KsrecvTest, EmptyQueue)
{
    start_manager();
    RunResult result = run("ksrecv", { "-m", "-f" });
    EXPECT_EQ(result.out, "No received events found\n");
    EXPECT_EQ(result.err, BANNER);
    EXPECT_EQ(result.code, 0);
}

TEST_F(KsrecvTest, ListShowsEventsAndFilesAndCountsNewFiles)
{
    seed(cas::QUEUE_RECEIVE, 1, fax_header(),
         { received("F1.DCX", "dcx one", FILE_TYPE_DCX, FILE_NEW, 3), received("F2.DCX", "dcx two", FILE_TYPE_DCX, FILE_READ, 1) });
    FileTransferRecord moved;
    moved.file_status = FILE_MOVED;
    moved.file_size = 20;
    moved.file_path = (workspace / "elsewhere" / "OLD.TXT").string();
    seed(cas::QUEUE_RECEIVE, 2, transfer_header(), { received("REPORT.TXT", "eleven byte", FILE_TYPE_OTHER), moved });
    ControlFileHeader mail = fax_header("MAIL STATION");
    mail.tag = MAIL_MARKER;
    seed(cas::QUEUE_RECEIVE, 3, mail, { received("M.DCX", "mail", FILE_TYPE_DCX, FILE_NEW, 2) });
    start_manager();

    std::string listing = "\nItems in RECEIVE queue (board 1)\n"
                          "\n 5/01/92 09:07 FAX,std  " + padded("+1 555 0100", 35) + "\n"
                          "         <<fax file>>       3 pages new\n"
                          "         <<fax file>>       1 pages read\n"
                          "\n 5/01/92 09:07 FILE,trf " + padded("Head Office", 35) + "\n"
                          "         REPORT.TXT        11 bytes new\n"
                          "         OLD.TXT           20 bytes moved to " + moved.file_path + "\n";
    std::string mail_listing = "\n 5/01/92 09:07 FAX,std  " + padded("MAIL STATION", 35) + "\n"
                               "         <<fax file>>       2 pages new\n";

    // Listing mode, without -m or -f, so -x removes nothing. The code counts files still new: F1
    // and REPORT.TXT make 2, since F2 was read and OLD.TXT moved. Faxes show pages, transfers show
    // bytes, a moved file shows where it went, and the mail event is left out.
    RunResult list = run("ksrecv", { "-x", "-v" });
    EXPECT_EQ(list.out, listing);
    EXPECT_EQ(list.err, BANNER);
    EXPECT_EQ(list.code, 2);
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 1, 2, 3 })) << "-x alone removes nothing";

    // -i brings the mail event in, and its new fax raises the code to 3.
    RunResult with_mail = run("ksrecv", { "-i", "-q" });
    EXPECT_EQ(with_mail.out, listing + mail_listing);
    EXPECT_EQ(with_mail.code, 3);

    // 'imail' matches the marker's upper-case IMAIL, so matching ignores case.
    RunResult matching = run("ksrecv", { "-i", "-u", "imail" });
    EXPECT_EQ(matching.out, "\nItems in RECEIVE queue (board 1)\n" + mail_listing);
    EXPECT_EQ(matching.code, 1);
}

TEST_F(KsrecvTest, FaxesMoveUnderDateStampedNamesAndTheEventGoesAfterwards)
{
    FileTransferRecord one = received("F1.DCX", "first fax", FILE_TYPE_DCX);
    FileTransferRecord two = received("F2.DCX", "second fax", FILE_TYPE_DCX, FILE_READ);
    seed(cas::QUEUE_RECEIVE, 1, fax_header(), { one, two });
    seed(cas::QUEUE_RECEIVE, 2, transfer_header(), { received("REPORT.TXT", "report", FILE_TYPE_OTHER) });
    start_manager();
    // The first date-stamped name is already taken, so the faxes get counters 1 and 2 and the
    // existing file keeps its content.
    write_file(stamped(0, "dcx"), "already here");

    // -m moves fax events only, so the file transfer is neither moved nor deleted. The read fax
    // moves as well as the new one, and the event goes only after both have moved.
    RunResult result = run("ksrecv", { "-m", "-x", "-d" + in.string() });
    EXPECT_EQ(after_move_header(result.out, "faxes "),
              arrow(one, stamped(1, "dcx")) + arrow(two, stamped(2, "dcx")) + DELETED);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(read_file(stamped(0, "dcx")), "already here");
    EXPECT_EQ(read_file(stamped(1, "dcx")), "first fax");
    EXPECT_EQ(read_file(stamped(2, "dcx")), "second fax");
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 2 })) << "-m leaves file transfers";
}

TEST_F(KsrecvTest, TakenNamesGetLetterVariants)
{
    FileTransferRecord report = received("REPORT.TXT", "new report", FILE_TYPE_OTHER);
    FileTransferRecord readme = received("README", "new readme", FILE_TYPE_OTHER);
    seed(cas::QUEUE_RECEIVE, 1, transfer_header(), { report, readme });
    start_manager();
    // A taken name is varied by replacing the last character before the extension with A, then B.
    // REPORT.TXT and REPORA.TXT are both taken, so the new file gets REPORB.TXT, and README
    // becomes READMA.
    write_file(in / "REPORT.TXT", "old report");
    write_file(in / "REPORA.TXT", "old variant");
    write_file(in / "README", "old readme");

    // A -d value given as a separate argument with a trailing slash works as well as one attached
    // to -d.
    RunResult result = run("ksrecv", { "-f", "-d", in.string() + "/" });
    EXPECT_EQ(after_move_header(result.out, " files"),
              arrow(report, destination("REPORB.TXT")) + arrow(readme, destination("READMA")));
    EXPECT_EQ(read_file(in / "REPORT.TXT"), "old report");
    EXPECT_EQ(read_file(in / "REPORA.TXT"), "old variant");
    EXPECT_EQ(read_file(in / "REPORB.TXT"), "new report");
    EXPECT_EQ(read_file(in / "READMA"), "new readme");

    // The manager now records where the files went.
    RunResult list = run("ksrecv", { "-q" });
    // With no new files left the code is 0, and the records now show their new names and where
    // they moved.
    EXPECT_EQ(list.out, "\nItems in RECEIVE queue (board 1)\n\n 5/01/92 09:07 FILE,trf " + padded("Head Office", 35)
                  + "\n         REPORB.TXT        10 bytes moved to " + destination("REPORB.TXT")
                  + "\n         READMA            10 bytes moved to " + destination("READMA") + "\n");
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 1 })) << "no -x: the event stays";
}

TEST_F(KsrecvTest, OverwriteReplacesTheExistingFile)
{
    FileTransferRecord report = received("REPORT.TXT", "new report", FILE_TYPE_OTHER);
    seed(cas::QUEUE_RECEIVE, 1, transfer_header(), { report });
    start_manager();
    write_file(in / "REPORT.TXT", "old report");

    // -w replaces the file already at the name instead of trying a variant.
    RunResult result = run("ksrecv", { "-f", "-w", "-x", "-d" + in.string() });
    EXPECT_EQ(after_move_header(result.out, " files"), arrow(report, destination("REPORT.TXT")) + DELETED);
    EXPECT_EQ(read_file(in / "REPORT.TXT"), "new report");
    EXPECT_FALSE(fs::exists(in / "REPORA.TXT"));
    EXPECT_TRUE(handles_in(cas::QUEUE_RECEIVE).empty());
}

TEST_F(KsrecvTest, OverwriteNeverRemovesADirectory)
{
    FileTransferRecord report = received("REPORT.TXT", "new report", FILE_TYPE_OTHER);
    seed(cas::QUEUE_RECEIVE, 1, transfer_header(), { report });
    start_manager();
    // A directory holds the name. Even -w leaves it alone: the move fails with the manager's
    // 'already exists' and the event stays.
    fs::create_directories(in / "REPORT.TXT" / "inside");

    RunResult result = run("ksrecv", { "-f", "-w", "-x", "-d" + in.string() });
    EXPECT_EQ(after_move_header(result.out, " files"),
              arrow(report, destination("REPORT.TXT"), "020C File already exists"));
    EXPECT_TRUE(fs::is_directory(in / "REPORT.TXT" / "inside"));
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 1 }));
}

TEST_F(KsrecvTest, ANameThatCannotBeVariedIsNotMovedAndKeepsTheEvent)
{
    FileTransferRecord profile = received(".profile", "received", FILE_TYPE_OTHER);
    seed(cas::QUEUE_RECEIVE, 1, transfer_header(), { profile });
    start_manager();
    write_file(in / ".profile", "mine");

    // No free variant is found for .profile, so the warning replaces the arrow line and -x keeps
    // the event.
    RunResult result = run("ksrecv", { "-f", "-x", "-d" + in.string() });
    EXPECT_EQ(after_move_header(result.out, " files"), WARNING);
    EXPECT_EQ(read_file(in / ".profile"), "mine");
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 1 }));

    // Once the name is free the same file moves and the event goes.
    fs::remove(in / ".profile");
    // With the name free, the same file now moves and the event goes.
    RunResult again = run("ksrecv", { "-f", "-x", "-d" + in.string() });
    EXPECT_EQ(after_move_header(again.out, " files"), arrow(profile, destination(".profile")) + DELETED);
    EXPECT_EQ(read_file(in / ".profile"), "received");
}

TEST_F(KsrecvTest, RecordsAlreadyMovedOrDeletedKeepTheEvent)
{
    FileTransferRecord report = received("REPORT.TXT", "report", FILE_TYPE_OTHER);
    FileTransferRecord gone;
    // A record already marked deleted is not moved, and the event stays even though its other file
    // moved under -x.
    gone.file_status = FILE_DELETED;
    gone.file_path = (cas_dir / "RECEIVED" / "GONE.TXT").string();
    seed(cas::QUEUE_RECEIVE, 1, transfer_header(), { report, gone });
    start_manager();

    RunResult result = run("ksrecv", { "-f", "-x", "-d" + in.string() });
    EXPECT_EQ(after_move_header(result.out, " files"), arrow(report, destination("REPORT.TXT")));
    EXPECT_EQ(read_file(in / "REPORT.TXT"), "report");
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 1 }));
}

TEST_F(KsrecvTest, SelectionByKindMailAndEmptyTransfers)
{
    FileTransferRecord fax = received("F.DCX", "fax", FILE_TYPE_DCX);
    seed(cas::QUEUE_RECEIVE, 1, fax_header(), { fax });
    ControlFileHeader mail = fax_header();
    mail.tag = MAIL_MARKER;
    FileTransferRecord mail_fax = received("M.DCX", "mail", FILE_TYPE_DCX);
    seed(cas::QUEUE_RECEIVE, 2, mail, { mail_fax });
    ControlFileHeader empty = transfer_header();
    empty.cover_page = 1;
    // An event with its cover flag set, cover text, and no files at all.
    seed(cas::QUEUE_RECEIVE, 3, empty, {}, "Cover of an empty transfer\n");
    FileTransferRecord other_file = received("OTHER.BIN", "other", FILE_TYPE_OTHER);
    seed(cas::QUEUE_RECEIVE, 4, transfer_header(), { other_file });
    start_manager();

    // -f with -R: the empty transfer is left alone, faxes and mail too.
    RunResult skip_empty = run("ksrecv", { "-f", "-R", "-x", "-d" + in.string() });
    EXPECT_EQ(after_move_header(skip_empty.out, " files"), arrow(other_file, destination("OTHER.BIN")) + DELETED);
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 1, 2, 3 }));

    // -f alone: the empty transfer's cover text is saved and the event goes.
    RunResult files = run("ksrecv", { "-f", "-x", "-d" + in.string() });
    // The cover text takes the CVR name with counter 0, and the empty transfer is deleted with
    // nothing to move.
    EXPECT_EQ(after_move_header(files.out, " files"), "Cover sheet text saved in " + stamped(0, "CVR") + "\n" + DELETED);
    EXPECT_EQ(read_file(stamped(0, "CVR")), "Cover of an empty transfer\n");
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 1, 2 }));

    // -m and -f together take every kind but still skip Intel mail.
    RunResult both = run("ksrecv", { "-m", "-f", "-x", "-d" + in.string() });
    // Mail is skipped even with both kinds. The fax takes dcx counter 0, since the CVR file has a
    // different name.
    EXPECT_EQ(after_move_header(both.out, "faxes files"), arrow(fax, stamped(0, "dcx")) + DELETED);
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 2 }));

    RunResult mail_too = run("ksrecv", { "-m", "-i", "-x", "-d" + in.string() });
    // -i lets the mail event move. Counter 0 is taken by the previous run's fax, so the mail gets
    // 1.
    EXPECT_EQ(after_move_header(mail_too.out, "faxes "), arrow(mail_fax, stamped(1, "dcx")) + DELETED);
    EXPECT_EQ(read_file(stamped(1, "dcx")), "mail");
    EXPECT_TRUE(handles_in(cas::QUEUE_RECEIVE).empty());
}

TEST_F(KsrecvTest, CoverTextIsCopiedInWholeChunksThenUpToTheFirstNul)
{
    std::string whole(1024, 'w');
    whole[100] = '\0';  // a NUL inside a whole chunk is copied as it is
    std::string partial = std::string(512, 'p') + "tail of the text" + std::string(1, '\0') + "junk after NUL";

    ControlFileHeader first = fax_header();
    first.cover_page = 1;
    // Each flagged event saves its cover text under the next CVR counter. Event 3 has text but no
    // flag, so nothing is saved for it.
    seed(cas::QUEUE_RECEIVE, 1, first, { received("A.DCX", "a", FILE_TYPE_DCX) }, whole);
    ControlFileHeader second = fax_header();
    second.cover_page = 1;
    seed(cas::QUEUE_RECEIVE, 2, second, { received("B.DCX", "b", FILE_TYPE_DCX) }, partial);
    ControlFileHeader unflagged = fax_header();
    seed(cas::QUEUE_RECEIVE, 3, unflagged, { received("C.DCX", "c", FILE_TYPE_DCX) }, "not saved: no cover flag");
    start_manager();

    RunResult result = run("ksrecv", { "-m", "-d" + in.string() });
    EXPECT_EQ(result.code, 0);
    // The 1024-byte text is kept whole, NUL included. The second is cut at its first NUL, after
    // the 512 p's and the tail.
    EXPECT_EQ(read_file(stamped(0, "CVR")), whole);
    EXPECT_EQ(read_file(stamped(1, "CVR")), std::string(512, 'p') + "tail of the text");
    EXPECT_FALSE(fs::exists(stamped(2, "CVR")));
    EXPECT_NE(result.out.find("Cover sheet text saved in " + stamped(1, "CVR") + "\n"), std::string::npos);
}

TEST_F(KsrecvTest, AMissingDestinationMovesNothingAndDeletesNothing)
{
    FileTransferRecord fax = received("F.DCX", "fax", FILE_TYPE_DCX);
    ControlFileHeader with_cover = fax_header();
    with_cover.cover_page = 1;
    seed(cas::QUEUE_RECEIVE, 1, with_cover, { fax }, "Please call back.\n");
    start_manager();
    fs::path missing = workspace / "missing";

    // The destination does not exist. The cover file cannot be created, the fax move fails with
    // the manager's 'File not found', and -x keeps both the event and its file.
    RunResult result = run("ksrecv", { "-m", "-x", "-d" + missing.string() });
    // The expected name uses counter 0, since nothing in the missing directory can be taken.
    std::string target = date_stamped_name(missing.string() + "/", today(), 0, "dcx");
    EXPECT_EQ(after_move_header(result.out, "faxes "),
              "unable to create cover sheet file\n" + arrow(fax, target, "0302 File not found"));
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 1 }));
    EXPECT_EQ(read_file(fax.file_path), "fax");
}

TEST_F(KsrecvTest, DestinationsKeepTheirCase)
{
    FileTransferRecord file = received("Mixed.Case", "file", FILE_TYPE_OTHER);
    seed(cas::QUEUE_RECEIVE, 1, transfer_header(), { file });
    start_manager();
    fs::path mixed = workspace / "Mixed Dir";
    fs::create_directories(mixed);

    // A mixed-case directory containing a space: names are used as given, neither folded nor
    // split.
    RunResult result = run("ksrecv", { "-f", "-x", "-d" + mixed.string() });
    EXPECT_EQ(after_move_header(result.out, " files"), arrow(file, (mixed / "Mixed.Case").string()) + DELETED);
    EXPECT_EQ(read_file(mixed / "Mixed.Case"), "file");
}

// A record holds at most 79 characters of path: a longer destination (here a
// directory at the 127-character limit) is refused by the manager, and the
// file stays in the queue with nothing left behind.
TEST_F(KsrecvTest, DestinationTooLongForTheRecordKeepsTheFile)
{
    FileTransferRecord fax = received("F.DCX", "fax", FILE_TYPE_DCX);
    seed(cas::QUEUE_RECEIVE, 1, fax_header(), { fax });
    start_manager();
    std::string base = (workspace / "Faxes").string();
    // The x's fill the directory name to 126 characters; with the separator added, that makes 127.
    fs::path at_limit = base + std::string(126 - base.size(), 'x');
    ASSERT_EQ(at_limit.string().size() + 1, 127u);
    fs::create_directories(at_limit);

    // The manager refuses with 'Path not found', nothing is created in the directory, and the
    // event and its fax stay in the queue.
    RunResult result = run("ksrecv", { "-m", "-x", "-d" + at_limit.string() });
    EXPECT_EQ(after_move_header(result.out, "faxes "),
              arrow(fax, date_stamped_name(at_limit.string() + "/", today(), 0, "dcx"), "0303 Path not found"));
    EXPECT_TRUE(fs::is_empty(at_limit));
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 1 }));
    EXPECT_EQ(read_file(fax.file_path), "fax");
}

TEST_F(KsrecvTest, DefaultAndRelativeDestinations)
{
    FileTransferRecord first = received("FIRST.TXT", "first", FILE_TYPE_OTHER);
    seed(cas::QUEUE_RECEIVE, 1, transfer_header(), { first });
    FileTransferRecord second = received("SECOND.TXT", "second", FILE_TYPE_OTHER);
    seed(cas::QUEUE_RECEIVE, 2, transfer_header(), { second });
    start_manager();

    RunOptions in_destination;
    in_destination.cwd = in;
    // With no -d the current directory is the destination. A -u that matches nothing prints the
    // header alone.
    RunResult here = run("ksrecv", { "-f", "-x", "-u", "nothing matches" }, in_destination);
    EXPECT_EQ(after_move_header(here.out, " files"), "");
    // A bare name given as an argument does not restrict the move: both transfers move and both
    // events go.
    RunResult current = run("ksrecv", { "SECOND.TXT", "-f", "-x" }, in_destination);
    EXPECT_EQ(after_move_header(current.out, " files"), arrow(first, destination("FIRST.TXT")) + DELETED
                  + arrow(second, destination("SECOND.TXT")) + DELETED);

    fs::create_directories(workspace / "Sub Dir");
    // Event 3 is seeded while the manager runs, and the manager is then stopped and started again
    // before the next run.
    seed(cas::QUEUE_RECEIVE, 3, transfer_header(), { received("THIRD.TXT", "third", FILE_TYPE_OTHER) });
    select_board(0);
    manager->stop();
    start_manager();
    RunOptions in_workspace;
    in_workspace.cwd = workspace.path();
    RunResult relative = run("ksrecv", { "-f", "-d", "Sub Dir" }, in_workspace);
    // A relative -d is used as typed: the arrow shows 'Sub Dir/THIRD.TXT', and the file lands
    // under the working directory.
    EXPECT_NE(relative.out.find(" --> Sub Dir/THIRD.TXT:OK\n"), std::string::npos) << relative.out;
    EXPECT_EQ(read_file(workspace / "Sub Dir" / "THIRD.TXT"), "third");
}

TEST_F(KsrecvTest, DamagedControlFilesAreSkippedAndNeverDeleted)
{
    FileTransferRecord one = received("ONE.TXT", "one", FILE_TYPE_OTHER);
    FileTransferRecord two = received("TWO.TXT", "two", FILE_TYPE_OTHER);
    fs::path more_files = seed(cas::QUEUE_RECEIVE, 1, transfer_header(), { one });
    fs::path truncated = seed(cas::QUEUE_RECEIVE, 2, transfer_header(), { two });
    start_manager();

    // Three files, one record present.
    write_file(more_files, with_header_changed(read_file(more_files), [](ControlFileHeader& header) { header.file_count = 3; }));
    // Cut to 300 bytes, event 2 drops out of the listing and is never moved.
    fs::resize_file(truncated, 300);

    // The listing shows event 1 with its one record and code 1, and skips event 2.
    RunResult list = run("ksrecv", { "-q" });
    EXPECT_EQ(list.out, "\nItems in RECEIVE queue (board 1)\n\n 5/01/92 09:07 FILE,trf " + padded("Head Office", 35)
                  + "\n         ONE.TXT            3 bytes new\n");
    EXPECT_EQ(list.code, 1);

    // Whatever the manager says to the move, the event is not complete.
    RunResult move = run("ksrecv", { "-f", "-x", "-d" + in.string() });
    // Only the start of the arrow line is fixed; the outcome text after the colon is not checked.
    EXPECT_EQ(after_move_header(move.out, " files").rfind("    " + one.file_path + " --> " + destination("ONE.TXT") + ":", 0), 0u) << move.out;
    // No event is deleted: both handles remain, and event 2's file is untouched.
    EXPECT_EQ(move.out.find(DELETED), std::string::npos);
    EXPECT_EQ(move.code, 0);
    EXPECT_EQ(handles_in(cas::QUEUE_RECEIVE), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(read_file(two.file_path), "two");
}

TEST_F(KsrecvTest, VanishedEventIsSkipped)
{
    FileTransferRecord first = received("ONE.DCX", "one", FILE_TYPE_DCX);
    fs::path vanishing = seed(cas::QUEUE_RECEIVE, 1, fax_header(), { first });
    FileTransferRecord second = received("TWO.DCX", "two", FILE_TYPE_DCX);
    seed(cas::QUEUE_RECEIVE, 2, fax_header(), { second });
    start_manager();
    // The control file is removed after the manager has started. The move skips that event, moves
    // the next fax under counter 0, and leaves the first fax's file in place.
    fs::remove(vanishing);

    RunResult result = run("ksrecv", { "-m", "-x", "-d" + in.string() });
    EXPECT_EQ(after_move_header(result.out, "faxes "), arrow(second, stamped(0, "dcx")) + DELETED);
    EXPECT_EQ(read_file(first.file_path), "one");
}

TEST_F(KsrecvTest, OptionErrors)
{
    start_manager();
    // -d as the last argument, with no directory after it, is an error with 250.
    RunResult no_directory = run("ksrecv", { "-m", "-d" });
    EXPECT_EQ(no_directory.out, "\n\aError: Directory name required after -d option\n");
    EXPECT_EQ(no_directory.code, 250);
    RunResult unknown = run("ksrecv", { "-k" });
    EXPECT_EQ(unknown.out, "\n\aError: Unknown option (or wrong Kestro version) [-k]\n");
    EXPECT_EQ(unknown.code, 250);
    // -? prints the help with code 255.
    RunResult help = run("ksrecv", { "-?" });
    EXPECT_EQ(help.code, 255);
    EXPECT_EQ(help.out.rfind("Moves files/faxes from the receive queue to DOS files\n", 0), 0u);
}

} // namespace
