// KSDEL against a real manager with seeded queues: named IDs, "*" with its
// queue choice, the filters, the confirmation prompt and -x.
#include "queue_fixture.h"
#include "prerequisites.h"

#include <unistd.h>

namespace {

// Printed on standard error before anything else unless -q is given; tests that pass -q expect
// standard error to be empty.
constexpr const char* BANNER = "\nKSDel.exe - Kestro v5.2\n\n";
// The confirmation for '*' goes to standard error, starting with a beep, whatever -o says; only
// the queue name inside it changes.
constexpr const char* PROMPT_ALL = "\a\nDelete ALL events from ALL queues (Y/N)? ";

// One line per deleted event, naming the queue the event was found in.
std::string removed(int handle, const std::string& queue)
{
    return "Event #" + std::to_string(handle) + " deleted from '" + queue + "' queue\n";
}

class KsdelTest : public QueueTest {
protected:
    // Pending 1, 2; receive 3, 4; log 5, 6.
    void seed_three_queues()
    {
        // Each queue gets a fax plus either a file transfer or a second fax, with differing
        // statuses. The filter cases in StarWithFilters rely on exactly this mix.
        seed(cas::QUEUE_PENDING, 1, header(EVENT_SEND, TRANSFER_FAX_STANDARD, STATUS_WAITING));
        seed(cas::QUEUE_PENDING, 2, header(EVENT_SEND, TRANSFER_FILE, STATUS_WAITING));
        seed(cas::QUEUE_RECEIVE, 3, header(EVENT_RECEIVE, TRANSFER_FAX_STANDARD, STATUS_COMPLETE));
        seed(cas::QUEUE_RECEIVE, 4, header(EVENT_RECEIVE, TRANSFER_FILE, STATUS_COMPLETE));
        seed(cas::QUEUE_LOG, 5, header(EVENT_SEND, TRANSFER_FAX_STANDARD, STATUS_COMPLETE));
        // A negative status, which makes this the only event that -se selects.
        seed(cas::QUEUE_LOG, 6, header(EVENT_SEND, TRANSFER_FAX_STANDARD, -0x0463));
    }

