// KSSEND end to end: the built program against a real casmgr, checking what
// lands in the manager's pending queue byte by byte.
#include "bytes.h"
#include "cas.h"
#include "cas_errors.h"
#include "config.h"
#include "control_file.h"
#include "events.h"
#include "manager.h"
#include "process.h"

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <csignal>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* TAG = "KSSend - Kestro v5.2";
constexpr const char* SENDER = "Kestro Test Sender";
constexpr const char* LOGO = "LOGO.PCX";

// Every submission is dated far ahead, so that no event runs while it is checked.
const std::vector<std::string> FUTURE { "-d", "12/31/2099", "-t", "23:30" };

// Takes the vector by value and appends the future date and time after everything already in it,
// so options a caller adds later still follow them; a later "-d" or "-t" in the same run overrides
// these.
std::vector<std::string> with_future(std::vector<std::string> args)
{
    args.insert(args.end(), FUTURE.begin(), FUTURE.end());
    return args;
}

// CASMGR.CFG with a default sender and logo, in the manager's own layout.
void write_manager_config(const fs::path& cas_directory, const std::string& sender, const std::string& logo)
{
    // The manager's configuration is written into the CAS directory before a CasManager is made
    // for that directory. The SENDER and LOGO given here are the defaults that expected_header
    // later assumes.
    ManagerConfig config;
    config.default_sender = sender;
    config.default_logo = logo;
    // encode_config yields a ConfigBlock of bytes, which is copied into a string so that
    // write_file can take it.
    ConfigBlock block = encode_config(config);
    fs::create_directories(cas_directory);
    write_file(cas_directory / CONFIG_FILE_NAME, std::string(block.begin(), block.end()));
}

// The event handle of a queued task file: its name holds the "%04X" digits
// in the order 4, 2, 3, 1.
std::uint16_t handle_of(const std::string& task_name)
{
    // Undoes the digit shuffle. Handle 0x1A2B has the digits "1A2B" and is queued under a name
    // beginning "BA21". Characters 3, 1, 2 and 0 of that name give back "1A2B". The name needs at
    // least four hex characters, or std::stoul throws.
    std::string digits { task_name[3], task_name[1], task_name[2], task_name[0] };
    return static_cast<std::uint16_t>(std::stoul(digits, nullptr, 16));
}

// Byte for byte, but for the manager's sequence number.
void expect_same_task(const std::string& actual, const std::string& expected)
{
    // ASSERT_EQ returns from this helper when the sizes differ, so the byte loop below never reads
    // past the shorter string. An empty actual task, which only_new_task returns when nothing was
    // queued, stops here.
    ASSERT_EQ(actual.size(), expected.size());
    ASSERT_GE(actual.size(), CONTROL_HEADER_SIZE);
    // The expected bytes are parsed as a control file only so that the one field the manager
    // assigns can be overwritten before comparing.
    auto with_sequence = ControlFile::from_bytes(std::vector<std::uint8_t>(expected.begin(), expected.end()));
    ControlFileHeader header = with_sequence->header();
    // The actual task's queue sequence is copied into the expected header, so a test never has to
    // predict the manager's counter.
    header.queue_sequence = decode_event(0, actual).header.queue_sequence;
    with_sequence->set_header(header);
    std::string differences;
    // Every differing offset is collected instead of stopping at the first one, so a failure shows
    // every offset that differs.
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (static_cast<std::uint8_t>(actual[i]) != with_sequence->bytes()[i])
            differences += " " + std::to_string(i);
    }
    EXPECT_EQ(differences, "") << "bytes differ at these offsets";
}

// The path of a task's first file record; empty without one.
std::string first_document(const std::string& task)
{
    // The task is decoded the same way expect_same_task decodes it; only the first record's path
    // is used, for example a converted document whose name the manager chose.
    std::vector<FileTransferRecord> records = decode_event(0, task).records;
    return records.empty() ? std::string() : records.front().file_path;
}

// Only the type and path are set; all other record fields keep their defaults, which is what a run
// without layout options is expected to write.
FileTransferRecord record_for(const fs::path& path, std::uint8_t type)
{
    FileTransferRecord record;
    record.file_type = type;
    record.file_path = path.string();
    return record;
}

std::uint16_t packed_date(int year, int month, int day)
{
    return pack_dos_date({ year, month, day });
}

std::uint16_t packed_time(int hour, int minute)
{
    // Seconds are always zero, since the command line only takes hours and minutes.
    return pack_dos_time({ hour, minute, 0 });
}

std::string error_text(const std::string& message)
{
    // The exact shape of every fatal message on stdout: a newline, a bell character, "Error: ",
    // the text, and a closing newline.
    return "\n\aError: " + message + "\n";
}

// kssend writes this to stderr on a successful run. The failure tests expect stderr to stay empty.
const std::string BANNER = "\nKSSend.exe - Kestro v5.2\n\n";

// One manager per suite with its own CAS and socket directories; each test
// works in a fresh directory of documents.
class ManagerSuite {
public:
    // Members are initialised in declaration order, so m_run and m_root exist before this body
    // writes the configuration and starts the manager under m_root.
    explicit ManagerSuite(int board = 1, const std::string& logo = LOGO)
        : m_board(board)
    {
        write_manager_config(m_root / "cas", SENDER, logo);
        m_manager = std::make_unique<CasManager>(board, m_root / "cas", std::vector<std::string> { "-H" });
        // When start fails, no board is selected and m_external stays default-constructed.
        // SendTest::SetUp then fails every test with the manager's log.
        m_started = m_manager->start();
        if (m_started) {
            // The external data is read with the suite's own board selected, which is 0xCA plus
            // the board number. The selection is then set to 0 and afterwards to 0xCB, which is
            // the same value for the default board 1.
            select_board(static_cast<std::uint8_t>(0xCA + board));
            std::array<std::uint8_t, 256> buffer {};
            // The external data is decoded only when the call returns zero. Otherwise the default
            // ExternalData fails the CAS directory check in SetUp.
            if (cas_get_external_data(buffer).value() == 0)
                m_external = decode_external_data(buffer);
            select_board(0);
            select_board(0xCB);
        }
    }
    bool started() const { return m_started; }
    const ExternalData& external() const { return m_external; }
    fs::path cas_directory() const { return m_root / "cas"; }
    fs::path queue_directory() const { return m_root / "cas" / "QUEUE"; }
    std::string log() const { return m_manager->log(); }
    pid_t pid() const { return m_manager->pid(); }
    fs::path socket_path() const
    {
        char name[16];
        // The socket name uses the same 0xCA-plus-board value as the board selection. Board 1
        // gives "cas-CB.sock" in the run directory, which fits the 16-byte buffer.
        std::snprintf(name, sizeof name, "cas-%02X.sock", 0xCA + m_board);
        return m_run.path() / name;
    }

private:
    int m_board;
    // Declared before m_manager, so the run and CAS directories outlive the manager: members are
    // destroyed in reverse order, and the manager goes first.
    RunDirectory m_run;
    TempDir m_root;
    std::unique_ptr<CasManager> m_manager;
    ExternalData m_external;
    bool m_started = false;
};

// The suite pointer is static and shared by SendTest and every fixture derived from it. Each
// derived fixture hides SetUpTestSuite to build its own manager into the same pointer, and the
// inherited TearDownTestSuite deletes it.
class SendTest : public ::testing::Test {
protected:
    // One manager serves every test of the suite, so tasks queued by earlier tests stay in the
    // queue; new_task_names filters them out.
    static void SetUpTestSuite() { suite = new ManagerSuite(); }
    static void TearDownTestSuite()
    {
        delete suite;
        suite = nullptr;
    }

