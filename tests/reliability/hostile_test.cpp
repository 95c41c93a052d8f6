// Hostile clients and a hostile file system against a real casmgr: another
// user, links and FIFOs planted in the store, move destinations that point
// elsewhere, control files that lie, clients that stall or flood. Each is
// refused or handled without harm, and the manager keeps serving.
#include "fixture.h"
#include "prerequisites.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Options for /usr/bin/setpriv that switch real and effective user and group ids to 65534 and drop
// every supplementary group, so the client runs as a user with no membership in any served group.
const std::vector<std::string> OTHER_USER = { "--reuid=65534", "--regid=65534", "--clear-groups" };

// Builds the setpriv command line as the options, then the client binary, then the client's own
// arguments, so the client process itself runs under the other ids; the manager sees that user on
// the socket.
RunResult as_other_user(const std::vector<std::string>& client_args)
{
    std::vector<std::string> args = OTHER_USER;
    args.push_back(REL_CLIENT);
    args.insert(args.end(), client_args.begin(), client_args.end());
    return run("/usr/bin/setpriv", args);
}

// Walks one queue with find-first and find-next until a negative value comes back; an empty queue
// yields an empty vector, and handles keep the order the manager returns them in.
std::vector<int> queue_handles(std::uint8_t queue)
{
    std::vector<int> handles;
    for (int handle = cas_find_first(0xFFFF, 0, queue).value(); handle >= 0; handle = cas_find_next(queue).value())
        handles.push_back(handle);
    return handles;
}

// A well-formed send control file with cover text and one file record; the tests submit it as is
// or corrupt copies of it.
std::string valid_control_file(const std::string& tag)
{
    return control_file_bytes(send_header(tag), "cover", { file_record("/tmp/doc.pcx") });
}

// Adds store-seeding helpers to the running-manager fixture; the tests stop the manager before
// seeding so it loads what was planted when it starts again.
class HostileTest : public ManagerTest {
protected:
    // A received event whose one data file holds `contents`; returns its path.
    fs::path seed_reception(std::uint16_t handle, const std::string& name, const std::string& contents)
    {
        // The data file is written into the store first, so the seeded receive event in queue 1
        // records its real path and a size taken from the contents' length.
        fs::path data = seed_received_file(cas(), name, contents);
        SeedEvent event;
        event.queue = 1;
        event.handle = handle;
        event.header = send_header("received " + name);
        event.header.event_type = EVENT_RECEIVE;
        event.records = { file_record(data.string(), FILE_TYPE_DCX, FILE_NEW, static_cast<std::int32_t>(contents.size())) };
        seed_event(cas(), event);
        return data;
    }

    // Counts the direct entries of the store's QUARANTINE directory;
    // std::filesystem::directory_iterator throws if that directory cannot be opened.
    std::size_t quarantined() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(cas() / "QUARANTINE"))
            ++count;
        return count;
    }
};

