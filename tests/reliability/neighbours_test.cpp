// Hostile neighbours: other users of the same machine against a real casmgr
// that serves a group, as the packaged service does. They take up its
// connections and descriptors, squat where the tools look for the manager,
// plant configuration in the shared spool, name the manager's own files in
// their requests and record other users' files as their own.
#include "config.h"
#include "fixture.h"
#include "prerequisites.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t MEMBER = 65534;          // in the served group
constexpr uid_t OTHER_MEMBER = 65532;    // in the served group too
constexpr gid_t SERVED_GROUP = 65533;

std::vector<std::string> as_user(uid_t uid, std::vector<std::string> command)
{
    std::vector<std::string> args = { "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(uid),
                                      "--groups=" + std::to_string(SERVED_GROUP) };
    args.insert(args.end(), command.begin(), command.end());
    return args;
}

RunResult run_as(uid_t uid, const std::vector<std::string>& command, const RunOptions& options = {})
{
    return run("/usr/bin/setpriv", as_user(uid, command), options);
}

std::string shell_quoted(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += "'" + word + "' ";
    return line;
}

// A client program of another user running beside the test: its first line
// of output is read at once, the rest when it ends.
class Background {
public:
    explicit Background(const std::string& command)
        : m_pipe(::popen(command.c_str(), "r"))
    {
    }
    ~Background()
    {
        if (m_pipe)
            ::pclose(m_pipe);
    }
    std::string next_line()
    {
        char line[256] = {};
        return m_pipe && std::fgets(line, sizeof line, m_pipe) ? std::string(line) : std::string();
    }

private:
    FILE* m_pipe;
};