    void SetUp() override
    {
        // Without a running manager every later expectation would be meaningless, so the test
        // stops here and prints the manager's log.
        ASSERT_TRUE(suite->started()) << suite->log();
        // The manager reports its CAS directory with a trailing slash; equality shows kssend's
        // board and this suite's directories agree.
        ASSERT_EQ(suite->external().cas_directory, suite->cas_directory().string() + "/");
        // Snapshot of the queue before the test runs, so only files queued from now on count as
        // new.
        m_seen = task_names();
    }

    void TearDown() override
    {
        // Temporary control files never outlive a run, whatever its end.
        for (const auto& entry : fs::directory_iterator(suite->cas_directory()))
            EXPECT_NE(entry.path().extension(), ".FCF") << entry.path();
    }

    // The run always happens in the test's fresh document directory, so relative names such as
    // "a.pcx" resolve there.
    RunResult kssend(const std::vector<std::string>& args, std::map<std::string, std::string> env = {})
    {
        RunOptions options;
        options.cwd = docs.path();
        // The search variables are the test's own, never the caller's.
        for (const char* variable : { "KSBOOK", "KESTRO" })
            if (!env.count(variable))
                options.unset_env.push_back(variable);
        // Variables passed in env are set, and only KSBOOK and KESTRO that are absent from env are
        // removed; every other inherited variable passes through.
        options.env = std::move(env);
        return run("kssend", args, options);
    }

    std::set<std::string> task_names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(suite->queue_directory()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The task files queued since the last call, in the order of their handles.
    std::vector<std::string> new_task_names()
    {
        // Names missing from m_seen are the new ones. Sorting by decoded handle, not by file name,
        // puts the tasks of one run in the order the manager handed out handles.
        std::vector<std::string> added;
        for (const std::string& name : task_names())
            if (!m_seen.count(name))
                added.push_back(name);
        std::sort(added.begin(), added.end(),
                  [](const std::string& a, const std::string& b) { return handle_of(a) < handle_of(b); });
        // Marking them seen means the next call returns only tasks queued after this one.
        m_seen.insert(added.begin(), added.end());
        return added;
    }

    std::vector<std::string> new_tasks()
    {
        std::vector<std::string> tasks;
        for (const std::string& name : new_task_names())
            tasks.push_back(read_file(suite->queue_directory() / name));
        return tasks;
    }

    // The one task a run queued.
    std::string only_new_task()
    {
        // EXPECT rather than ASSERT, so the test goes on. An empty string is returned when nothing
        // was queued, and the size check in expect_same_task then fails.
        std::vector<std::string> tasks = new_tasks();
        EXPECT_EQ(tasks.size(), 1u);
        return tasks.empty() ? std::string() : tasks.front();
    }

    // What every test starts from: the manager's defaults, 31 December 2099
    // at 23:30, waiting (the manager marks pending events so).
    ControlFileHeader expected_header(const std::string& phone = "5551212")
    {
        // Any field not set here keeps its default in the expected bytes, so an option that
        // changes any other field makes the comparison fail.
        ControlFileHeader header;
        header.event_type = EVENT_SEND;
        header.transfer_type = TRANSFER_FAX_STANDARD;
        header.event_status = STATUS_WAITING;
        header.event_time = packed_time(23, 30);
        header.event_date = packed_date(2099, 12, 31);
        header.phone_number = phone;
        header.tag = TAG;
        header.sender = SENDER;
        // The default logo from the configuration is expected as a full path inside the CAS
        // directory.
        header.logo_path = suite->cas_directory().string() + "/" + LOGO;
        header.cover_page = 1;
        return header;
    }

    fs::path document(const std::string& name, const std::string& contents = "x")
    {
        // Parent directories are created first, so names such as "pages/p1.pcx" work. The full
        // path is returned for messages that quote it.
        fs::create_directories((docs / name).parent_path());
        write_file(docs / name, contents);
        return docs.path() / name;
    }

    static ManagerSuite* suite;
    TempDir docs;

private:
    std::set<std::string> m_seen;
};

// Starts empty; each fixture's SetUpTestSuite fills it and TearDownTestSuite resets it.
ManagerSuite* SendTest::suite = nullptr;

} // namespace

TEST_F(SendTest, DocumentsGoToOneNumberWithTheirFullPaths)
{
    // Only REPORT.PCX is created; notes.txt never exists. The file type comes from the extension:
    // PCX for ".PCX", other for ".txt".
    document("REPORT.PCX");
    RunResult result = kssend(with_future({ "REPORT.PCX", "notes.txt", "5551212", "-a", "Smith" }));
    EXPECT_EQ(result.code, 0) << result.out;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, BANNER);
    ControlFileHeader header = expected_header();
    header.addressee = "Smith";
    // A document that does not exist is listed all the same.
    expect_same_task(only_new_task(), control_file_bytes(header, "", { record_for(docs / "REPORT.PCX", FILE_TYPE_PCX),
                                                               record_for(docs / "notes.txt", FILE_TYPE_OTHER) }));
}

TEST_F(SendTest, OptionsSetTheirFields)
{
    document("a.pcx");
    document("logo2.pcx");
    const fs::path a = docs / "a.pcx";
    // Today is read once before the cases. The "-d 5" case expects the missing day and year to
    // come from it.
    std::time_t now = std::time(nullptr);
    std::tm today {};
    ::localtime_r(&now, &today);
    struct Case {
        std::vector<std::string> options;
        std::function<void(ControlFileHeader&, FileTransferRecord&)> change;
    };
    const Case cases[] = {
        { { "-x" }, [](auto& h, auto&) { h.delete_files = 1; } },
        { { "-xA" }, [](auto& h, auto&) { h.delete_files = 2; } },
        { { "-x", "a" }, [](auto& h, auto&) { h.delete_files = 2; } },
        { { "-0" }, [](auto& h, auto&) { h.transfer_type = TRANSFER_FAX_FINE; } },
        { { "-2" }, [](auto& h, auto&) { h.transfer_type = TRANSFER_FILE; } },
        { { "-2", "-1" }, [](auto&, auto&) {} },
        { { "-s" }, [](auto& h, auto&) { h.event_type = EVENT_POLLED_SEND; } },
        { { "-R" }, [](auto& h, auto&) { h.event_type = EVENT_POLLED_RECEIVE; } },
        { { "-h" }, [](auto& h, auto&) { h.no_headers = 1; } },
        { { "-w", "-n", "11+2" }, [](auto&, auto& r) { r.text_width = 1; r.page_length_inches = 11; r.page_length_eighths = 2; } },
        { { "-g", "-n", "10" }, [](auto&, auto& r) { r.page_length_inches = 10; } },
        { { "-n", "10+4", "-g" }, [](auto&, auto& r) { r.page_length_inches = 14; } },
        { { "-n10+4" }, [](auto&, auto& r) { r.page_length_inches = 10; r.page_length_eighths = 4; } },
        { { "-f", "Sales Dept" }, [](auto& h, auto&) { h.sender = "Sales Dept"; } },
        { { "-a", std::string(40, 'A') }, [](auto& h, auto&) { h.addressee = std::string(31, 'A'); } },
        { { "-f", std::string(40, 'F') }, [](auto& h, auto&) { h.sender = std::string(31, 'F'); } },
        { { "-a", "One", "-a", "Two" }, [](auto& h, auto&) { h.addressee = "Two"; } },
        { { "-k" }, [](auto& h, auto&) { h.logo_path = ""; h.cover_page = 0; } },
        { { "-L" }, [](auto&, auto&) {} },
        { { "-L", "logo2.pcx" }, [&](auto& h, auto&) { h.logo_path = (docs / "logo2.pcx").string(); } },
        { { "-L", "logo2.pcx", "-k" }, [](auto& h, auto&) { h.logo_path = ""; h.cover_page = 0; } },
        { { "-k", "-L" }, [](auto& h, auto&) { h.logo_path = ""; h.cover_page = 0; } },
        { { "-t", "9" }, [](auto& h, auto&) { h.event_time = packed_time(9, 0); } },
        { { "-t", ":30" }, [](auto& h, auto&) { h.event_time = packed_time(0, 30); } },
        { { "-d", "2/29/2000" }, [](auto& h, auto&) { h.event_date = packed_date(2000, 2, 29); } },
        { { "-d", "1-2-1980" }, [](auto& h, auto&) { h.event_date = packed_date(1980, 1, 2); } },
        // Parts left out come from today, not from an earlier -d.
        { { "-d", "5" }, [&](auto& h, auto&) { h.event_date = packed_date(today.tm_year + 1900, 5, today.tm_mday); } },
        { { "-q", "-B1" }, [](auto&, auto&) {} },
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& word : c.options)
            joined += word + " ";
        SCOPED_TRACE(joined);
        // The same document and number every time; only the options differ.
        std::vector<std::string> args = with_future({ "a.pcx", "5551212" });
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult result = kssend(args);
        ASSERT_EQ(result.code, 0) << result.out;
        ControlFileHeader header = expected_header();
        FileTransferRecord record = record_for(a, FILE_TYPE_PCX);
        // The change is applied to a fresh baseline each time. The manager is shared, so
        // only_new_task checks that exactly one task came from this run.
        c.change(header, record);
        expect_same_task(only_new_task(), control_file_bytes(header, "", { record }));
    }
}