TEST_F(HostileTest, ClientOfAnotherUserIsRefused)
{
    // Through the run directory's own mode the other user cannot even connect.
    RunResult blocked = as_other_user({ "installed" });
    // With the run directory closed to others, connecting already fails, before the manager can
    // check anything.
    EXPECT_NE(blocked.code, 0) << blocked.out << blocked.err;

    // With the directory and socket opened up, the manager's own check refuses it.
    fs::permissions(m_run.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                        | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(cas::socket_path(0xCB), fs::perms::all);
    RunResult refused = as_other_user({ "installed" });
    EXPECT_NE(refused.code, 0) << refused.out << refused.err;
    // The control file and its directory are made readable to all, so a refused submit cannot be
    // blamed on the other user failing to read the file.
    write_file(m_cas / "task.tmp", valid_control_file("other user"));
    fs::permissions(m_cas.path(), fs::perms::all);
    fs::permissions(m_cas / "task.tmp", fs::perms::all);
    RunResult submitted = as_other_user({ "submit", (m_cas / "task.tmp").string() });
    EXPECT_NE(submitted.code, 0) << submitted.out;
    // Queue 0 staying empty shows the refused submit queued nothing.
    EXPECT_TRUE(queue_handles(0).empty());
    EXPECT_NE(m_manager->log().find("refused a client of another user"), std::string::npos) << m_manager->log();

    // Root and the manager's own user still are served.
    EXPECT_EQ(cas_installed(), 0xFF);
    EXPECT_EQ(run(REL_CLIENT, { "installed" }).code, 0);
}

TEST_F(HostileTest, OnlyMembersOfTheServedGroupGetIn)
{
    // Restarts the manager with -g 65533; setpriv with --groups=65533 then makes the same user a
    // member, so membership alone decides the outcome.
    ASSERT_EQ(m_manager->stop(), 0);
    m_manager = std::make_unique<CasManager>(1, cas(), std::vector<std::string> { "-g", "65533" });
    ASSERT_TRUE(m_manager->start()) << m_manager->log();
    RunResult outsider = as_other_user({ "installed" });
    EXPECT_NE(outsider.code, 0) << outsider.out;
    std::vector<std::string> member = { "--reuid=65534", "--regid=65534", "--groups=65533", REL_CLIENT, "installed" };
    RunResult served = run("/usr/bin/setpriv", member);
    EXPECT_EQ(served.code, 0) << served.out << served.err << m_manager->log();
}

TEST_F(HostileTest, LinksAndFifosPlantedInTheQueuesAreNeverFollowed)
{
    // The store is tampered with while the manager is stopped, so the planted names are found by
    // its scan at start rather than arriving while it runs.
    ASSERT_EQ(m_manager->stop(), 0);
    // A control file outside the store that planted names point at.
    fs::path victim = m_cas / "victim.tsk";
    std::string victim_bytes = valid_control_file("victim");
    write_file(victim, victim_bytes);
    // Each of the three queue directories gets four hostile entries under real queued-task names:
    // a symlink and a hard link to a control file outside the store, a FIFO, and a directory
    // symlink to /etc. An open of the FIFO for reading with no writer would block, so a blocking
    // open would hang the start below.
    for (const char* queue : { "QUEUE", "RECEIVE", "LOG" }) {
        fs::path directory = cas() / queue;
        fs::create_symlink(victim, directory / queued_task_file_name(0x0101));
        fs::create_hard_link(victim, directory / queued_task_file_name(0x0202));
        ASSERT_EQ(::mkfifo((directory / queued_task_file_name(0x0303)).c_str(), 0600), 0);
        fs::create_directory_symlink("/etc", directory / queued_task_file_name(0x0404));
    }
    // The received data file swapped for a link to a file outside.
    fs::path secret = m_cas / "secret";
    write_file(secret, "not for the manager");
    // A genuine reception is seeded, then its data file is replaced by a symlink to a file the
    // manager must not touch.
    fs::path data = seed_reception(0x0500, "FAX00500.DCX", "received pages");
    fs::remove(data);
    fs::create_symlink(secret, data);
    // A snapshot of the configuration file, compared at the end to show that nothing was written
    // through a planted link.
    std::string cfg = read_file(cas() / "CASMGR.CFG");

    ASSERT_TRUE(m_manager->start()) << m_manager->log();
    restart();  // the request layer reconnects
    // None of the planted entries appears in any queue; only the genuine reception 0x0500 is left
    // in queue 1.
    EXPECT_TRUE(queue_handles(0).empty());
    EXPECT_TRUE(queue_handles(2).empty());
    EXPECT_EQ(queue_handles(1), std::vector<int> { 0x0500 });

    // The swapped data file is neither read, nor moved, nor written through.
    EXPECT_LT(cas_open_file(0x0500, 1, 1).value(), 0);
    fs::path destination = m_cas / "moved.dcx";
    EXPECT_LT(cas_move_received_file(0x0500, 1, destination.string()).value(), 0);
    EXPECT_FALSE(fs::exists(destination));
    // Deleting the event itself is allowed; the checks below show that the delete removed nothing
    // through the link.
    EXPECT_EQ(cas_delete_file(0x0500, 0, 1).code(), CasCode::none);

    // The victim, the secret, /etc and the configuration are all unchanged, and the manager still
    // answers.
    EXPECT_EQ(read_file(victim), victim_bytes);
    EXPECT_EQ(read_file(secret), "not for the manager");
    EXPECT_TRUE(fs::exists("/etc/passwd"));
    EXPECT_EQ(read_file(cas() / "CASMGR.CFG"), cfg);
    EXPECT_GT(cas_installed(), 0);
}

TEST_F(HostileTest, MoveWritesOnlyAFreshFileTheClientCouldCreate)
{
    ASSERT_EQ(m_manager->stop(), 0);
    seed_reception(0x0600, "FAX00600.DCX", "fax one");
    ASSERT_TRUE(m_manager->start()) << m_manager->log();
    restart();

    // Each destination below already exists in some form, has no parent, or cannot be written by
    // the caller.
    fs::path existing = m_cas / "existing.dcx";
    write_file(existing, "keep me");
    fs::path link_to_existing = m_cas / "link.dcx";
    fs::create_symlink(existing, link_to_existing);
    fs::path dangling = m_cas / "dangling.dcx";
    fs::create_symlink(m_cas / "would-be-created.dcx", dangling);
    fs::create_directory(m_cas / "sub");
    fs::path locked = m_cas / "locked";
    fs::create_directory(locked);
    // The locked directory has no write bit, so only a process with root rights could create a
    // file in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);

    struct Case {
        fs::path destination;
        CasCode expected;
    };
    // The expected codes show a destination counts as existing even when it is a dangling symlink,
    // so the link is never followed to create its target; a missing parent gives file_not_found
    // and a directory gives file_exists.
    const std::vector<Case> refused = {
        { existing, CasCode::file_exists },
        { link_to_existing, CasCode::file_exists },
        { dangling, CasCode::file_exists },
        { m_cas / "no-such-directory" / "x.dcx", CasCode::file_not_found },
        { m_cas / "sub", CasCode::file_exists },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.destination.string());
        EXPECT_EQ(cas_move_received_file(0x0600, 1, c.destination.string()).code(), c.expected);
    }
    // After the refusals, the existing file still holds its contents, the dangling link's target
    // was not created, and the link itself is still there.
    EXPECT_EQ(read_file(existing), "keep me");
    EXPECT_FALSE(fs::exists(m_cas / "would-be-created.dcx"));
    EXPECT_TRUE(fs::is_symlink(dangling));

    // Another user cannot have the manager write where it could not write
    // itself: it is refused before anything is created.
    RunResult other = as_other_user({ "move", "0x600", "1", (locked / "x.dcx").string() });
    EXPECT_NE(other.code, 0);
    EXPECT_TRUE(fs::is_empty(locked));

    // A path through ".." lands where it resolves, as a fresh file.
    fs::path dotted = m_cas / "sub" / ".." / "dotted.dcx";
    ASSERT_EQ(cas_move_received_file(0x0600, 1, dotted.string()).code(), CasCode::none);
    EXPECT_EQ(read_file(m_cas / "dotted.dcx"), "fax one");
    // Moved once: a second move has nothing left to move.
    EXPECT_LT(cas_move_received_file(0x0600, 1, (m_cas / "again.dcx").string()).value(), 0);
    EXPECT_FALSE(fs::exists(m_cas / "again.dcx"));
}