    // Handles come back pending first, then receive, then log, so expected vectors are written in
    // that order.
    std::vector<int> all_handles()
    {
        std::vector<int> handles;
        for (std::uint8_t queue : { cas::QUEUE_PENDING, cas::QUEUE_RECEIVE, cas::QUEUE_LOG })
            for (int handle : handles_in(queue))
                handles.push_back(handle);
        return handles;
    }
};

TEST_F(KsdelTest, HelpWithoutArgumentsAndStarNeedsAQueue)
{
    seed_three_queues();
    start_manager();
    // With no arguments the help goes to standard output and the banner to standard error, and the
    // code is 255.
    RunResult help = run("ksdel", {});
    EXPECT_EQ(help.code, 255);
    EXPECT_EQ(help.err, BANNER);
    EXPECT_EQ(help.out.rfind("Removes pending, received, or logged faxes.\n", 0), 0u);
    // The last line of the help is exactly these 63 characters, newline included.
    EXPECT_EQ(help.out.substr(help.out.size() - 63), "        NOTE:     use \"quotes\" around text with embedded space\n");

    // '*' without a queue option is refused before anything is touched, so all six events are
    // still there.
    RunResult no_queue = run("ksdel", { "*", "-n" });
    EXPECT_EQ(no_queue.out, "\n\aError: -p, -r, -l, or -a option required with KSDEL *\n");
    EXPECT_EQ(no_queue.code, 250);
    EXPECT_EQ(all_handles(), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
}

TEST_F(KsdelTest, NamedIdsComeOutOfWhicheverQueueHoldsThem)
{
    seed_three_queues();
    start_manager();
    // Named IDs are deleted from whichever queue holds them, in argument order, whatever -L says.
    // 99 is in no queue, 'abc' reads as 0 and '1x' as 1. The code is the number deleted: 6, 3 and
    // 1 make 3.
    RunResult result = run("ksdel", { "6", "3", "99", "abc", "1x", "-L" });
    EXPECT_EQ(result.out, removed(6, "Log") + removed(3, "Receive") + "Event # 99 NOT deleted\n"
                  + "Event # 0 NOT deleted\n" + removed(1, "Pending"));
    EXPECT_EQ(result.err, BANNER);
    EXPECT_EQ(result.code, 3);
    EXPECT_EQ(all_handles(), (std::vector<int> { 2, 4, 5 }));
}

TEST_F(KsdelTest, NamedIdsThatTheFiltersExcludeStay)
{
    seed_three_queues();
    start_manager();
    // Filters apply to named IDs too. Event 5 is complete rather than an error, so only 6 goes.
    RunResult result = run("ksdel", { "5", "6", "-q", "-se" });
    EXPECT_EQ(result.out, "Event # 5 NOT deleted\n" + removed(6, "Log"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.code, 1);
}

TEST_F(KsdelTest, StarWithFilters)
{
    // Each case lists the handles expected to survive. Event 5 is reseeded with an URGENT tag so
    // that -u has exactly one match. -st removes the two file transfers and -sf the four faxes,
    // while -sf -sc removes only the complete faxes 3 and 5, so status filters combine.
    struct Case {
        std::vector<std::string> options;
        std::vector<int> remaining;
    } cases[] = {
        { { "-p" }, { 3, 4, 5, 6 } },
        { { "-r" }, { 1, 2, 5, 6 } },
        { { "-l" }, { 1, 2, 3, 4 } },
        { { "-a" }, {} },
        { { "-a", "-sc" }, { 1, 2, 6 } },
        { { "-a", "-se" }, { 1, 2, 3, 4, 5 } },
        { { "-a", "-sa" }, { 1, 2, 3, 4, 5, 6 } },
        { { "-a", "-st" }, { 1, 3, 5, 6 } },
        { { "-a", "-sf" }, { 2, 4 } },
        { { "-a", "-sf", "-sc" }, { 1, 2, 4, 6 } },
        { { "-p", "-r" }, { 1, 2, 5, 6 } },  // the last queue option counts
        { { "-a", "-u", "urgent" }, { 1, 2, 3, 4, 6 } },
    };
    // Every case starts from a fresh queue: the manager is stopped, the queue directory is wiped
    // and reseeded, and the manager is restarted. No case sees another's deletions.
    for (const Case& c : cases) {
        std::string name;
        for (const auto& option : c.options)
            name += option + " ";
        SCOPED_TRACE(name);
        select_board(0);
        if (manager)
            manager->stop();
        fs::remove_all(cas_dir);
        seed_three_queues();
        ControlFileHeader urgent = header(EVENT_SEND, TRANSFER_FAX_STANDARD, STATUS_COMPLETE);
        urgent.tag = "KSSend URGENT";
        seed(cas::QUEUE_LOG, 5, urgent);
        start_manager();

        std::vector<std::string> args { "*", "-n", "-q" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult result = run("ksdel", args);
        // The exit code is the count deleted: for -p that is 6 - 4 = 2.
        int deleted = 6 - static_cast<int>(c.remaining.size());
        EXPECT_EQ(result.code, deleted);
        EXPECT_NE(result.out.find("\nEvents deleted: " + std::to_string(deleted) + "\n"), std::string::npos) << result.out;
        EXPECT_EQ(all_handles(), c.remaining);
    }
}

// With -n no prompt is printed, so standard error holds only the banner. Deletions come in queue
// order, pending to log, followed by the total.
TEST_F(KsdelTest, StarMessagesInQueueOrder)
{
    seed_three_queues();
    start_manager();
    RunResult result = run("ksdel", { "*", "-a", "-n" });
    EXPECT_EQ(result.out, removed(1, "Pending") + removed(2, "Pending") + removed(3, "Receive") + removed(4, "Receive")
                  + removed(5, "Log") + removed(6, "Log") + "\nEvents deleted: 6\n");
    EXPECT_EQ(result.err, BANNER);
    EXPECT_EQ(result.code, 6);
}

TEST_F(KsdelTest, DateLimitIsExclusive)
{
    struct Seeded {
        int handle;
        DosDate date;
    } seeded[] = { { 1, { 1992, 4, 30 } }, { 2, { 1992, 5, 1 } }, { 3, { 1992, 5, 2 } }, { 4, { 1991, 12, 31 } } };
    for (const Seeded& s : seeded) {
        ControlFileHeader event = header(EVENT_SEND, TRANSFER_FAX_STANDARD, STATUS_COMPLETE);
        event.event_date = pack_dos_date(s.date);
        seed(cas::QUEUE_LOG, static_cast<std::uint16_t>(s.handle), event);
    }
    start_manager();
    // Nothing is older than the last day of 1991, not even handle 4, which falls on that very day.
    RunResult early = run("ksdel", { "*", "-L", "-n", "-q", "-d", "12/31/1991" });
    EXPECT_EQ(early.out, "\nEvents deleted: 0\n");
    EXPECT_EQ(early.code, 0);

    // Two-digit years work: 5/1/92 removes the 4/30/92 and 12/31/91 events and keeps 5/1 and 5/2.
    RunResult result = run("ksdel", { "*", "-L", "-n", "-q", "-d", "5/1/92" });
    EXPECT_EQ(result.out, removed(1, "Log") + removed(4, "Log") + "\nEvents deleted: 2\n");
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(handles_in(cas::QUEUE_LOG), (std::vector<int> { 2, 3 }));

    // The date may follow -d directly and may use dashes; only the day after the 5/1 event takes
    // it.
    RunResult same_day = run("ksdel", { "*", "-L", "-n", "-q", "-d05/01/1992" });
    EXPECT_EQ(same_day.code, 0);
    RunResult day_after = run("ksdel", { "*", "-L", "-n", "-q", "-d", "05-02-1992" });
    EXPECT_EQ(day_after.out, removed(2, "Log") + "\nEvents deleted: 1\n");
}

// Without a terminal the answer comes from standard input; its end is "no".
TEST_F(KsdelTest, PromptAnswersFromStandardInput)
{
    // beeps holds one BEL for each key read that is neither yes nor no. For example, 'q\n?y' reads
    // q, the newline and ?, giving three beeps, then y. Reading stops at the answer, so the
    // newline after 'Y' costs nothing, and end of input without an answer means no.
    struct Case {
        std::string input;
        std::string out;
        std::string beeps;  // what follows the prompt on standard error
        int code;
    } cases[] = {
        { "y", "YES\n", "", 6 },
        { "Y\n", "YES\n", "", 6 },
        { "n", "NO. Delete cancelled\n", "", 0 },
        { "N", "NO. Delete cancelled\n", "", 0 },
        { "", "NO. Delete cancelled\n", "", 0 },
        { "x", "NO. Delete cancelled\n", "\a", 0 },
        { "q\n?y", "YES\n", "\a\a\a", 6 },
        { "\033[Ay", "YES\n", "\a\a\a", 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input '" + c.input + "'");
        select_board(0);
        if (manager)
            manager->stop();
        fs::remove_all(cas_dir);
        seed_three_queues();
        start_manager();

        RunResult result = run("ksdel", { "*", "-a", "-q" }, c.input);
        EXPECT_EQ(result.err, PROMPT_ALL + c.beeps);
        // On yes only the start is compared, since the deletion lines follow it; on no the output
        // must be exactly the cancel line.
        EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
        EXPECT_EQ(result.code, c.code);
        // Either all six events are removed or none.
        EXPECT_EQ(all_handles().size(), c.code == 0 ? 6u : 0u);
        if (c.code == 0) {
            EXPECT_EQ(result.out, c.out);
        }
    }
}

TEST_F(KsdelTest, PromptNamesTheQueueAndStaysOffTheOutputFile)
{
    seed_three_queues();
    start_manager();
    fs::path output = workspace / "ksdel.txt";
    // With -o the answer and the listing go to the file and the prompt to standard error, while
    // standard output stays empty.
    RunResult result = run("ksdel", { "*", "-r", "-o" + output.string() }, "y");
    EXPECT_EQ(result.err, std::string(BANNER) + "\a\nDelete ALL events from RECEIVE queue (Y/N)? ");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(read_file(output), "YES\n" + removed(3, "Receive") + removed(4, "Receive") + "\nEvents deleted: 2\n");
    EXPECT_EQ(result.code, 2);

    // The prompt names the queue the option chose. With -q the banner is dropped, so standard
    // error is the prompt alone.
    for (auto [option, name] : { std::pair { "-p", "PENDING queue" }, { "-L", "LOGGED queue" } }) {
        RunResult refused = run("ksdel", { "*", option, "-q" }, "n");
        EXPECT_EQ(refused.err, std::string("\a\nDelete ALL events from ") + name + " (Y/N)? ");
    }
}

// On a real terminal the prompt and its answers use the terminal, even when
// -o sends everything else to a file; other keys do not answer it.
TEST_F(KsdelTest, TerminalPromptWithOutputFile)
{
    REQUIRE_PREREQUISITE(have_program("tmux"), "tmux is not installed");
    seed_three_queues();
    start_manager();
    fs::path output = workspace / "out.txt";
    fs::path finished = workspace / "finished";
    std::string socket = (workspace / "tmux.sock").string();
    // The run directory lets ksdel reach the fixture's manager from inside tmux. The status lands
    // in 'finished', and the sleep keeps the pane open for the capture.
    std::string command = "CASMGR_RUNDIR='" + run_directory.path().string() + "' '" + bin("ksdel").string()
        + "' '*' -a -o'" + output.string() + "'; echo $? > '" + finished.string() + "'; sleep 60";
    // -f /dev/null keeps any user tmux configuration out of the session.
    ASSERT_EQ(run("/usr/bin/env", { "tmux", "-S", socket, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", command })
                  .code,
              0);
    auto screen = [&] { return run("/usr/bin/env", { "tmux", "-S", socket, "capture-pane", "-p" }).out; };
    // Polls up to 500 times, 20 ms apart, then checks once more, so the result reflects the final
    // state.
    auto wait_for = [&](auto ready) {
        for (int i = 0; i < 500 && !ready(); ++i)
            usleep(20000);
        return ready();
    };
    EXPECT_TRUE(wait_for([&] { return screen().find("Delete ALL events from ALL queues (Y/N)?") != std::string::npos; }))
        << screen();
    // x and Enter must not answer; only Y does. The exit status 6 then shows that every event
    // went.
    for (const char* key : { "x", "Enter", "Y" })
        run("/usr/bin/env", { "tmux", "-S", socket, "send-keys", key });
    EXPECT_TRUE(wait_for([&] { return fs::exists(finished) && !read_file(finished).empty(); }));
    std::string shown = screen();
    run("/usr/bin/env", { "tmux", "-S", socket, "kill-server" });

    EXPECT_EQ(read_file(finished), "6\n");
    EXPECT_EQ(read_file(output).rfind("YES\n" + removed(1, "Pending"), 0), 0u) << read_file(output);
    EXPECT_NE(shown.find("KSDel.exe - Kestro v5.2"), std::string::npos) << shown;
    // The screen shows the banner but not the answer, which went to the output file.
    EXPECT_EQ(shown.find("YES"), std::string::npos) << "the answer goes to the output file: " << shown;
    EXPECT_TRUE(all_handles().empty());
}

TEST_F(KsdelTest, DeletingFilesRemovesOnlyRegularFilesAfterTheEvent)
{
    fs::path document = workspace / "letter.txt";
    fs::path directory = workspace / "a-directory";
    write_file(document, "letter");
    fs::create_directories(directory);
    FileTransferRecord letter, folder, missing;
    letter.file_path = document.string();
    folder.file_path = directory.string();
    missing.file_path = (workspace / "never-there.txt").string();
    // letter is listed twice, next to a directory and a path that never existed. Only one
    // 'deleted!' line may appear, and the directory must survive.
    seed(cas::QUEUE_LOG, 7, header(EVENT_SEND, TRANSFER_FILE, STATUS_COMPLETE), { letter, folder, missing, letter });
    fs::path kept_document = workspace / "kept.txt";
    write_file(kept_document, "kept");
    FileTransferRecord kept;
    kept.file_path = kept_document.string();
    // Status 5 is not complete, so -sc leaves event 8 and its file alone.
    seed(cas::QUEUE_LOG, 8, header(EVENT_SEND, TRANSFER_FILE, 5), { kept });
    start_manager();

    RunResult result = run("ksdel", { "*", "-L", "-n", "-x", "-sc", "-q" });
    EXPECT_EQ(result.out, document.string() + " deleted!\n" + removed(7, "Log") + "\nEvents deleted: 1\n");
    EXPECT_FALSE(fs::exists(document));
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_EQ(read_file(kept_document), "kept") << "a filtered-out event keeps its files";

    // Named without a filter, event 8 goes and -x takes its file with it; the file line comes
    // before the event line.
    RunResult named = run("ksdel", { "8", "-x", "-q" });
    EXPECT_EQ(named.out, kept_document.string() + " deleted!\n" + removed(8, "Log"));
    EXPECT_FALSE(fs::exists(kept_document));
}

TEST_F(KsdelTest, DeletingFilesOfAReceivedEvent)
{
    // For a received event, -x removes the file the record points to.
    FileTransferRecord fax = received("F.DCX", "fax", FILE_TYPE_DCX);
    seed(cas::QUEUE_RECEIVE, 3, header(EVENT_RECEIVE, TRANSFER_FAX_STANDARD, STATUS_COMPLETE), { fax });
    start_manager();
    RunResult result = run("ksdel", { "3", "-x", "-q" });
    EXPECT_EQ(result.out, fax.file_path + " deleted!\n" + removed(3, "Receive"));
    EXPECT_EQ(result.code, 1);
    EXPECT_FALSE(fs::exists(fax.file_path));
}

TEST_F(KsdelTest, DeletingFilesOfADamagedControlFile)
{
    fs::path first = workspace / "first.pcx";
    write_file(first, "first");
    FileTransferRecord record;
    record.file_path = first.string();
    fs::path control = seed(cas::QUEUE_LOG, 9, header(EVENT_SEND, TRANSFER_FAX_STANDARD, STATUS_COMPLETE), { record });
    fs::path truncated = seed(cas::QUEUE_LOG, 10, header(EVENT_SEND, TRANSFER_FAX_STANDARD, STATUS_COMPLETE));
    start_manager();
    // Four files, one record present.
    write_file(control, with_header_changed(read_file(control), [](ControlFileHeader& header) { header.file_count = 4; }));
    // Cut to 100 bytes, event 10 cannot be read and stays in the log queue.
    fs::resize_file(truncated, 100);

    RunResult result = run("ksdel", { "9", "10", "-x", "-q" });
    EXPECT_EQ(result.out, first.string() + " deleted!\n" + removed(9, "Log") + "Event # 10 NOT deleted\n");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(handles_in(cas::QUEUE_LOG), (std::vector<int> { 10 }));
}

TEST_F(KsdelTest, VanishedEventIsNotDeleted)
{
    seed_three_queues();
    start_manager();
    // Event 3's control file is removed after the manager has started. Naming it reports NOT
    // deleted with code 0, and '*' -r skips it and deletes only 4.
    fs::remove(queue_directory(cas_dir, cas::QUEUE_RECEIVE) / queued_task_file_name(3));
    RunResult named = run("ksdel", { "3", "-q" });
    EXPECT_EQ(named.out, "Event # 3 NOT deleted\n");
    EXPECT_EQ(named.code, 0);
    RunResult all = run("ksdel", { "*", "-r", "-n", "-q" });
    EXPECT_EQ(all.out, removed(4, "Receive") + "\nEvents deleted: 1\n");
    EXPECT_EQ(all.code, 1);
}

TEST_F(KsdelTest, UnknownStatusLetterIsAnOptionError)
{
    start_manager();
    RunResult result = run("ksdel", { "1", "-sz" });
    // An unknown status letter is reported as the option itself, -s, not as the letter.
    EXPECT_EQ(result.out, "\n\aError: Unknown option (or wrong Kestro version) [-s]\n");
    EXPECT_EQ(result.code, 250);
}

} // namespace