TEST_F(SendTest, LongPhoneNumbersAreCut)
{
    // Fifty digits go in; 46 of them are expected in the header.
    std::string phone(50, '9');
    ASSERT_EQ(kssend(with_future({ "a.pcx", phone })).code, 0);
    expect_same_task(only_new_task(), control_file_bytes(expected_header(phone.substr(0, 46)), "",
                                                 { record_for(docs / "a.pcx", FILE_TYPE_PCX) }));
}

TEST_F(SendTest, BadOptionsEndTheRunBeforeAnythingIsQueued)
{
    // An empty document exists, so no error can come from a missing file to send.
    document("empty.txt", "");
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    const Case cases[] = {
        { { "-d" }, "Date (mm/dd/yyyy) required after -d option" },
        { { "-d", "2/30/1992" }, "Invalid date entered" },
        { { "-d", "5/1/92" }, "Invalid date entered" },
        { { "-t" }, "Time (hh:mm) required after -t option" },
        { { "-t", "24:00" }, "Invalid time entered" },
        { { "-t", "9:5x" }, "Invalid time entered" },
        { { "-a" }, "Text required after -a option" },
        { { "-f" }, "Text required after -f option" },
        { { "-n" }, "Length required after -n option" },
        { { "-c" }, "File name required after -c option" },
        { { "-c", "missing.txt" }, "File not found 'missing.txt'" },
        { { "-c", "./missing.txt" }, "Failed to open file './missing.txt'" },
        { { "-L", "missing.pcx" }, "File not found 'missing.pcx'" },
        { { "-L", "./missing.pcx" }, "File not found './missing.pcx'" },
        { { "-o" }, "File name required after -o option" },
        { { "-u" }, "Text required after -u option" },
        { { "-z" }, "Command required after -z option" },
        { { "-J" }, "Unknown option (or wrong Kestro version) [-J]" },
        { { "-x", "-J", "-?" }, "Unknown option (or wrong Kestro version) [-J]" },
    };
    // For each case: exit code 250, only the error text on stdout, nothing on stderr (not even the
    // banner), and nothing queued. Bare names such as "missing.txt" report "File not found", while
    // "./missing.txt" reports "Failed to open file". The last case reports the unknown -J even
    // though -? follows it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The options come after the future date, so that a value-less
        // option is the last word.
        std::vector<std::string> args = with_future({ "empty.txt", "5551212" });
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult result = kssend(args);
        // 250 is the exit code every fatal error in this file expects.
        EXPECT_EQ(result.code, 250);
        EXPECT_EQ(result.out, error_text(c.message));
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(new_task_names().empty());
    }
}

TEST_F(SendTest, HelpOptionAfterTheDocumentsComesOnceTheBoardAnswers)
{
    // No future date is given, and the document does not exist. Here -? comes before the unknown
    // -J, so the help text wins with exit code 255, unlike the "-x -J -?" case above.
    RunResult result = kssend({ "a.pcx", "5551212", "-?", "-J" });
    EXPECT_EQ(result.code, 255);
    EXPECT_EQ(result.out.rfind("Sends faxes and file transfers", 0), 0u);
    EXPECT_TRUE(new_task_names().empty());
}

TEST_F(SendTest, OneArgumentIsAPhoneNumberWithNothingToSend)
{
    // One word alone is taken as the phone number, so there is nothing to send; the exit code is
    // 1, not 250.
    RunResult result = kssend(with_future({ "REPORT.PCX" }));
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, error_text("No files to send!"));
    EXPECT_TRUE(new_task_names().empty());
}

TEST_F(SendTest, OutputFileTakesTheReports)
{
    // A relative -o name is written in the run's directory. The -v report goes there instead of
    // stdout.
    RunResult result = kssend(with_future({ "a.pcx", "5551212", "-a", "Smith", "-o", "out.txt", "-v" }));
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(read_file(docs / "out.txt"), "KSSend: Submit to Smith @ 5551212. OK\n");
    EXPECT_EQ(new_task_names().size(), 1u);
}

TEST_F(SendTest, VerboseReportFormats)
{
    struct Case {
        std::vector<std::string> options;
        std::function<std::string(int)> line;
    };
    // Each case builds the expected line from the handle decoded from the queued file's name,
    // since the manager assigns it.
    const Case cases[] = {
        { { "-v" }, [](int) { return std::string("KSSend: Submit to John Smith @ 555-1234. OK\n"); } },
        { { "-v", "1" }, [](int h) { return std::to_string(h) + ",555-1234,John Smith\n"; } },
        { { "-v2" }, [](int h) { return std::to_string(h) + ",\"555-1234\",\"John Smith\"\n"; } },
        { { "-v", "3" },
          [](int h) {
              // Five digits plus the terminator fit in eight bytes; a 16-bit handle has at most
              // five decimal digits.
              char number[8];
              std::snprintf(number, sizeof number, "%05d", h);
              // The fixed widths are 46 for the phone number (8 characters plus 38 blanks) and 31
              // for the name (10 characters plus 21 blanks).
              return number + std::string("555-1234") + std::string(38, ' ') + "John Smith" + std::string(21, ' ') + "\n";
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.back());
        std::vector<std::string> args = with_future({ "a.pcx", "555-1234", "-a", "John Smith" });
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult result = kssend(args);
        EXPECT_EQ(result.code, 0);
        std::vector<std::string> names = new_task_names();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(result.out, c.line(handle_of(names.front())));
    }
}

TEST_F(SendTest, UserIdIsPatchedIntoTheQueuedTaskOneMinuteLater)
{
    // No with_future here. The time is 10:59 so that the minute added with -u can be traced.
    RunResult result =
        kssend({ "a.pcx", "5551212", "-u", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "-t", "10:59", "-d", "12/31/2099" });
    EXPECT_EQ(result.code, 0) << result.out;
    EXPECT_EQ(result.out, "");
    ControlFileHeader header = expected_header();
    // A 26-letter -u value is cut to its first 20 letters.
    header.station_id = "ABCDEFGHIJKLMNOPQRST";
    // The minute is raised without carrying into the hour: 10 hours times 2048 plus 60 minutes
    // times 32 gives 22400, not the packed value of 11:00.
    header.event_time = static_cast<std::uint16_t>(10 * 2048 + 60 * 32);  // the minute field, not the hour
    expect_same_task(only_new_task(), control_file_bytes(header, "", { record_for(docs / "a.pcx", FILE_TYPE_PCX) }));
}

TEST_F(SendTest, CoverTextOfThirtySixLinesAtMost)
{
    std::string lines36, lines40, expected;
    // Each of the 40 lines ends in CR LF. The expected cover text keeps only the first 36, with
    // plain LF endings.
    for (int i = 1; i <= 40; ++i) {
        std::string line = "Line " + std::to_string(i);
        if (i <= 36) {
            lines36 += line + "\r\n";
            expected += line + "\n";
        }
        lines40 += line + "\r\n";
    }
    document("c36.txt", lines36);
    document("c40.txt", lines40);
    const std::string warning = "\aWarning: cover sheet too big. Truncated at 36 lines\n";
    // Both files give the same 36-line cover. Only the 40-line one adds the warning on stdout.
    for (const char* name : { "c36.txt", "c40.txt" }) {
        SCOPED_TRACE(name);
        RunResult result = kssend(with_future({ "a.pcx", "5551212", "-c", name }));
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, std::string(name) == "c40.txt" ? warning : "");
        expect_same_task(only_new_task(),
                         control_file_bytes(expected_header(), expected, { record_for(docs / "a.pcx", FILE_TYPE_PCX) }));
    }
}