TEST_F(HostileTest, LyingControlFilesAreRefused)
{
    std::string good = valid_control_file("good");
    // Returns a copy of the good control file with bytes overwritten from the given offset; the
    // cases below use it to plant lying counts, offsets and type codes.
    auto with = [&](std::size_t offset, std::vector<std::uint8_t> bytes) {
        std::string changed = good;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            changed[offset + i] = static_cast<char>(bytes[i]);
        return changed;
    };
    // Fills a byte range of the good file with 'T' for the case that, as its name says, leaves the
    // tag without its NUL.
    std::string unterminated = good;
    std::fill(unterminated.begin() + 59, unterminated.begin() + 123, 'T');
    // The phone-number field of a group send names a group file; the three headers name one
    // outside the CAS directory, one that is a symlink to /etc/passwd, and one that does not
    // exist.
    write_file(cas() / "outside.gcf", "");  // a group file that is a link
    fs::create_symlink("/etc/passwd", cas() / "LINKED.GCF");
    ControlFileHeader group = send_header("group");
    group.event_type = EVENT_GROUP_SEND;
    group.phone_number = "../outside.gcf";
    ControlFileHeader linked = group;
    linked.phone_number = "LINKED.GCF";
    ControlFileHeader missing = group;
    missing.phone_number = "NOSUCH.GCF";

    const std::vector<std::pair<std::string, std::string>> cases = {
        { "file count larger than the file", with(8, { 9, 0 }) },
        { "file count of 65535", with(8, { 0xFF, 0xFF }) },
        { "record offset inside the header", with(10, { 10, 0 }) },
        { "record offset past the end", with(10, { 0xFF, 0xFF }) },
        { "unknown event type", with(0, { 0x77 }) },
        { "unknown file type", with(383 + 5, { 0x55 }) },
        { "tag without its NUL", unterminated },
        { "cut off in the header", good.substr(0, 200) },
        { "cut off in a record", good.substr(0, good.size() - 1) },
        { "empty", "" },
        { "group file outside the CAS directory", control_file_bytes(group, "", { file_record("/tmp/a.pcx") }) },
        { "group file that is a symlink", control_file_bytes(linked, "", { file_record("/tmp/a.pcx") }) },
        { "group file missing", control_file_bytes(missing, "", { file_record("/tmp/a.pcx") }) },
    };
    // Every case must come back as bad_control_file, not a crash or some other code, and the queue
    // must stay empty afterwards.
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(submit(bytes).code(), CasCode::bad_control_file);
    }
    EXPECT_TRUE(queue_handles(0).empty());
    // A descriptor that is not a regular file.
    ASSERT_EQ(::mkfifo((m_cas / "fifo").c_str(), 0600), 0);
    // Holding the FIFO open for reading and writing gives it a writer, so the manager's open does
    // not block and the refusal has to come from the file-type check.
    int fifo_writer = ::open((m_cas / "fifo").c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_LT(cas_submit_task((m_cas / "fifo").string()).value(), 0);
    ::close(fifo_writer);
    // A character device and a directory are also refused as control files.
    EXPECT_LT(cas_submit_task("/dev/null").value(), 0);
    EXPECT_LT(cas_submit_task(m_cas.path().string()).value(), 0);

    // After all the refusals, the good file is still accepted, and it is the only event in the
    // queue.
    int handle = submit(good).value();
    ASSERT_GT(handle, 0);
    EXPECT_EQ(queue_handles(0), std::vector<int> { handle });
}