// CPU seconds a process has used so far.
double cpu_seconds(pid_t pid)
{
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stoll(field);
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

class NeighbourTest : public ManagerTest {
protected:
    void SetUp() override
    {
        REQUIRE_PREREQUISITE(::geteuid() == 0, "needs root to run clients as other users");
        ManagerTest::SetUp();
        ASSERT_EQ(m_manager->stop(), 0);
        m_manager = std::make_unique<CasManager>(1, cas(), std::vector<std::string> { "-H", "-g", "65533" });
        ASSERT_TRUE(m_manager->start()) << m_manager->log();
        restart();
        fs::permissions(m_cas.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }

    // A board on the local exchange that answers on the first ring, in a CAS
    // directory of its own under `scratch`.
    static std::unique_ptr<CasManager> answering_board(int number, const TempDir& scratch,
                                                       std::vector<std::string> prefix = {})
    {
        ManagerConfig answering;
        answering.ring_count = 1;
        answering.dial_retries = 0;
        fs::path directory = scratch / ("board" + std::to_string(number));
        fs::create_directories(directory);
        ConfigBlock block = encode_config(answering);
        write_file(directory / "CASMGR.CFG", std::string(block.begin(), block.end()));
        // Both boards share the run directory, which the group must reach.
        auto board = std::make_unique<CasManager>(
            number, directory, std::vector<std::string> { "-n", "555-100" + std::to_string(number), "-g", "65533" });
        board->set_command_prefix(std::move(prefix));
        EXPECT_TRUE(board->start()) << board->log();
        return board;
    }

    // Waits up to 10 s for the first event of a queue of a board.
    static int first_event(int board, std::uint8_t queue)
    {
        select_board(static_cast<std::uint8_t>(0xCA + board));
        int handle = -1;
        for (int i = 0; i < 500 && handle < 0; ++i) {
            handle = cas_find_first(0xFFFF, 0, queue).value();
            if (handle < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        select_board(0xCB);
        return handle;
    }

    // The client program as another user, on board `board`.
    std::string rel_client_as(uid_t uid, const std::vector<std::string>& args, int board = 1) const
    {
        std::vector<std::string> command = { REL_CLIENT };
        command.insert(command.end(), args.begin(), args.end());
        return "REL_BOARD=" + std::to_string(board) + " /usr/bin/setpriv " + shell_quoted(as_user(uid, command));
    }
};

TEST_F(NeighbourTest, OneUserCannotTakeEveryConnection)
{
    // A member holds as many idle connections as it can get.
    Background holder(rel_client_as(MEMBER, { "hold", "600", "4" }));
    ASSERT_TRUE(holder.next_line().starts_with("connected")) << m_manager->log();

    // Another member and the manager's own user still get in and are served.
    RunResult other = run_as(OTHER_MEMBER, { REL_CLIENT, "installed" });
    EXPECT_EQ(other.code, 0) << other.out << other.err << m_manager->log();
    RawClient own;
    auto reply = own.call(request_of(cas::FN_INSTALL_CHECK));
    ASSERT_TRUE(reply.has_value()) << m_manager->log();
    EXPECT_EQ(reply->ax & 0xFF, 0xFF);

    // The member kept only its share.
    std::string held = holder.next_line();
    ASSERT_TRUE(held.starts_with("held ")) << held;
    int kept = std::stoi(held.substr(5));
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, 64);
    RecordProperty("connections_kept_of_600", kept);
}

TEST_F(NeighbourTest, ARequestThatNeverCompletesIsDropped)
{
    auto request = cas::encode_request_header(request_of(cas::FN_QUEUE_STATUS, 0));
    RawClient stalled;
    ASSERT_TRUE(stalled.send_bytes({ request.begin(), request.begin() + 5 }));
    RawClient idle;
    ASSERT_TRUE(idle.connected());
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_TRUE(stalled.closed_by_peer());
    // Idling between requests is allowed for longer.
    auto reply = idle.call(request_of(cas::FN_INSTALL_CHECK));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->ax & 0xFF, 0xFF);
}

// Two boards on the exchange; board 2 has few descriptors, and a member floods
// it with connections that pass descriptors no request announced. A fax that
// arrives meanwhile is received, and the manager does not spin.
TEST_F(NeighbourTest, AFloodOfDescriptorsNeitherStarvesAReceptionNorSpins)
{
    ASSERT_EQ(m_manager->stop(), 0);
    TempDir boards;
    auto receiver = answering_board(2, boards, { "prlimit", "--nofile=160:160" });
    auto sender = answering_board(1, boards);

    Background flood(rel_client_as(MEMBER, { "hold", "200", "6", "fds" }, 2));
    ASSERT_TRUE(flood.next_line().starts_with("connected"));
    double cpu_before = cpu_seconds(receiver->pid());

    ControlFileHeader header = send_header("during the flood");
    header.phone_number = "555-1002";
    header.cover_page = 1;
    header.no_headers = 1;
    ASSERT_GT(submit(control_file_bytes(header, "Sent while a neighbour floods the receiver\n")).value(), 0);
    EXPECT_GE(first_event(2, 1), 0) << receiver->log();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    double cpu_used = cpu_seconds(receiver->pid()) - cpu_before;
    EXPECT_LT(cpu_used, 1.0) << "the receiver spun while the flood lasted";
    std::string held = flood.next_line();
    EXPECT_EQ(held, "held 0\n") << "connections that passed descriptors without a request were kept";
    RecordProperty("receiver_cpu_ms", static_cast<int>(cpu_used * 1000));
}

// A process of another user that answers the install check on `socket`, as
// a squatter's fake manager would.
pid_t fake_manager(const fs::path& socket)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setgroups(0, nullptr);
        if (::setgid(MEMBER) != 0 || ::setuid(MEMBER) != 0)
            ::_exit(1);
        int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listening, 8) != 0)
            ::_exit(1);
        ::chmod(socket.c_str(), 0666);
        for (;;) {
            int client = ::accept(listening, nullptr, nullptr);
            std::uint8_t request[cas::REQUEST_HEADER_SIZE];
            if (client >= 0 && ::recv(client, request, sizeof request, MSG_WAITALL) == sizeof request) {
                cas::Reply reply;
                reply.ax = 0xFF;
                auto bytes = cas::encode_reply_header(reply);
                ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }
    for (int i = 0; i < 500 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pid;
}

TEST_F(NeighbourTest, ToolsTalkOnlyToAManagerOfTheirOwn)
{
    struct Case {
        const char* what;
        uid_t directory_owner;
        fs::perms directory_mode;
    };
    const Case cases[] = {
        { "a run directory another user made", MEMBER, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
              | fs::perms::others_read | fs::perms::others_exec },
        { "a run directory others may write", 0, fs::perms::all },
        { "a socket of another user in a directory of root's", 0, fs::perms::owner_all | fs::perms::group_read
              | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir scratch;
        fs::permissions(scratch.path(), fs::perms::all);
        fs::path directory = scratch / "kestro";
        fs::create_directory(directory);
        fs::permissions(directory, fs::perms::all);
        ASSERT_EQ(::chown(directory.c_str(), c.directory_owner, c.directory_owner), 0);
        pid_t squatter = fake_manager(directory / "cas-CB.sock");
        fs::permissions(directory, c.directory_mode);
        RunOptions options;
        options.env["CASMGR_RUNDIR"] = directory.string();
        RunResult victim = run(REL_CLIENT, { "installed" }, options);
        ::kill(squatter, SIGKILL);
        ::waitpid(squatter, nullptr, 0);
        EXPECT_NE(victim.code, 0) << victim.out;
        EXPECT_NE((victim.out + victim.err).find("Not using " + directory.string()), std::string::npos) << victim.err;
    }
    // The real manager, in a directory of the test's own, is still reached.
    EXPECT_EQ(run(REL_CLIENT, { "installed" }).code, 0);
}

// The spool as the packaged service has it: the CAS directory is the group's
// to write in (sticky), so members make their group files there.
class SharedSpoolTest : public NeighbourTest {
protected:
    void SetUp() override
    {
        NeighbourTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(::chown(cas().c_str(), 0, SERVED_GROUP), 0);
        fs::permissions(cas(), fs::perms::owner_all | fs::perms::group_all | fs::perms::sticky_bit);
        fs::create_directory(member_directory());
        fs::permissions(member_directory(), fs::perms::all);
    }

    fs::path member_directory() const { return m_cas / "member"; }

    // Writes a file as a user, with that user's rights.
    static void write_as(uid_t uid, const fs::path& path, const std::string& bytes)
    {
        RunOptions options;
        options.input = bytes;
        RunResult written = run("/usr/bin/setpriv", as_user(uid, { "/bin/sh", "-c", "cat > '" + path.string() + "'" }),
                                options);
        ASSERT_EQ(written.code, 0) << written.err;
    }

    // Submits a control file as the member; the handle, or the negated code.
    int member_submits(const std::string& bytes)
    {
        fs::path task = member_directory() / "task.tmp";
        write_as(MEMBER, task, bytes);
        RunResult result = run_as(MEMBER, { REL_CLIENT, "submit", task.string() });
        fs::remove(task);
        return std::stoi(result.out);
    }

    std::string queued_header_text(int handle, std::size_t offset, std::size_t width) const
    {
        std::string task = read_file(cas() / "QUEUE" / queued_task_file_name(static_cast<std::uint16_t>(handle)));
        return get_text(std::span(reinterpret_cast<const std::uint8_t*>(task.data()), task.size()), offset, width);
    }
};

TEST_F(SharedSpoolTest, AGroupSendNeverHandsAMemberTheManagersFiles)
{
    fs::permissions(cas() / "CASMGR.CFG", fs::perms::owner_read | fs::perms::owner_write);
    std::string settings = read_file(cas() / "CASMGR.CFG");
    ControlFileHeader group = send_header("group");
    group.event_type = EVENT_GROUP_SEND;
    group.cover_page = 1;

    // The manager's own settings named as the group file: the member cannot
    // open them, so they never reach the manager as its group file.
    group.phone_number = "CASMGR.CFG";
    int stolen = member_submits(control_file_bytes(group, "cover"));
    EXPECT_EQ(stolen, -0x0302) << m_manager->log();
    if (stolen > 0) {
        RunResult opened = run_as(MEMBER, { REL_CLIENT, "open", "3", std::to_string(stolen), "0" });
        EXPECT_NE(opened.out, settings) << "the member read the manager's settings";
    }

    // Its own group file is queued as the manager's copy of it.
    GroupControlRecord destination;
    destination.transfer_type = TRANSFER_FAX_STANDARD;
    destination.phone_number = "5551234";
    destination.name = "Jones";
    auto record = encode_group_record(destination);
    std::string list(record.begin(), record.end());
    write_as(MEMBER, cas() / "MEMBER.GCF", list);
    group.phone_number = "MEMBER.GCF";
    int handle = member_submits(control_file_bytes(group, "cover"));
    ASSERT_GT(handle, 0) << m_manager->log();
    std::string copy = queued_header_text(handle, 12, 47);
    EXPECT_NE(copy, "MEMBER.GCF");
    struct stat info {};
    ASSERT_EQ(::lstat((cas() / copy).c_str(), &info), 0) << copy;
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    write_as(MEMBER, cas() / "MEMBER.GCF", std::string(128, 'x'));
    RunResult opened = run_as(MEMBER, { REL_CLIENT, "open", "3", std::to_string(handle), "0" });
    EXPECT_EQ(opened.out, list);
}

TEST_F(NeighbourTest, KsdelDeletesOnlyTheFileAMoveWrote)
{
    ASSERT_EQ(m_manager->stop(), 0);
    for (std::uint16_t handle : { 0x0700, 0x0701 }) {
        std::string name = "FAX0" + std::to_string(handle) + ".DCX";
        fs::path data = seed_received_file(cas(), name, "received pages");
        SeedEvent event;
        event.queue = 1;
        event.handle = handle;
        event.header = send_header("received");
        event.header.event_type = EVENT_RECEIVE;
        event.records = { file_record(data.string(), FILE_TYPE_DCX, FILE_NEW, 14) };
        seed_event(cas(), event);
    }
    restart();
    fs::path shared = m_cas / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all);
    fs::path victim = shared / "victim.txt";
    write_file(victim, "the other member's work");
    ASSERT_EQ(::chown(victim.c_str(), OTHER_MEMBER, OTHER_MEMBER), 0);
    auto moved_record = [&](std::uint16_t handle) {
        std::string task = read_file(cas() / "RECEIVE" / queued_task_file_name(handle));
        return control_file_records(std::span(reinterpret_cast<const std::uint8_t*>(task.data()), task.size())).at(0);
    };
    auto ksdel_as_other_member = [&](std::uint16_t handle) {
        return run_as(OTHER_MEMBER, { bin("ksdel").string(), std::to_string(handle), "-x", "-q" });
    };

    // A move that names the victim's file while writing its own: the record
    // names the file written, and only that one goes.
    fs::path written = shared / "mine.dcx";
    RunResult forged = run_as(MEMBER, { REL_CLIENT, "forged-move", "0x700", "1", written.string(), victim.string() });
    EXPECT_EQ(forged.code, 0) << forged.out << m_manager->log();
    EXPECT_EQ(moved_record(0x0700).file_path, written.string());
    ksdel_as_other_member(0x0700);
    EXPECT_EQ(read_file(victim), "the other member's work");
    EXPECT_FALSE(fs::exists(written));

    // An honest move whose file is then swapped for the victim's.
    fs::path second = shared / "second.dcx";
    RunResult moved = run_as(MEMBER, { REL_CLIENT, "move", "0x701", "1", second.string() });
    ASSERT_EQ(moved.code, 0) << moved.out << m_manager->log();
    fs::remove(second);
    fs::rename(victim, second);
    RunResult refused = ksdel_as_other_member(0x0701);
    EXPECT_EQ(read_file(second), "the other member's work");
    EXPECT_NE((refused.out + refused.err).find("not deleted"), std::string::npos) << refused.out << refused.err;
}

TEST_F(NeighbourTest, PlantedConfigurationIsNotUsed)
{
    const std::string plan = "* t38 127.0.0.1:9\n";
    const std::string routed = "dials * to the T.38 peer";
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* reason;
    };
    const std::vector<Case> cases = {
        { "a dial plan a member made",
          [&] {
              write_file(cas() / "DIALPLAN", plan);
              ASSERT_EQ(::chown((cas() / "DIALPLAN").c_str(), MEMBER, MEMBER), 0);
          },
          "belongs to another user" },
        { "a dial plan others may change",
          [&] {
              write_file(cas() / "DIALPLAN", plan);
              fs::permissions(cas() / "DIALPLAN", fs::perms::all);
          },
          "may be changed by group or others" },
        { "a link to a dial plan",
          [&] {
              write_file(m_cas / "elsewhere", plan);
              fs::create_symlink(m_cas / "elsewhere", cas() / "DIALPLAN");
          },
          "is a symbolic link" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m_manager->stop(), 0);
        c.plant();
        std::size_t before = m_manager->log().size();
        restart();
        std::string log = m_manager->log().substr(before);
        EXPECT_NE(log.find(std::string("DIALPLAN ") + c.reason), std::string::npos) << log;
        EXPECT_NE(log.find("not used"), std::string::npos) << log;
        EXPECT_EQ(log.find(routed), std::string::npos) << log;
        fs::remove(cas() / "DIALPLAN");
    }

    // The manager's own dial plan is used.
    ASSERT_EQ(m_manager->stop(), 0);
    write_file(cas() / "DIALPLAN", plan);
    std::size_t before = m_manager->log().size();
    restart();
    EXPECT_NE(m_manager->log().substr(before).find(routed), std::string::npos) << m_manager->log();

    // Settings a member planted are moved aside; the defaults apply.
    ASSERT_EQ(m_manager->stop(), 0);
    ManagerConfig planted;
    planted.default_sender = "PLANTED";
    ConfigBlock block = encode_config(planted);
    fs::remove(cas() / "CASMGR.CFG");
    write_file(cas() / "CASMGR.CFG", std::string(block.begin(), block.end()));
    ASSERT_EQ(::chown((cas() / "CASMGR.CFG").c_str(), MEMBER, MEMBER), 0);
    restart();
    std::array<std::uint8_t, 256> external {};
    ASSERT_GE(cas_get_external_data(external).value(), 0);
    EXPECT_EQ(decode_external_data(external).default_sender, "");
    EXPECT_TRUE(fs::exists(cas() / "QUARANTINE" / "CASMGR.CFG.untrusted")) << m_manager->log();
    struct stat info {};
    ASSERT_EQ(::stat((cas() / "CASMGR.CFG").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST_F(NeighbourTest, APlantedDefaultLogoIsLeftOff)
{
    ASSERT_EQ(m_manager->stop(), 0);
    ManagerConfig settings;
    settings.default_logo = "LOGO.PCX";
    settings.dial_retries = 0;
    ConfigBlock block = encode_config(settings);
    write_file(cas() / "CASMGR.CFG", std::string(block.begin(), block.end()));
    write_file(cas() / "LOGO.PCX", "a member's picture");
    ASSERT_EQ(::chown((cas() / "LOGO.PCX").c_str(), MEMBER, MEMBER), 0);
    m_manager = std::make_unique<CasManager>(1, cas(), std::vector<std::string> { "-g", "65533" });
    restart();
    ControlFileHeader header = send_header("with the default logo");
    header.phone_number = "5559999";
    header.cover_page = 1;
    header.logo_path = (cas() / "LOGO.PCX").string();
    ASSERT_GT(submit(control_file_bytes(header, "cover")).value(), 0);
    bool logged = false;
    for (int i = 0; i < 500 && !logged; ++i) {
        logged = m_manager->log().find("default logo LOGO.PCX belongs to another user") != std::string::npos;
        if (!logged)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(logged) << m_manager->log();
}

TEST_F(NeighbourTest, ReceivedAndTemporaryFilesAreTheirOwnersAlone)
{
    // A file transfer lands in RECEIVED/ readable by the manager alone.
    ASSERT_EQ(m_manager->stop(), 0);
    TempDir boards;
    auto receiver = answering_board(2, boards);
    auto sender = answering_board(1, boards);
    fs::path file = m_cas / "SALES.XLS";
    write_file(file, "figures");
    ControlFileHeader header = send_header("transfer");
    header.transfer_type = TRANSFER_FILE;
    header.phone_number = "555-1002";
    ASSERT_GT(submit(control_file_bytes(header, "", { file_record(file.string(), FILE_TYPE_OTHER) })).value(), 0);
    ASSERT_GE(first_event(2, 1), 0) << receiver->log() << sender->log();
    std::size_t received = 0;
    for (const auto& entry : fs::directory_iterator(boards / "board2" / "RECEIVED")) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(entry.status().permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        ++received;
    }
    EXPECT_EQ(received, 1u);

    // kssend's temporary control file, in a directory members share, is the
    // sender's alone from the moment it is made.
    fs::path trace = m_cas / "kssend.trace";
    // LeakSanitizer cannot run under ptrace: a sanitizer build traced here
    // checks its leaks in every other test.
    RunOptions untraced_leaks;
    untraced_leaks.env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
    RunResult traced = run("/usr/bin/strace", { "-f", "-e", "trace=openat", "-o", trace.string(), bin("kssend").string(),
                                       file.string(), "555-1002", "-2", "-q" },
                           untraced_leaks);
    EXPECT_EQ(traced.code, 0) << traced.out << traced.err;
    std::istringstream lines(read_file(trace));
    std::string line;
    int created = 0;
    while (std::getline(lines, line)) {
        if (line.find("O_EXCL") == std::string::npos || line.find(boards.path().string()) == std::string::npos)
            continue;
        ++created;
        EXPECT_NE(line.find(", 0600)"), std::string::npos) << line;
    }
    EXPECT_GT(created, 0) << read_file(trace);
}

TEST_F(NeighbourTest, ACasDirectoryTooLongForItsRecordsIsRefused)
{
    // Cut at 79 characters, the paths of two received faxes could come out
    // alike and name one file.
    // /tmp/kestro-test-XXXXXX/ddd.../CAS/: 70 characters, where 80 are allowed.
    fs::path deep = m_cas / std::string(41, 'd');
    fs::create_directories(deep);
    CasManager manager(2, deep / "CAS", { "-g", "65533" });
    EXPECT_FALSE(manager.start());
    EXPECT_NE(manager.log().find("too long"), std::string::npos) << manager.log();
}

} // namespace