TEST_F(SendTest, CoverTextKillLogoAndCoverOnly)
{
    document("cover.txt", "Dear Sir,\nplease call.\n");
    document("letter.txt", "Only a cover sheet\n");
    document("empty.txt", "");
    // No "a.pcx" file is created; a document name is listed even without its file.
    const FileTransferRecord a = record_for(docs / "a.pcx", FILE_TYPE_PCX);
    struct Case {
        std::vector<std::string> args;
        std::string cover;
        std::vector<FileTransferRecord> records;
        bool logo;
        std::uint8_t cover_flag;
    };
    const Case cases[] = {
        // Cover text keeps the cover page on, even with -k (which drops the logo).
        { { "a.pcx", "5551212", "-k", "-c", "cover.txt" }, "Dear Sir,\nplease call.\n", { a }, false, 1 },
        { { "a.pcx", "5551212", "-c", "empty.txt", "-k" }, "", { a }, false, 1 },
        // Cover only: the document is the cover text, even over -c.
        { { "letter.txt", "5551212", "-3" }, "Only a cover sheet\n", {}, true, 1 },
        { { "letter.txt", "5551212", "-3", "-c", "cover.txt" }, "Only a cover sheet\n", {}, true, 1 },
    };
    // Cases without a logo clear the expected logo path. The cover flag is set from the case, and
    // every case here expects 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        RunResult result = kssend(with_future(c.args));
        EXPECT_EQ(result.code, 0) << result.out;
        ControlFileHeader header = expected_header();
        if (!c.logo)
            header.logo_path.clear();
        header.cover_page = c.cover_flag;
        expect_same_task(only_new_task(), control_file_bytes(header, c.cover, c.records));
    }
}

TEST_F(SendTest, CoverOnlyNeedsItsDocument)
{
    // In cover-only mode the document itself is opened, and the error names it by full path under
    // the run's directory.
    RunResult result = kssend(with_future({ "missing.txt", "5551212", "-3" }));
    EXPECT_EQ(result.code, 250);
    EXPECT_EQ(result.out, error_text("Failed to open file '" + (docs / "missing.txt").string() + "'"));
    // With no document at all there is nothing to read the cover text from.
    result = kssend(with_future({ "5551212", "-3", "-c", "missing.txt" }));
    EXPECT_EQ(result.code, 250);
    EXPECT_EQ(result.out, error_text("File not found 'missing.txt'"));
    document("cover.txt", "text\n");
    // With the cover text found, the run still has no files and ends with exit code 1. The single
    // empty check after three runs covers all of them, since nothing marked tasks as seen in
    // between.
    result = kssend(with_future({ "5551212", "-3", "-c", "cover.txt" }));
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, error_text("No files to send!"));
    EXPECT_TRUE(new_task_names().empty());
}

TEST_F(SendTest, CoverAndLogoFilesAreFoundThroughKestroAndPath)
{
    // cover.txt exists in both the KESTRO directory and the PATH directory; logo.pcx exists only
    // in the PATH directory.
    TempDir kestro, path;
    write_file(kestro / "cover.txt", "from KESTRO\n");
    write_file(path / "cover.txt", "from PATH\n");
    write_file(path / "logo.pcx", "logo");
    // The PATH value is colon-separated, while the KESTRO value is semicolon-separated and starts
    // with a directory that does not exist.
    std::string search_path = path.path().string() + ":/usr/bin:/bin";
    RunResult result = kssend(with_future({ "a.pcx", "5551212", "-c", "cover.txt", "-L", "logo.pcx" }),
                              { { "KESTRO", "/nonexistent;" + kestro.path().string() }, { "PATH", search_path } });
    EXPECT_EQ(result.code, 0) << result.out;
    ControlFileHeader header = expected_header();
    // A logo found through PATH is expected under its full path in that directory.
    header.logo_path = (path / "logo.pcx").string();
    // The cover text expected is the KESTRO copy, not the PATH copy.
    expect_same_task(only_new_task(), control_file_bytes(header, "from KESTRO\n", { record_for(docs / "a.pcx", FILE_TYPE_PCX) }));
}

TEST_F(SendTest, PhoneBookAbbreviations)
{
    // KESTRO.PH is created in the run's directory and is used because kssend unsets KSBOOK. The
    // first line ends in CR LF, and the JONES entry has an empty phone number.
    document("KESTRO.PH", "SMITH|555-1234|John Smith\r\nSM|555-0000\nJONES||Nobody\n");
    document("other.ph", "BOSS | 555-7777 | The Boss ");
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string phone;
        std::string addressee;
        std::string error;
    };
    // "?sm" gives SMITH's entry, not the later SM entry, and "?b" finds BOSS in other.ph. The
    // lookup ignores case, matches by prefix, and the first matching line wins. An entry with no
    // phone number counts as not found.
    const Case cases[] = {
        { { "a.pcx", "?sm" }, {}, "555-1234", "John Smith", "" },
        { { "a.pcx", "?SM", "-a", "Boss" }, {}, "555-1234", "Boss", "" },
        { { "a.pcx", "?b" }, { { "KSBOOK", "other.ph" } }, "555-7777", "The Boss", "" },
        { { "a.pcx", "?SMX" }, {}, "", "", "Abbreviation 'SMX' not found in phone file" },
        { { "a.pcx", "?jones" }, {}, "", "", "Abbreviation 'jones' not found in phone file" },
        { { "a.pcx", "?sm" }, { { "KSBOOK", "nobook.ph" } }, "", "", "File not found 'nobook.ph'" },
        { { "a.pcx", "?sm" }, { { "KSBOOK", "./nobook.ph" } }, "", "", "Failed to open file './nobook.ph'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        RunResult result = kssend(with_future(c.args), c.env);
        // Errors must leave the queue untouched; the loop moves on without a header check.
        if (!c.error.empty()) {
            EXPECT_EQ(result.code, 250);
            EXPECT_EQ(result.out, error_text(c.error));
            EXPECT_TRUE(new_task_names().empty());
            continue;
        }
        EXPECT_EQ(result.code, 0) << result.out;
        ControlFileHeader header = expected_header(c.phone);
        header.addressee = c.addressee;
        expect_same_task(only_new_task(), control_file_bytes(header, "", { record_for(docs / "a.pcx", FILE_TYPE_PCX) }));
    }
}