TEST_F(HostileTest, StalledAndBytewiseClientsDoNotHoldUpOthers)
{
    // A complete queue-status request; its bytes are split below among clients that misbehave in
    // different ways.
    auto request = cas::encode_request_header(request_of(cas::FN_QUEUE_STATUS, 0));
    std::vector<std::uint8_t> bytes(request.begin(), request.end());

    RawClient stalled;
    ASSERT_TRUE(stalled.connected());
    // This client sends only part of a request and then goes quiet.
    ASSERT_TRUE(stalled.send_bytes({ bytes.begin(), bytes.begin() + 5 }));
    RawClient bytewise;
    ASSERT_TRUE(bytewise.connected());
    RawClient huge_payload;
    ASSERT_TRUE(huge_payload.connected());
    // Setting both of these header bytes to 0xFF turns the request into a huge_payload one, which
    // the manager is expected to close rather than wait on.
    auto oversized = request;
    oversized[8] = 0xFF;
    oversized[9] = 0xFF;
    ASSERT_TRUE(huge_payload.send_bytes({ oversized.begin(), oversized.end() }));

    // The request trickles in one byte at a time; after each byte a fresh client must get the
    // install check answered, so a partial read never holds up other clients.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_TRUE(bytewise.send_bytes({ bytes[i] }));
        // Between the bytes, another client is answered at once.
        RawClient other;
        auto reply = other.call(request_of(cas::FN_INSTALL_CHECK));
        ASSERT_TRUE(reply.has_value()) << "byte " << i;
        EXPECT_EQ(reply->ax & 0xFF, 0xFF);
    }
    // Once all its bytes have arrived, the bytewise client gets a complete reply with ax 0.
    auto reply = bytewise.receive_reply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->ax, 0);
    EXPECT_TRUE(huge_payload.closed_by_peer());

    // The stalled client is still waiting, and it is served once it finishes.
    ASSERT_TRUE(stalled.send_bytes({ bytes.begin() + 5, bytes.end() }));
    EXPECT_TRUE(stalled.receive_reply().has_value());
}