TEST_F(SendTest, PhoneFileBecomesOneGroupSend)
{
    // The file has a comment line, a line with CR LF, blanks around fields, extra time and date
    // fields, a trailing "; two" comment, a blank line, and a 40-character name without a final
    // newline.
    document("dest.txt", "; our customers\n555-1111|Jones\r\n  555-2222 | Smith | 14:30 | 12/24/1992 ; two\n\n"
                         "555-3333|" + std::string(40, 'N'));
    RunResult result = kssend(with_future({ "a.pcx", "b.dcx", "@dest.txt", "-0", "-a", "All" }));
    EXPECT_EQ(result.code, 0) << result.out;

    std::string task = only_new_task();
    ASSERT_GE(task.size(), CONTROL_HEADER_SIZE);
    // In a group send the phone number field holds the name of the group control file.
    std::string group_name = decode_event(0, task).header.phone_number;
    std::time_t now = std::time(nullptr);
    std::tm today {};
    ::localtime_r(&now, &today);
    ASSERT_GT(group_name.size(), 7u);
    // The three characters before ".gcf" are read as a hex counter, so they can be fed back into
    // date_stamped_name to rebuild the whole expected name.
    int counter = std::stoi(group_name.substr(group_name.size() - 7, 3), nullptr, 16);
    EXPECT_EQ(group_name, date_stamped_name("", today, counter, "gcf"));

    ControlFileHeader header = expected_header(group_name);
    header.event_type = EVENT_GROUP_SEND;
    header.transfer_type = TRANSFER_FAX_FINE;
    header.addressee = "All";
    expect_same_task(task, control_file_bytes(header, "", { record_for(docs / "a.pcx", FILE_TYPE_PCX),
                                                    record_for(docs / "b.dcx", FILE_TYPE_DCX) }));

    std::string expected_group;
    for (auto [phone, name] : { std::pair<std::string, std::string> { "555-1111", "Jones" },
                                { "555-2222", "Smith" }, { "555-3333", std::string(31, 'N') } }) {
        // Each group entry carries the transfer type of -0. The 40-character name is expected cut
        // to 31.
        auto bytes = encode_group_record({ TRANSFER_FAX_FINE, phone, name });
        expected_group.append(bytes.begin(), bytes.end());
    }
    std::string group_file = read_file(suite->cas_directory() / group_name);
    // Three entries make 384 bytes, that is, 128 bytes each.
    EXPECT_EQ(group_file.size(), 384u);
    EXPECT_EQ(group_file, expected_group);
}

TEST_F(SendTest, BadPhoneFileLinesAreNamedByNumber)
{
    // The CAS directory is listed first, so the after-listing shows whether the failed run left a
    // group file.
    std::set<std::string> before;
    for (const auto& entry : fs::directory_iterator(suite->cas_directory()))
        before.insert(entry.path().filename().string());
    document("dest.txt", "555-1111|Jones\n; comment\n\n555-2222\n");
    RunResult result = kssend(with_future({ "a.pcx", "*dest.txt" }));
    EXPECT_EQ(result.code, 250);
    EXPECT_EQ(result.out, error_text("Bad entry in phone file (line 4)"));
    EXPECT_TRUE(new_task_names().empty());
    // The half-written group control file is gone with the run.
    std::set<std::string> after;
    for (const auto& entry : fs::directory_iterator(suite->cas_directory()))
        after.insert(entry.path().filename().string());
    EXPECT_EQ(after, before);

    // A line longer than 126 characters is read in pieces: the rest of the
    // name is a line of its own, without a phone number.
    document("long.txt", "555-1111|" + std::string(150, 'N') + "\n");
    result = kssend(with_future({ "a.pcx", "@long.txt" }));
    EXPECT_EQ(result.code, 250);
    EXPECT_EQ(result.out, error_text("Bad entry in phone file (line 2)"));

    result = kssend(with_future({ "a.pcx", "@nothing.txt" }));
    EXPECT_EQ(result.code, 250);
    EXPECT_EQ(result.out, error_text("File not found 'nothing.txt'"));
    EXPECT_TRUE(new_task_names().empty());
}

TEST_F(SendTest, BinaryGarbageInEveryInputFileIsHandledCleanly)
{
    std::string garbage;
    // A fixed-seed linear congruential sequence, wrapping modulo 2 to the 32nd in the unsigned
    // type. Every run gets the same bytes, with a bar every 97th byte and a newline every 89th.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 6000; ++i) {
        seed = seed * 1103515245 + 12345;
        char c = static_cast<char>(seed >> 16);
        garbage += (i % 97 == 0) ? '|' : (i % 89 == 0) ? '\n' : c;
    }
    document("garbage", garbage);
    // The garbage is fed in each role: group phone file, individual phone file, list file, name
    // file, phone book (through KSBOOK), cover text and cover-only document.
    const std::vector<std::vector<std::string>> runs {
        { "a.pcx", "@garbage" }, { "a.pcx", "*garbage" }, { ".garbage" }, { "@garbage", "5551212" },
        { "a.pcx", "?x" },       { "a.pcx", "5551212", "-c", "garbage" },   { "garbage", "5551212", "-3" },
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front() + " " + args.back());
        RunResult result = kssend(with_future(args), { { "KSBOOK", "garbage" } });
        // Any of the usual outcomes is accepted, 0, 1 or 250. new_tasks then marks whatever was
        // queued as seen, so the next iteration's count starts afresh.
        EXPECT_TRUE(result.code == 0 || result.code == 1 || result.code == 250) << result.code;
        new_tasks();
    }
    // Read as an argument file with no future date, the garbage may fail or fall through to the
    // help screen.
    RunResult result = kssend({ "@garbage" });
    EXPECT_TRUE(result.code == 250 || result.code == 255) << result.code;
}

TEST_F(SendTest, ListFileSendsEachLine)
{
    // Fields are file, number and optional name. A trailing ";" comment and a comment-only line
    // are skipped, and the third entry uses a wildcard.
    document("list.txt", "a.txt|555-1212|Smith ; note\n"
                         "b.txt|555-9999\n"
                         "   ; comment | line\n"
                         "\n"
                         "pages/*.pcx | 555-0000 | Jones\n");
    document("pages/p1.pcx");
    // The second word "ignored" stands where a phone number would go. -a gives the name only to
    // entries that have none.
    RunResult result = kssend(with_future({ ".list.txt", "ignored", "-a", "Boss" }));
    EXPECT_EQ(result.code, 0) << result.out;
    std::vector<std::string> tasks = new_tasks();
    // Tasks come back in handle order, which matches the line order here.
    ASSERT_EQ(tasks.size(), 3u);
    ControlFileHeader header = expected_header("555-1212");
    header.addressee = "Smith";
    expect_same_task(tasks[0], control_file_bytes(header, "", { record_for(docs / "a.txt", FILE_TYPE_OTHER) }));
    header = expected_header("555-9999");
    header.addressee = "Boss";
    expect_same_task(tasks[1], control_file_bytes(header, "", { record_for(docs / "b.txt", FILE_TYPE_OTHER) }));
    header = expected_header("555-0000");
    header.addressee = "Jones";
    expect_same_task(tasks[2], control_file_bytes(header, "", { record_for(docs / "pages/p1.pcx", FILE_TYPE_PCX) }));

    document("bad.txt", "a.txt|555-1212\n\nb.txt\n");
    result = kssend(with_future({ ".bad.txt" }));
    EXPECT_EQ(result.code, 250);
    EXPECT_EQ(result.out, error_text("Bad entry in list file (line 3)"));
    EXPECT_EQ(new_task_names().size(), 1u);  // the entries before it went out
}