TEST_F(HostileTest, AThousandConnectionsAtOnce)
{
    // Raises the soft limit on open descriptors to 4096, capped at the hard limit, so that a
    // thousand sockets do not run out of descriptors in the test process; errors from getrlimit
    // and setrlimit are ignored.
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, 4096));
    ::setrlimit(RLIMIT_NOFILE, &limit);

    std::string path = cas::socket_path(0xCB);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than sun_path holds, so the zero-initialised address always
    // keeps its terminating NUL.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    auto request = cas::encode_request_header(request_of(cas::FN_INSTALL_CHECK));

    std::vector<int> clients;
    int not_connected = 0;
    for (int i = 0; i < 1000; ++i) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        // Connecting waits while the backlog is full; the manager keeps accepting.
        timeval patience { 10, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        // A connect that cannot get in within the timeout fails and is counted as not connected,
        // not as a test failure.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ++not_connected;
            ::close(fd);
            continue;
        }
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        clients.push_back(fd);
    }
    // Each connected client is answered or closed by the manager.
    int answered = 0, closed = 0;
    // Every connected client must become readable within 20 seconds, either with a reply or with
    // end of file; one that stays silent fails the test.
    for (int fd : clients) {
        pollfd entry { fd, POLLIN, 0 };
        ASSERT_EQ(::poll(&entry, 1, 20000), 1) << "a client left hanging";
        std::uint8_t reply[cas::REPLY_HEADER_SIZE];
        // Only a full reply header whose first byte is 0xFF counts as answered; a short read or
        // end of file counts as closed.
        ssize_t got = ::recv(fd, reply, sizeof reply, MSG_WAITALL);
        if (got == static_cast<ssize_t>(sizeof reply) && reply[0] == 0xFF)
            ++answered;
        else
            ++closed;
        ::close(fd);
    }
    // Every one of the 1000 attempts is accounted for, at least one was served, and the manager
    // still answers afterwards.
    EXPECT_EQ(answered + closed + not_connected, 1000);
    EXPECT_GT(answered, 0);
    EXPECT_EQ(cas_installed(), 0xFF);
    // Records the counts as properties in the gtest report, so the split between answered and
    // refused shows up in the results.
    RecordProperty("answered", answered);
    RecordProperty("refused", closed + not_connected);
}