TEST_F(SendTest, ManualReceiveListsTheProgramItself)
{
    // "m" alone asks for a manual receive. It is queued as a polled receive to the number "M".
    RunResult result = kssend(with_future({ "m" }));
    EXPECT_EQ(result.code, 0) << result.out;
    ControlFileHeader header = expected_header("M");
    header.event_type = EVENT_POLLED_RECEIVE;
    // The single record is the kssend binary itself, by canonical path, with type other.
    expect_same_task(only_new_task(), control_file_bytes(header, "", { record_for(fs::canonical(bin("kssend")), FILE_TYPE_OTHER) }));
}

TEST_F(SendTest, WildcardsAndFilesOfNames)
{
    // The wildcard should match the three DCX names whatever their case, but not the hidden file,
    // the PCX or the directory named "dir.dcx".
    for (const char* name : { "pages/one.DCX", "pages/two.dcx", "pages/three.Dcx", "pages/.hidden.dcx", "pages/x.pcx" })
        document(name);
    fs::create_directory(docs / "pages" / "dir.dcx");
    // The name file has a blank line and an indented "@more.lst", which names a further file of
    // names.
    document("names.lst", "pages/x.pcx\n\n  @more.lst  \n");
    document("more.lst", "REPORT.Fx\n");

    std::vector<FileTransferRecord> found;
    // The expected order of wildcard matches is the order readdir returns them, so the test does
    // not depend on sorting.
    DIR* listing = ::opendir((docs / "pages").c_str());
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "one.DCX" || name == "two.dcx" || name == "three.Dcx")
            found.push_back(record_for(docs / "pages" / name, FILE_TYPE_DCX));
    }
    ::closedir(listing);

    RunResult result = kssend(with_future({ "pages/*.dcx", "@names.lst", "5551212" }));
    EXPECT_EQ(result.code, 0) << result.out;
    std::vector<FileTransferRecord> records = found;
    records.push_back(record_for(docs / "pages/x.pcx", FILE_TYPE_PCX));
    // REPORT.Fx is never created, yet it is still listed, with the FX type.
    records.push_back(record_for(docs / "REPORT.Fx", FILE_TYPE_FX));
    expect_same_task(only_new_task(), control_file_bytes(expected_header(), "", records));

    // A pattern with no match gives no files and exit code 1. A missing name file is fatal with
    // 250.
    result = kssend(with_future({ "pages/*.none", "5551212" }));
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, error_text("No files to send!"));
    result = kssend(with_future({ "@missing.lst", "5551212" }));
    EXPECT_EQ(result.code, 250);
    EXPECT_EQ(result.out, error_text("Failed to open file 'missing.lst'"));
    EXPECT_TRUE(new_task_names().empty());
}

TEST_F(SendTest, ConversionByCommandTemplate)
{
    fs::path input = document("my letter.txt", "converted page");
    RunResult result = kssend(with_future({ "my letter.txt", "5551212", "-z", "cp $I $O" }));
    EXPECT_EQ(result.code, 0) << result.out;
    std::string task = only_new_task();
    std::string converted = first_document(task);
    ASSERT_FALSE(converted.empty());
    // The converted file is expected inside the CAS directory with a ".dcx" extension, and it
    // replaces the original as a DCX record.
    EXPECT_EQ(fs::path(converted).parent_path(), suite->cas_directory());
    EXPECT_EQ(fs::path(converted).extension(), ".dcx");
    EXPECT_EQ(read_file(converted), "converted page");
    expect_same_task(task, control_file_bytes(expected_header(), "", { record_for(converted, FILE_TYPE_DCX) }));

    std::set<std::string> before;
    for (const auto& entry : fs::directory_iterator(suite->cas_directory()))
        before.insert(entry.path().filename().string());
    // A converter that exits with failure is fatal. The message names the input by full path, and
    // the CAS directory listing must stay unchanged.
    result = kssend(with_future({ "my letter.txt", "5551212", "-z", "false $I $O" }));
    EXPECT_EQ(result.code, 250);
    EXPECT_EQ(result.out, error_text("Convert error on file " + input.string()));
    EXPECT_TRUE(new_task_names().empty());
    std::set<std::string> after;
    for (const auto& entry : fs::directory_iterator(suite->cas_directory()))
        after.insert(entry.path().filename().string());
    EXPECT_EQ(after, before);
}

TEST_F(SendTest, DcxConverterBesideTheProgram)
{
    // A copy of kssend in a directory of its own, first without a converter.
    TempDir install;
    // The copy runs from a directory of its own, so -y can only find a converter placed beside it.
    fs::copy_file(bin("kssend"), install / "kssend");
    fs::permissions(install / "kssend", fs::perms::owner_all);
    fs::path input = document("letter.txt", "text page");
    RunOptions options;
    options.cwd = docs.path();
    RunResult result = run((install / "kssend").string(), with_future({ "letter.txt", "5551212", "-y" }), options);
    EXPECT_EQ(result.code, 250);
    EXPECT_EQ(result.out, error_text("DCX convert error on file " + input.string()));
    EXPECT_TRUE(new_task_names().empty());

    write_file(install / "cnvdcx", "#!/bin/sh\ncp \"$1\" \"$2\"\n");
    fs::permissions(install / "cnvdcx", fs::perms::owner_all);
    result = run((install / "kssend").string(), with_future({ "letter.txt", "5551212", "-y" }), options);
    EXPECT_EQ(result.code, 0) << result.out;
    std::string task = only_new_task();
    std::string converted = first_document(task);
    ASSERT_FALSE(converted.empty());
    EXPECT_EQ(fs::path(converted).parent_path(), suite->cas_directory());
    EXPECT_EQ(read_file(converted), "text page");
    expect_same_task(task, control_file_bytes(expected_header(), "", { record_for(converted, FILE_TYPE_DCX) }));
}

TEST_F(SendTest, DcxConverterGetsTheTextLayout)
{
    TempDir install;
    fs::copy_file(bin("kssend"), install / "kssend");
    fs::permissions(install / "kssend", fs::perms::owner_all);
    // The converter writes its arguments to "<output>.args" before copying, so each case can check
    // exactly what it was called with.
    write_file(install / "cnvdcx", "#!/bin/sh\necho \"$@\" > \"$2.args\"\ncp \"$1\" \"$2\"\n");
    fs::permissions(install / "cnvdcx", fs::perms::owner_all);
    fs::path input = document("letter.txt", "text page");
    struct Case {
        std::vector<std::string> options;
        std::string converter_options;
    };
    // -w becomes " -w", -g becomes " -l 14", and -n 10+3 becomes " -l 10+3". The width option
    // always comes before the length, whatever their order on the command line.
    const Case cases[] = {
        { {}, "" },
        { { "-w" }, " -w" },
        { { "-g" }, " -l 14" },
        { { "-n", "10+3", "-w" }, " -w -l 10+3" },
    };
    RunOptions options;
    options.cwd = docs.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.converter_options);
        std::vector<std::string> args { "letter.txt", "5551212", "-y" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult result = run((install / "kssend").string(), with_future(args), options);
        ASSERT_EQ(result.code, 0) << result.out;
        std::string task = only_new_task();
        std::string converted = first_document(task);
        ASSERT_FALSE(converted.empty());
        // Input and output paths come first, then the layout options.
        EXPECT_EQ(read_file(converted + ".args"), input.string() + " " + converted + c.converter_options + "\n");
        // The arguments file is removed once checked, so it is not in the CAS directory when later
        // cases run.
        fs::remove(converted + ".args");
    }
}

TEST_F(SendTest, InterruptedRunLeavesNoTemporaryFile)
{
    document("a.txt");
    // The converter runs while the temporary control file exists, and
    // interrupts kssend there.
    write_file(docs / "interrupt.sh", "#!/bin/sh\nkill -TERM $PPID\nexit 0\n");
    fs::permissions(docs / "interrupt.sh", fs::perms::owner_all);
    // The converter path begins with "/", so it is joined to "-z" in a single word.
    RunResult result = kssend(with_future({ "a.txt", "5551212", "-z" + (docs / "interrupt.sh").string() + " $I $O" }));
    // Ending with 128 plus SIGTERM means the run ended through the signal, with nothing queued.
    EXPECT_EQ(result.code, 128 + SIGTERM);
    EXPECT_TRUE(new_task_names().empty());
    // TearDown finds no temporary control file.
}

TEST_F(SendTest, RealDcxConverterMakesAFaxDocument)
{
    document("letter.txt", "Dear Sir,\nthis is a letter.\n");
    // No converter is supplied here; -y uses the one found beside the kssend under test.
    RunResult result = kssend(with_future({ "letter.txt", "5551212", "-y" }));
    ASSERT_EQ(result.code, 0) << result.out;
    std::string task = only_new_task();
    std::string converted = first_document(task);
    ASSERT_FALSE(converted.empty());
    EXPECT_EQ(fs::path(converted).parent_path(), suite->cas_directory());
    std::string dcx = read_file(converted);
    ASSERT_GE(dcx.size(), 4u);
    // Only the first four bytes of the output are checked, as one 32-bit value.
    EXPECT_EQ(get_u32(std::span(reinterpret_cast<const std::uint8_t*>(dcx.data()), 4), 0), 0x3ADE68B1u);
    expect_same_task(task, control_file_bytes(expected_header(), "", { record_for(converted, FILE_TYPE_DCX) }));
}

TEST_F(SendTest, ArgumentFileWithQuotes)
{
    // Words split on spaces and CR LF. A quoted value keeps its double blank, -f"Sales Dept" is
    // joined to its option, and the last line has no newline.
    document("args.txt", "a.pcx 5551212\r\n-a \"John  Smith\" -f\"Sales Dept\"\n-d 12/31/2099 -t 23:30");
    RunResult result = kssend({ "@args.txt" });
    EXPECT_EQ(result.code, 0) << result.out;
    ControlFileHeader header = expected_header();
    header.addressee = "John  Smith";
    header.sender = "Sales Dept";
    expect_same_task(only_new_task(), control_file_bytes(header, "", { record_for(docs / "a.pcx", FILE_TYPE_PCX) }));

    // Words of an argument file that begin with "@" are files of names.
    document("names.lst", "b.pcx\n");
    // The "@" word inside the argument file is read as a file of names, not as another argument
    // file.
    document("args2.txt", "@names.lst 5551212 -d 12/31/2099 -t 23:30\n");
    result = kssend({ "@args2.txt" });
    EXPECT_EQ(result.code, 0) << result.out;
    expect_same_task(only_new_task(), control_file_bytes(expected_header(), "", { record_for(docs / "b.pcx", FILE_TYPE_PCX) }));
}

// Phone files go out as individual sends when no group file can be made.
class IndividualSendTest : public SendTest {
protected:
    static void SetUpTestSuite()
    {
        suite = new ManagerSuite();
        // Every group control file name of today is taken.
        std::time_t now = std::time(nullptr);
        std::tm today {};
        ::localtime_r(&now, &today);
        // All 4096 counters, 000 to FFF, are taken for today's date, so no group control file name
        // is free and phone files fall back to one task per entry.
        for (int counter = 0; counter < 4096; ++counter)
            write_file(date_stamped_name(suite->cas_directory().string() + "/", today, counter, "gcf"), "");
    }
};

TEST_F(IndividualSendTest, EachEntryWithItsOwnTimeDateAndSender)
{
    // Entry 1 gives its own time and date. Entry 3's third field is not a time and becomes the
    // sender. Entry 4's time and date are invalid. Entry 5 leaves the time empty and gives only a
    // date.
    document("dest.txt", "555-1111|Jones|14:30|12/24/1992\n"
                         "555-2222|Smith\n"
                         "; a comment\n"
                         "555-3333|Brown|Sales Dept\n"
                         "555-4444|Green|25:00|2/30/1992\n"
                         "555-5555|White||1/2/2000\n");
    RunResult result = kssend(with_future({ "a.pcx", "*dest.txt", "-f", "Front Desk" }));
    EXPECT_EQ(result.code, 0) << result.out;
    std::vector<std::string> tasks = new_tasks();
    ASSERT_EQ(tasks.size(), 5u);
    struct Expected {
        const char* phone;
        const char* name;
        std::uint16_t time;
        std::uint16_t date;
        const char* sender;
    };
    // Entries without a valid time or date take the option values, 23:30 on 31 December 2099; an
    // invalid value falls back rather than failing.
    const std::uint16_t option_time = packed_time(23, 30), option_date = packed_date(2099, 12, 31);
    const Expected expected[] = {
        { "555-1111", "Jones", packed_time(14, 30), packed_date(1992, 12, 24), "Front Desk" },
        { "555-2222", "Smith", option_time, option_date, "Front Desk" },
        { "555-3333", "Brown", option_time, option_date, "Sales Dept" },
        { "555-4444", "Green", option_time, option_date, "Front Desk" },
        { "555-5555", "White", option_time, packed_date(2000, 1, 2), "Front Desk" },
    };
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(expected[i].phone);
        ControlFileHeader header = expected_header(expected[i].phone);
        header.addressee = expected[i].name;
        header.event_time = expected[i].time;
        header.event_date = expected[i].date;
        header.sender = expected[i].sender;
        expect_same_task(tasks[i], control_file_bytes(header, "", { record_for(docs / "a.pcx", FILE_TYPE_PCX) }));
    }
}

// A default logo named NONE is no logo.
class NoLogoTest : public SendTest {
protected:
    // The same configuration with the default logo NONE.PCX.
    static void SetUpTestSuite() { suite = new ManagerSuite(1, "NONE.PCX"); }
};

TEST_F(NoLogoTest, DefaultLogoNoneGivesNoCoverPage)
{
    RunResult result = kssend(with_future({ "a.pcx", "5551212" }));
    EXPECT_EQ(result.code, 0) << result.out;
    ControlFileHeader header = expected_header();
    header.logo_path.clear();
    header.cover_page = 0;
    expect_same_task(only_new_task(), control_file_bytes(header, "", { record_for(docs / "a.pcx", FILE_TYPE_PCX) }));

    // -L with no value turns the cover page back on, but still without a logo path; the header
    // from the first run is reused with only the cover flag changed.
    result = kssend(with_future({ "a.pcx", "5551212", "-L" }));
    EXPECT_EQ(result.code, 0) << result.out;
    header.cover_page = 1;
    expect_same_task(only_new_task(), control_file_bytes(header, "", { record_for(docs / "a.pcx", FILE_TYPE_PCX) }));
}

// The board of -b is the one asked, checked and written to.
class SecondBoardTest : public SendTest {
protected:
    // The manager serves board 2, so kssend without -b finds no board.
    static void SetUpTestSuite() { suite = new ManagerSuite(2); }
};