// A manager serving a group, as the packaged service does: its members'
// documents reach it only as descriptors they opened themselves.
class GroupMemberDocumentsTest : public HostileTest {
protected:
    // Needs root to run clients under setpriv; it replaces the default manager with one started
    // with -H and -g 65533, then reconnects the request layer.
    void SetUp() override
    {
        REQUIRE_PREREQUISITE(is_root(), "needs root to run a client as another user");
        HostileTest::SetUp();
        ASSERT_EQ(m_manager->stop(), 0);
        m_manager = std::make_unique<CasManager>(1, cas(), std::vector<std::string> { "-H", "-g", "65533" });
        ASSERT_TRUE(m_manager->start()) << m_manager->log();
        restart();
        // The member reaches its own directory, nothing else of the scratch area.
        fs::permissions(m_cas.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directory(member_directory());
        fs::permissions(member_directory(), fs::perms::all);
        // The secret belongs to the test's user and may be read only by that user, so any copy of
        // it that reaches a member could only come from the manager reading it on the member's
        // behalf.
        write_file(secret(), "only the manager's user may read this");
        fs::permissions(secret(), fs::perms::owner_read | fs::perms::owner_write);
    }

    fs::path member_directory() const { return m_cas / "member"; }
    fs::path secret() const { return m_cas / "secret.pcx"; }

    // A document of the member's own, readable by it.
    fs::path member_document(const std::string& name, const std::string& contents)
    {
        fs::path path = member_directory() / name;
        write_file(path, contents);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                            | fs::perms::others_read);
        return path;
    }

    RunResult as_member(const std::vector<std::string>& client_args)
    {
        std::vector<std::string> args = { "--reuid=65534", "--regid=65534", "--groups=65533", REL_CLIENT };
        args.insert(args.end(), client_args.begin(), client_args.end());
        return run("/usr/bin/setpriv", args);
    }

    // Submits a control file as the member; the handle, or the negated code.
    int member_submits(const std::string& bytes)
    {
        fs::path task = member_directory() / "task.tmp";
        write_file(task, bytes);
        fs::permissions(task, fs::perms::all);
        RunResult result = as_member({ "submit", task.string() });
        return std::stoi(result.out);
    }

    // Reads the queued control file straight from the store's QUEUE directory by its handle-based
    // name.
    std::string queued_task(int handle) const
    {
        return read_file(cas() / "QUEUE" / queued_task_file_name(static_cast<std::uint16_t>(handle)));
    }

    std::vector<FileTransferRecord> queued_records(int handle) const
    {
        std::string task = queued_task(handle);
        return control_file_records(std::span(reinterpret_cast<const std::uint8_t*>(task.data()), task.size()));
    }

    // Counts the direct entries of DOCS; the tests expect one entry for each copied document.
    std::size_t copies() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(cas() / "DOCS"))
            ++count;
        return count;
    }
};

TEST_F(GroupMemberDocumentsTest, QueuedDocumentsAreCopiesOfWhatTheMemberPassed)
{
    fs::path pages = member_document("report.pcx", "the member's pages");
    fs::path notes = member_document("notes.txt", "the member's notes");
    fs::path logo = member_document("logo.pcx", "the member's logo");
    ControlFileHeader header = send_header("member");
    // A cover page with a logo, so the logo is copied for the member as well as the two data
    // files.
    header.cover_page = 1;
    header.logo_path = logo.string();
    int handle = member_submits(
        control_file_bytes(header, "cover", { file_record(pages.string()), file_record(notes.string(), 0) }));
    ASSERT_GT(handle, 0) << m_manager->log();
    std::string task = queued_task(handle);
    std::string logo_copy = control_file_header(std::span(reinterpret_cast<const std::uint8_t*>(task.data()), task.size())).logo_path;
    // The queued header names a copy of the logo, not the member's file, and the copy holds the
    // same bytes.
    EXPECT_NE(logo_copy, logo.string());
    EXPECT_EQ(read_file(logo_copy), "the member's logo");

    auto records = queued_records(handle);
    ASSERT_EQ(records.size(), 2u);
    const std::string copies_directory = (cas() / "DOCS").string() + "/";
    // Each record now points under DOCS, keeps the original file name, holds the same bytes, and
    // sits in a directory with mode 0700.
    for (const auto& [record, original] : { std::pair { records[0], pages }, std::pair { records[1], notes } }) {
        SCOPED_TRACE(original.string());
        EXPECT_TRUE(record.file_path.starts_with(copies_directory)) << record.file_path;
        EXPECT_EQ(fs::path(record.file_path).filename(), original.filename());  // a file transfer keeps its name
        EXPECT_EQ(read_file(record.file_path), read_file(original));
        EXPECT_EQ(fs::status(fs::path(record.file_path).parent_path()).permissions() & fs::perms::all,
                  fs::perms::owner_all);
    }
    EXPECT_EQ(read_file(pages), "the member's pages");

    // The copies change nothing when the original changes, and are what the
    // member gets back when it opens the event's document.
    write_file(pages, "changed after queueing");
    RunResult opened = as_member({ "open", "0", std::to_string(handle), "1" });
    EXPECT_EQ(opened.code, 0) << opened.out;
    EXPECT_EQ(opened.out, "the member's pages");

    // Deleting the event takes its copies with it.
    EXPECT_EQ(copies(), 3u);
    RunResult deleted = as_member({ "delete", "0", std::to_string(handle), "0" });
    EXPECT_EQ(deleted.code, 0) << deleted.out;
    EXPECT_EQ(copies(), 0u);
    EXPECT_TRUE(fs::exists(pages));
}

TEST_F(GroupMemberDocumentsTest, FilesOnlyTheManagerCanReadNeverReachAMember)
{
    fs::path pages = member_document("report.pcx", "the member's pages");
    // A document the member cannot open is refused, not read with the
    // manager's rights.
    EXPECT_EQ(member_submits(control_file_bytes(send_header("secret"), "", { file_record(secret().string()) })), -0x0302);
    EXPECT_EQ(member_submits(control_file_bytes(send_header("mixed"), "",
                                                { file_record(pages.string()), file_record(secret().string()) })),
              -0x0302);
    EXPECT_TRUE(queue_handles(0).empty());
    EXPECT_EQ(copies(), 0u);

    // A logo it cannot open leaves the cover without one.
    ControlFileHeader with_logo = send_header("logo");
    with_logo.cover_page = 1;
    with_logo.logo_path = secret().string();
    // An unreadable logo does not refuse the submit; the event is queued with an empty logo path.
    int handle = member_submits(control_file_bytes(with_logo, "cover", { file_record(pages.string()) }));
    ASSERT_GT(handle, 0) << m_manager->log();
    std::string task = queued_task(handle);
    EXPECT_EQ(control_file_header(std::span(reinterpret_cast<const std::uint8_t*>(task.data()), task.size())).logo_path, "");

    // The document of an event the manager's own user queued stays closed to
    // the member; the manager's user still opens it.
    int own = submit(control_file_bytes(send_header("own"), "", { file_record(secret().string()) })).value();
    ASSERT_GT(own, 0);
    EXPECT_EQ(queued_records(own).at(0).file_path, secret().string());
    // The member cannot open that document and gets -0x0305, while the manager's user reads it
    // through the returned descriptor.
    RunResult opened = as_member({ "open", "0", std::to_string(own), "1" });
    EXPECT_NE(opened.code, 0);
    EXPECT_EQ(std::stoi(opened.out), -0x0305);
    EXPECT_EQ(read_descriptor(cas_open_file(static_cast<std::uint16_t>(own), 1, 0).value()), read_file(secret()));
}

TEST_F(GroupMemberDocumentsTest, CopiesOfNoEventAreGoneAfterARestart)
{
    fs::path pages = member_document("report.pcx", "the member's pages");
    int handle = member_submits(control_file_bytes(send_header("member"), "", { file_record(pages.string()) }));
    ASSERT_GT(handle, 0) << m_manager->log();
    std::string copy = queued_records(handle).at(0).file_path;
    // What a crash between copying and queueing would leave.
    fs::create_directory(cas() / "DOCS" / "0000ABCD");
    write_file(cas() / "DOCS" / "0000ABCD" / "left.pcx", "left behind");

    // The restart removes the orphan but keeps the copy that belongs to the queued event, so
    // exactly one entry remains in DOCS.
    restart();
    EXPECT_FALSE(fs::exists(cas() / "DOCS" / "0000ABCD"));
    EXPECT_EQ(read_file(copy), "the member's pages");
    EXPECT_EQ(copies(), 1u);
}

} // namespace