TEST_F(SecondBoardTest, OnlyBoardTwoAnswers)
{
    RunResult result = kssend(with_future({ "a.pcx", "5551212", "-u", "ID2", "-b", "2" }));
    EXPECT_EQ(result.code, 0) << result.out;
    ControlFileHeader header = expected_header();
    header.station_id = "ID2";
    // With -u the minute is raised by one, as in the user-ID test: 23:30 becomes 23:31.
    header.event_time = packed_time(23, 31);
    expect_same_task(only_new_task(), control_file_bytes(header, "", { record_for(docs / "a.pcx", FILE_TYPE_PCX) }));

    result = kssend(with_future({ "a.pcx", "5551212" }));
    EXPECT_EQ(result.code, 250);
    EXPECT_EQ(result.out, error_text("No fax board found (or invalid board number selected)"));
}

// A submission the manager never answers: the conversion step stops the
// manager, so that the submit request finds no board.
TEST(RefusedSubmissionTest, ReportsTheCasErrorAndEndsWithOne)
{
    // 0x0200 is 512. In the comma-delimited report the handle field shows it negated as -512.
    const std::string failure = cas_error_text(0x0200);
    struct Case {
        std::vector<std::string> options;
        std::string out;
    };
    const Case cases[] = {
        { {}, error_text(failure) },
        { { "-v" }, "KSSend: Submit to Smith @ 5551212. " + failure + "\n" },
        { { "-v", "1" }, "-512,5551212,Smith\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // Each case gets a manager of its own, since the converter stops it.
        ManagerSuite suite;
        ASSERT_TRUE(suite.started());
        TempDir docs;
        write_file(docs / "a.txt", "page");
        // The script stops the manager, waits until its socket file is gone, and only then copies
        // the file. Conversion succeeds, but the submission that follows finds no manager.
        write_file(docs / "stop.sh", "#!/bin/sh\nkill -TERM " + std::to_string(suite.pid()) + "\nwhile [ -e '"
                                         + suite.socket_path().string() + "' ]; do sleep 0.01; done\ncp \"$1\" \"$2\"\n");
        fs::permissions(docs / "stop.sh", fs::perms::owner_all);
        std::vector<std::string> args = with_future({ "a.txt", "5551212", "-a", "Smith",
                                                       // A value that begins with "/" must be joined to its letter.
                                                       "-z" + (docs / "stop.sh").string() + " $I $O" });
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunOptions options;
        options.cwd = docs.path();
        RunResult result = run("kssend", args, options);
        // A refused submission ends with exit code 1, not 250. Only the report format changes
        // between cases.
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.out, c.out);
        // Neither the temporary control file nor the converted document stays.
        for (const auto& entry : fs::directory_iterator(suite.cas_directory()))
            EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "CASMGR.CFG") << entry.path();
    }
}

// What happens before the board is asked, and without one.
class WithoutManagerTest : public ::testing::Test {
protected:
    // No manager is started and KSBOOK and KESTRO are not unset, unlike SendTest::kssend.
    RunResult kssend(const std::vector<std::string>& args)
    {
        RunOptions options;
        options.cwd = docs.path();
        return run("kssend", args, options);
    }
    RunDirectory run_directory;
    TempDir docs;
};

TEST_F(WithoutManagerTest, HelpScreen)
{
    const std::string help =
        "Sends faxes and file transfers from the DOS command line (or BATCH files)\n"
        "\n"
        "Usage:\n"
        "   KSSEND FileOption PhoneOption [options]\n"
        "   KSSEND M [options]         -- Manual receive (current connection)\n"
        "   KSSEND @inputfile          -- read all args from file\n"
        "   KSSEND file phone# -3      -- cover sheet ONLY mode\n"
        "   KSSEND msgfile *DefFile    -- process an input file\n"
        "   KSSEND .filename [options] -- process name/phone list file\n"
        "\n"
        "Options:\n"
        "   -d 05/01/1990   Date to send (4 digits for year)\n"
        "   -t 23:30        Time to send (24 hour time)\n"
        "   -a \"text\"       set Addressee name to 'text'\n"
        "   -f \"text\"       set From name to 'text'\n"
        "   -0              200x200 dpi fax mode\n"
        "   -1              100x200 dpi fax mode (default)\n"
        "   -2              File transfer mode (to Intel fax boards only)\n"
        "   -3              cover sheet ONLY mode\n"
        "   -w              132 columns Wide (fax modes only) -- 16cpi & 8lpi\n"
        "   -g              leGal size page output (8.5x14in)\n"
        "   -n NN+N         leNgth of page in inches + 1/8\" (i.e. 10+4 = 10.5 inches)\n"
        "   -k              Kill default logo + cover sheet (don't send it!)\n"
        "   -c file         read Cover sheet text from 'file'\n"
        "   -L file         set Logo file name\n"
        "   -x              delete files sent if completed successfully (CAS 1.2)\n"
        "   -xa             delete files sent if completed OR failed    (CAS 1.2)\n"
        "   -h              supress fax page headers (CAS 1.2)\n"
        "   -o file         write Output to 'file'\n"
        "   -v              Verbose. Output info for each fax submitted\n"
        "   -v 1            Verbose. Output comma-delimited (no quotes)\n"
        "   -v 2            Verbose. Output comma-delimited with quotes\n"
        "   -v 3            Verbose. Output fixed-width columns\n"
        "   -q              Quiet mode. No copyright displayed.\n"
        "   -u text         add a User-defined ID string to fax\n"
        "   -y              convert file(s) using CNVDCX\n"
        "   -z \"cmd $I $O\"  convert file(s) using external program 'cmd'.\n"
        "   -b n            select fax Board #n (1,2,3,4)\n"
        "\n"
        "   NOTE:           (use \"quotes\" around text with embedded spaces)\n";
    // No arguments, a lone "?", a phone-book abbreviation first, or -q alone all show the help
    // with exit code 255. The banner still goes to stderr, even with -q.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> { {}, { "?" }, { "?x", "5551212" }, { "-q" } }) {
        SCOPED_TRACE(args.empty() ? "(none)" : args.front());
        RunResult result = kssend(args);
        EXPECT_EQ(result.code, 255);
        EXPECT_EQ(result.out, help);
        EXPECT_EQ(result.err, BANNER);
    }
}

TEST_F(WithoutManagerTest, NoBoardIsFatal)
{
    // Without a manager, even a trailing -? gives the board error, since the help option after the
    // documents is handled only once the board answers. Manual receive fails the same way.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>> { { "a.pcx", "5551212" }, { "a.pcx", "5551212", "-?" }, { "m" } }) {
        RunResult result = kssend(args);
        EXPECT_EQ(result.code, 250);
        EXPECT_EQ(result.out, error_text("No fax board found (or invalid board number selected)"));
    }
}

TEST_F(WithoutManagerTest, ArgumentFileErrors)
{
    write_file(docs / "quote.txt", "a.pcx 5551212\n-a \"a\" \"b\n");
    std::string long_text;
    // Eleven lines of 99 letters, each 100 characters with its newline, give eleven long words and
    // 1100 characters.
    for (int i = 0; i < 11; ++i)
        long_text += std::string(99, 'y') + "\n";  // 11 times 100 with the blanks
    write_file(docs / "long.txt", long_text);
    write_file(docs / "empty.txt", "\n\n");
    struct Case {
        const char* argument;
        int code;
        std::string out;
    };
    // A missing argument file reports "Failed to open" without "file", unlike the other open
    // errors.
    const Case cases[] = {
        { "@missing.txt", 250, error_text("Failed to open 'missing.txt'") },
        { "@quote.txt", 250, error_text("Missing closing quote") },
        { "@long.txt", 250, error_text("Too many command line arguments/options") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        RunResult result = kssend({ c.argument });
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.out, c.out);
    }
    // An argument file of blank lines gives no arguments at all, which shows the help as if none
    // were given.
    RunResult result = kssend({ "@empty.txt" });
    EXPECT_EQ(result.code, 255);
    EXPECT_EQ(result.out.rfind("Sends faxes", 0), 0u);
}
