// The manager's requests end to end: a real casmgr, the request layer and a
// raw client for what the request layer never sends.
#include "fixture.h"
#include "prerequisites.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Reads an event's stored control file straight from the given queue subdirectory, using the file
// name the store derives from the handle.
std::string stored_task(const fs::path& cas, const char* queue, int handle)
{
    return read_file(cas / queue / queued_task_file_name(static_cast<std::uint16_t>(handle)));
}

std::vector<int> walk(std::uint8_t queue, std::uint16_t status = 0xFFFF)
{
    std::vector<int> handles;
    // Walks a queue through find-first and find-next with the given status filter (0xFFFF keeps
    // every status). A failed find has a negative value, which ends the loop, so an empty queue or
    // no match gives an empty list.
    for (int handle = cas_find_first(status, 0, queue).value(); handle >= 0; handle = cas_find_next(queue).value())
        handles.push_back(handle);
    return handles;
}

// Caps each casmgr run started by a test at 20 seconds.
RunOptions quick()
{
    RunOptions options;
    options.timeout_seconds = 20;
    return options;
}

using RequestsTest = ManagerTest;

TEST_F(RequestsTest, SubmittedEventIsQueuedWaitingAndCanBeWalkedOpenedAndDeleted)
{
    std::string bytes = control_file_bytes(send_header("first"), "Hello\nthere\n", { file_record("/tmp/a.pcx") });
    int handle = submit(bytes).value();
    // Handles handed out for submissions lie between 1 and 0x7FFF.
    ASSERT_GT(handle, 0);
    ASSERT_LE(handle, 0x7FFF);

    // The stored copy is the submitted file with status waiting and the
    // store's sequence number; the client's file may go.
    std::string stored = stored_task(cas(), "QUEUE", handle);
    ASSERT_EQ(stored.size(), bytes.size());
    EXPECT_EQ(get_i16(std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()), 2), STATUS_WAITING);
    // Bytes 129 to 132 are left out of the comparison: they hold the store's sequence number,
    // which the client's file does not carry.
    EXPECT_EQ(stored.substr(4, 125), bytes.substr(4, 125));
    EXPECT_EQ(stored.substr(133), bytes.substr(133));

    std::uint16_t count = 0, cx = 0;
    EXPECT_EQ(cas_queue_status(0, count, cx).code(), CasCode::none);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(walk(0), std::vector<int> { handle });
    EXPECT_EQ(walk(0, STATUS_WAITING), std::vector<int> { handle });
    EXPECT_TRUE(walk(0, STATUS_COMPLETE).empty());

    // File number 0 of an event opens its control file, so the descriptor reads back exactly the
    // stored copy.
    int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, 0).value();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read_descriptor(fd), stored);

    EXPECT_EQ(cas_delete_file(static_cast<std::uint16_t>(handle), 0, 0).code(), CasCode::none);
    EXPECT_EQ(cas_queue_status(0, count, cx).code(), CasCode::none);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(fs::exists(cas() / "QUEUE" / queued_task_file_name(static_cast<std::uint16_t>(handle))));
    // A second delete of the same handle finds nothing to delete.
    EXPECT_EQ(cas_delete_file(static_cast<std::uint16_t>(handle), 0, 0).code(), CasCode::event_not_found);
}

// The station ID of a submission is written by the manager into its queued
// copy, in the same write that queues it; the client's file is not touched.
TEST_F(RequestsTest, StationIdTravelsWithTheSubmission)
{
    std::string bytes = control_file_bytes(send_header("with id"));
    fs::path path = cas() / "id.tmp";
    write_file(path, bytes);
    // The station ID passed here has 26 characters; only its first 20 are stored.
    int handle = cas_submit_task(path.string(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ").value();
    ASSERT_GT(handle, 0);
    std::string stored = stored_task(cas(), "QUEUE", handle);
    auto span_of = [](const std::string& text) { return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); };
    EXPECT_EQ(control_file_header(span_of(stored)).station_id, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(stored.substr(4, 125), bytes.substr(4, 125));
    // The comparisons leave out bytes 129 to 132 (sequence number) and 218 to 238 (the station ID
    // field). All the other bytes match the client's file.
    EXPECT_EQ(stored.substr(133, 218 - 133), bytes.substr(133, 218 - 133));
    EXPECT_EQ(stored.substr(239), bytes.substr(239));
    EXPECT_EQ(read_file(path), bytes);

    // An ID length past the end of the payload is refused, nothing queued.
    RawClient client;
    // dl gives the ID length as 200, but the payload holds only the path. The manager answers with
    // an error in ax and queues nothing.
    cas::Request request = request_of(cas::FN_SUBMIT_TASK, 200);
    request.payload = cas::path_payload(path.string());
    auto reply = client.call(request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ax, -0x020A);
    EXPECT_EQ(walk(0), std::vector<int> { handle });
}

TEST_F(RequestsTest, PendingQueueRunsByDateTimeThenSubmission)
{
    // The date decides first: late has the greatest date, 0x5A22, so it runs last. On the shared
    // date 0x5A21, time 0x5000 comes before 0x6000, so earliest leads. early2 and early3 tie on
    // both fields and keep their submission order.
    int late = submit(control_file_bytes(send_header("late", 0x5A22, 0x0000))).value();
    int early_second = submit(control_file_bytes(send_header("early2", 0x5A21, 0x6000))).value();
    int earliest = submit(control_file_bytes(send_header("earliest", 0x5A21, 0x5000))).value();
    int early_third = submit(control_file_bytes(send_header("early3", 0x5A21, 0x6000))).value();
    EXPECT_EQ(walk(0), (std::vector<int> { earliest, early_second, early_third, late }));

    // The order and the handles survive a restart.
    restart();
    EXPECT_EQ(walk(0), (std::vector<int> { earliest, early_second, early_third, late }));
    int next = submit(control_file_bytes(send_header("after restart", 0x5A23, 0))).value();
    // Handles given after a restart continue above the highest one reloaded from the queue, so the
    // new event walks last.
    EXPECT_GT(next, late);
    EXPECT_EQ(walk(0).back(), next);
}

TEST_F(RequestsTest, BadControlFilesAreRefused)
{
    std::string good = control_file_bytes(send_header("x"), "", { file_record("/tmp/a.pcx") });
    // Each case is the good file with one byte overwritten at the given offset.
    auto with = [&](std::size_t offset, std::uint8_t value) {
        std::string bytes = good;
        bytes[offset] = static_cast<char>(value);
        return bytes;
    };
    std::string unterminated_phone = good;
    // Filling bytes 12 to 58 with digits leaves the phone number field without a terminator.
    std::fill(unterminated_phone.begin() + 12, unterminated_phone.begin() + 59, '5');
    std::string unterminated_path = good;
    // The first file record starts at 383; filling bytes 15 to 94 of it leaves its path without a
    // terminator.
    std::fill(unterminated_path.begin() + 383 + 15, unterminated_path.begin() + 383 + 95, 'a');
    ControlFileHeader group = send_header("group");
    group.event_type = EVENT_GROUP_SEND;
    group.phone_number = "NOSUCH.GCF";
    ControlFileHeader escaping_group = group;
    escaping_group.phone_number = "../outside.gcf";

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "empty", "" },
        { "shorter than a header", good.substr(0, 200) },
        { "unknown event type", with(0, 6) },
        { "unknown transfer type", with(1, 3) },
        { "record offset inside the header", with(10, 0x10) },
        { "file count beyond the end", with(8, 2) },
        { "trailing bytes", good + "junk" },
        { "unterminated phone number", unterminated_phone },
        { "unterminated file path", unterminated_path },
        { "unknown file type", with(383, 5) },
        { "group send without its group file", control_file_bytes(group) },
        { "group file outside the CAS directory", control_file_bytes(escaping_group) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every malformed file gets bad_control_file. A path that does not exist at all gets
        // file_not_found instead.
        EXPECT_EQ(submit(c.bytes).code(), CasCode::bad_control_file);
    }
    EXPECT_EQ(cas_submit_task((m_cas / "missing.tmp").string()).code(), CasCode::file_not_found);
    std::uint16_t count = 0, cx = 0;
    cas_queue_status(0, count, cx);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(fs::is_empty(cas() / "QUEUE"));
    // None of the refusals used up a handle or left a file in QUEUE, so the first good submission
    // still gets handle 1.
    EXPECT_EQ(submit(good).value(), 1);
}

TEST_F(RequestsTest, APendingEventsDocumentsOpenByFileNumber)
{
    write_file(m_cas / "REPORT.PCX", "pcx bytes");
    // The first record names a file that exists; the second names one that does not.
    int handle = submit(control_file_bytes(send_header("docs"), "", { file_record((m_cas / "REPORT.PCX").string()),
                                                                     file_record((m_cas / "GONE.PCX").string()) })).value();
    ASSERT_GT(handle, 0);
    int fd = cas_open_file(static_cast<std::uint16_t>(handle), 1, 0).value();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read_descriptor(fd), "pcx bytes");
    // File number 2 refers to a record whose file is missing, and 3 is past the last record. Both
    // give file_not_found.
    EXPECT_EQ(cas_open_file(static_cast<std::uint16_t>(handle), 2, 0).code(), CasCode::file_not_found);
    EXPECT_EQ(cas_open_file(static_cast<std::uint16_t>(handle), 3, 0).code(), CasCode::file_not_found);
}

TEST_F(RequestsTest, GroupEventOpensItsListFromTheCasDirectory)
{
    // The group list is a 384-byte file in the CAS directory, named by the event's phone number
    // field; '5' at offset 3 lets the read-back tell it apart from all zeros.
    std::string list(384, '\0');
    list[3] = '5';
    write_file(cas() / "12C0C000.gcf", list);
    ControlFileHeader group = send_header("group");
    group.event_type = EVENT_GROUP_SEND;
    group.phone_number = "12C0C000.gcf";
    int handle = submit(control_file_bytes(group, "", { file_record("/tmp/a.pcx") })).value();
    ASSERT_GT(handle, 0);
    // Queue argument 3 with file number 0 opens the group list of a group event. A plain send has
    // no list, so the same request gives file_not_found.
    int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, 3).value();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read_descriptor(fd), list);
    int plain = submit(control_file_bytes(send_header("plain"))).value();
    EXPECT_EQ(cas_open_file(static_cast<std::uint16_t>(plain), 0, 3).code(), CasCode::file_not_found);
}

TEST_F(RequestsTest, RequestErrorsAreCasCodes)
{
    // find-next before any find-first is refused. Queue 3 is refused for a find but accepted for
    // an open, where it names the group list.
    EXPECT_EQ(cas_find_next(0).code(), CasCode::next_before_first);
    EXPECT_EQ(cas_find_first(0xFFFF, 0, 0).code(), CasCode::no_more_events);
    EXPECT_EQ(cas_find_first(0xFFFF, 0, 3).code(), CasCode::bad_queue);
    EXPECT_EQ(cas_open_file(0x1234, 0, 0).code(), CasCode::event_not_found);
    EXPECT_EQ(cas_open_file(0x1234, 0, 4).code(), CasCode::bad_queue);
    EXPECT_EQ(cas_open_file(0x1234, 0, 3).code(), CasCode::event_not_found);
    EXPECT_EQ(cas_delete_file(0x1234, 0, 1).code(), CasCode::event_not_found);
    EXPECT_EQ(cas_delete_file(1, 0, 9).code(), CasCode::bad_queue);
    std::uint16_t count = 0, cx = 0;
    EXPECT_EQ(cas_queue_status(7, count, cx).code(), CasCode::bad_queue);
    EXPECT_EQ(cas_move_received_file(0x1234, 1, (m_cas / "out.dcx").string()).code(), CasCode::event_not_found);
    EXPECT_FALSE(fs::exists(m_cas / "out.dcx"));
    std::array<std::uint8_t, 511> status {};
    // With no event in progress, event status and abort report negative values.
    EXPECT_LT(cas_event_status(status).value(), 0);
    EXPECT_LT(cas_abort_event().value(), 0);
    RawClient client;
    auto reply = client.call(request_of(0x33));
    ASSERT_TRUE(reply);
    // Function 0x33 has no handler, and the raw reply's ax carries the error.
    EXPECT_EQ(reply->ax, -0x0201);
}

TEST_F(RequestsTest, ExternalDataHardwareStatusAndAutoAnswer)
{
    std::array<std::uint8_t, 256> buffer {};
    ASSERT_EQ(cas_get_external_data(buffer).code(), CasCode::none);
    ExternalData data = decode_external_data(buffer);
    EXPECT_EQ(data.version_major, 1);
    EXPECT_EQ(data.version_minor, 2);
    // The CAS directory in the external data is the configured path plus a trailing slash.
    EXPECT_EQ(data.cas_directory, cas().string() + "/");

    std::array<std::uint8_t, 128> hardware {};
    ASSERT_EQ(cas_hardware_status(hardware).code(), CasCode::none);
    EXPECT_EQ(hardware[20], 'B');
    EXPECT_EQ(hardware[1] & 7, 0);  // idle

    EXPECT_EQ(cas_autoreceive_query().value(), 0);
    // Setting auto-answer returns the new count. The value is written to byte 70 of CASMGR.CFG,
    // which is why it is still there after a restart.
    EXPECT_EQ(cas_autoreceive_set(3).value(), 3);
    EXPECT_EQ(cas_autoreceive_query().value(), 3);
    restart();
    EXPECT_EQ(cas_autoreceive_query().value(), 3);
    EXPECT_EQ(read_file(cas() / "CASMGR.CFG")[70], 3);
}

TEST_F(RequestsTest, ConfiguredSettingsReachTheTools)
{
    std::string config = read_file(cas() / "CASMGR.CFG");
    // The configuration file is 576 bytes. The sender, CSID and logo fields start at offsets 4, 36
    // and 57. A restart is needed because the manager reads the file when it starts.
    ASSERT_EQ(config.size(), 576u);
    std::string sender = "Accounts Dept";
    std::copy(sender.begin(), sender.end(), config.begin() + 4);
    std::string csid = "+1 555 1212";
    std::copy(csid.begin(), csid.end(), config.begin() + 36);
    std::string logo = "LOGO.PCX";
    std::copy(logo.begin(), logo.end(), config.begin() + 57);
    config[71] = 'D';
    write_file(cas() / "CASMGR.CFG", config);
    restart();
    std::array<std::uint8_t, 256> buffer {};
    ASSERT_EQ(cas_get_external_data(buffer).code(), CasCode::none);
    ExternalData data = decode_external_data(buffer);
    EXPECT_EQ(data.default_sender, sender);
    EXPECT_EQ(data.ccitt_id, csid);
    EXPECT_EQ(data.default_logo, logo);
    // Byte 71 set to 'D' in the configuration shows up as board type '4' in the hardware status.
    EXPECT_EQ(decode_hardware_status().board_type, '4');
}

class ReceivedFilesTest : public ManagerTest {
protected:
    void SetUp() override
    {
        m_manager = std::make_unique<CasManager>(1, cas(), std::vector<std::string> { "-H" });
        fs::create_directories(cas());
        // The received file and its event, handle 0x42 in queue 1, are seeded before the base
        // SetUp starts the manager, so the manager finds them when it loads its queues.
        fax_path = seed_received_file(cas(), "FAX00001.DCX", "fax page bytes");
        SeedEvent event;
        event.queue = 1;
        event.handle = 0x0042;
        event.header.event_type = EVENT_RECEIVE;
        event.header.station_id = "REMOTE";
        event.records = { file_record(fax_path.string(), FILE_TYPE_DCX, FILE_NEW, 14),
                          file_record("/etc/passwd", FILE_TYPE_OTHER, FILE_NEW) };
        seed_event(cas(), event);
        ManagerTest::SetUp();
    }

    FileTransferRecord record(int index)
    {
        // Decodes the stored control file again on each call, so it reflects the manager's latest
        // write to the record.
        return decode_event(0x42, stored_task(cas(), "RECEIVE", 0x42)).records.at(static_cast<std::size_t>(index));
    }

    fs::path fax_path;
};

TEST_F(ReceivedFilesTest, OpeningMarksReadAndMovingCopiesMarksAndDrops)
{
    EXPECT_EQ(walk(1), std::vector<int> { 0x42 });
    int fd = cas_open_file(0x42, 1, 1).value();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read_descriptor(fd), "fax page bytes");
    // Opening a received file changes its record status from new to read.
    EXPECT_EQ(record(0).file_status, FILE_READ);

    fs::path destination = m_cas / "moved.dcx";
    ASSERT_EQ(cas_move_received_file(0x42, 1, destination.string()).code(), CasCode::none);
    EXPECT_EQ(read_file(destination), "fax page bytes");
    EXPECT_EQ(record(0).file_status, FILE_MOVED);
    EXPECT_EQ(record(0).file_path, destination.string());
    // Moving copies the data to the destination, rewrites the record's path and status, and
    // removes the original.
    EXPECT_FALSE(fs::exists(fax_path));

    // Moved once is moved: no second copy, and an existing file is never overwritten.
    EXPECT_EQ(cas_move_received_file(0x42, 1, (m_cas / "again.dcx").string()).code(), CasCode::file_not_found);
    EXPECT_FALSE(fs::exists(m_cas / "again.dcx"));
    EXPECT_EQ(cas_move_received_file(0x42, 1, destination.string()).code(), CasCode::file_exists);
    EXPECT_EQ(read_file(destination), "fax page bytes");
}

TEST_F(ReceivedFilesTest, ARelativeDestinationIsRecordedAsAFullPath)
{
    fs::path saved = fs::current_path();
    // The relative name is resolved against the working directory at the call. The old directory
    // is restored before any assertion, so a failing ASSERT cannot leave the process in the
    // scratch directory.
    fs::current_path(m_cas.path());
    int moved = cas_move_received_file(0x42, 1, "relative.dcx").value();
    fs::current_path(saved);
    ASSERT_EQ(moved, 0);
    EXPECT_EQ(read_file(m_cas / "relative.dcx"), "fax page bytes");
    EXPECT_EQ(record(0).file_path, fs::canonical(m_cas / "relative.dcx").string());
}

TEST_F(ReceivedFilesTest, ARecordNeverReachesOutsideTheReceivedDirectory)
{
    // A record whose path lies outside the received directory is treated as missing: no open, no
    // move, and its status stays new. Record 3 does not exist.
    EXPECT_EQ(cas_open_file(0x42, 2, 1).code(), CasCode::file_not_found);
    EXPECT_EQ(cas_move_received_file(0x42, 2, (m_cas / "passwd").string()).code(), CasCode::file_not_found);
    EXPECT_FALSE(fs::exists(m_cas / "passwd"));
    EXPECT_EQ(cas_open_file(0x42, 3, 1).code(), CasCode::file_not_found);
    EXPECT_EQ(record(1).file_status, FILE_NEW);
}

TEST_F(ReceivedFilesTest, DeletingAReceivedEventTakesItsDataFiles)
{
    // Deleting the received event removes its data file but leaves the file named by the
    // out-of-directory record.
    EXPECT_EQ(cas_delete_file(0x42, 0, 1).code(), CasCode::none);
    EXPECT_FALSE(fs::exists(fax_path));
    EXPECT_TRUE(fs::exists("/etc/passwd"));
    EXPECT_TRUE(walk(1).empty());
}

TEST_F(RequestsTest, EachConnectionWalksOnItsOwn)
{
    for (int i = 0; i < 3; ++i)
        submit(control_file_bytes(send_header("walk " + std::to_string(i)))).value();
    RawClient first, second;
    auto first_reply = first.call(request_of(cas::FN_FIND_FIRST, 0, 0, 0xFFFF));
    auto second_reply = second.call(request_of(cas::FN_FIND_FIRST, 0, 0, 0xFFFF));
    ASSERT_TRUE(first_reply && second_reply);
    // Each connection keeps its own find position. The interleaved calls show that neither
    // client's find-next moves the other's: both see handles 1, 2, 3, and the first client's
    // fourth call reports the end of the queue.
    EXPECT_EQ(first_reply->bx, 1);
    EXPECT_EQ(first.call(request_of(cas::FN_FIND_NEXT, 0))->bx, 2);
    EXPECT_EQ(second_reply->bx, 1);
    EXPECT_EQ(second.call(request_of(cas::FN_FIND_NEXT, 0))->bx, 2);
    EXPECT_EQ(first.call(request_of(cas::FN_FIND_NEXT, 0))->bx, 3);
    EXPECT_EQ(first.call(request_of(cas::FN_FIND_NEXT, 0))->ax, -0x0204);
    EXPECT_EQ(second.call(request_of(cas::FN_FIND_NEXT, 0))->bx, 3);
}

// A find answers with the found event's control file too; the request layer
// hands it out for the open that follows, and for nothing else.
TEST_F(RequestsTest, AFindCarriesTheControlFileForTheNextOpen)
{
    int first = submit(control_file_bytes(send_header("one"))).value();
    int second = submit(control_file_bytes(send_header("two"))).value();
    RawClient client;
    auto reply = client.call(request_of(cas::FN_FIND_FIRST, 0, 0, 0xFFFF));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->bx, first);
    // The find reply comes with a descriptor attached: the found event's control file.
    EXPECT_TRUE(reply->has_descriptor);

    ASSERT_EQ(cas_find_first(0xFFFF, 0, 0).value(), first);
    int fd = cas_open_file(static_cast<std::uint16_t>(first), 0, 0).value();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read_descriptor(fd), stored_task(cas(), "QUEUE", first));
    // A second open of the same event asks the manager again.
    fd = cas_open_file(static_cast<std::uint16_t>(first), 0, 0).value();
    ASSERT_GE(fd, 0);
    ::close(fd);

    // Another request in between: the open is the manager's answer, not the
    // file as it was found.
    ASSERT_EQ(cas_find_next(0).value(), second);
    ASSERT_EQ(cas_delete_file(static_cast<std::uint16_t>(second), 0, 0).code(), CasCode::none);
    EXPECT_EQ(cas_open_file(static_cast<std::uint16_t>(second), 0, 0).code(), CasCode::event_not_found);
    // An open of another event or queue than the one found is not served
    // from it either.
    ASSERT_EQ(cas_find_first(0xFFFF, 0, 0).value(), first);
    // After a find in queue 0, an open of the same handle with queue argument 2 goes to the
    // manager and fails.
    EXPECT_EQ(cas_open_file(static_cast<std::uint16_t>(first), 0, 2).code(), CasCode::event_not_found);
}

TEST_F(RequestsTest, GarbageAndSlowClientsDoNotStopTheManager)
{
    RawClient garbage;
    ASSERT_TRUE(garbage.send_bytes(std::vector<std::uint8_t>(40, 0xEE)));
    // Forty bytes that form no valid request make the manager close that connection.
    EXPECT_TRUE(garbage.closed_by_peer());

    // A request sent one byte at a time, with another client served between.
    RawClient slow, other;
    auto header = cas::encode_request_header(request_of(cas::FN_QUEUE_STATUS, 0));
    // All but the last header byte are sent one at a time. The other client's install check is
    // answered while the slow request is still incomplete, and its last byte then brings the
    // reply.
    for (std::size_t i = 0; i + 1 < header.size(); ++i)
        ASSERT_TRUE(slow.send_bytes({ header[i] }));
    auto reply = other.call(request_of(cas::FN_INSTALL_CHECK));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ax & 0xFF, 0xFF);
    ASSERT_TRUE(slow.send_bytes({ header.back() }));
    reply = slow.receive_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ax, 0);

    // A truncated request followed by a hang-up.
    {
        RawClient truncated;
        // RawClient's destructor closes the socket after five bytes; the manager still answers the
        // next client.
        truncated.send_bytes({ header.begin(), header.begin() + 5 });
    }
    EXPECT_EQ(cas_installed(), 0xFF);
}

TEST_F(RequestsTest, ASecondManagerForTheBoardIsRefused)
{
    TempDir other;
    // A second manager for board 1 exits with 1 and does not create its CAS directory. The first
    // manager keeps answering, and its socket is still there.
    RunResult second = run("casmgr", { "-b", "1", "-d", (other / "CAS").string() }, quick());
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(second.err.find("already served"), std::string::npos) << second.err;
    EXPECT_FALSE(fs::exists(other / "CAS"));
    EXPECT_EQ(cas_installed(), 0xFF);
    EXPECT_TRUE(fs::exists(m_run.path() / "cas-CB.sock"));

    // Another board on the same CAS directory is refused too.
    RunResult same_directory = run("casmgr", { "-b", "2", "-d", cas().string() }, quick());
    EXPECT_EQ(same_directory.code, 1);
    EXPECT_NE(same_directory.err.find("in use"), std::string::npos) << same_directory.err;
    EXPECT_FALSE(fs::exists(m_run.path() / "cas-CC.sock"));
}

TEST_F(RequestsTest, StopLeavesQueuesAndRemovesTheSocket)
{
    struct stat info {};
    ASSERT_EQ(::stat(m_run.path().c_str(), &info), 0);
    // The run directory is owner-only (0700) and the socket is owner read/write only (0600).
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((m_run.path() / "cas-CB.sock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    int handle = submit(control_file_bytes(send_header("kept"))).value();
    // Stopping removes the socket but keeps queued tasks on disk.
    EXPECT_EQ(m_manager->stop(), 0);
    EXPECT_FALSE(fs::exists(m_run.path() / "cas-CB.sock"));
    EXPECT_TRUE(fs::exists(cas() / "QUEUE" / queued_task_file_name(static_cast<std::uint16_t>(handle))));
}

TEST_F(RequestsTest, StartCleansTemporaryFilesAndQuarantinesDamagedOnes)
{
    int handle = submit(control_file_bytes(send_header("good"))).value();
    m_manager->stop();
    // At start, a temporary file in the queue is removed. A task file too short to decode and a
    // stray file in LOG are moved to QUARANTINE, named with their directory as a prefix.
    write_file(cas() / "QUEUE" / ".tmp-1-1-20000000.TSK", "half");
    write_file(cas() / "QUEUE" / "30000000.TSK", "too short");
    write_file(cas() / "LOG" / "notes.txt", "stray");
    restart();
    EXPECT_EQ(walk(0), std::vector<int> { handle });
    EXPECT_FALSE(fs::exists(cas() / "QUEUE" / ".tmp-1-1-20000000.TSK"));
    EXPECT_EQ(read_file(cas() / "QUARANTINE" / "QUEUE-30000000.TSK"), "too short");
    EXPECT_EQ(read_file(cas() / "QUARANTINE" / "LOG-notes.txt"), "stray");
}

TEST_F(RequestsTest, HandlesStayUniqueAcrossQueuesAndWrapBelow8000h)
{
    m_manager->stop();
    // Handle 1 is seeded into queue 1, 2 into queue 2 and 0x7FFE into queue 0. The next submission
    // takes 0x7FFF. The one after that wraps below 0x8000, skips 1 and 2 because other queues hold
    // them, and gets 3.
    for (auto [queue, handle] : { std::pair<std::uint8_t, std::uint16_t> { 1, 1 }, { 2, 2 }, { 0, 0x7FFE } }) {
        SeedEvent event;
        event.queue = queue;
        event.handle = handle;
        event.header = send_header("seeded");
        seed_event(cas(), event);
    }
    restart();
    EXPECT_EQ(submit(control_file_bytes(send_header("a"))).value(), 0x7FFF);
    EXPECT_EQ(submit(control_file_bytes(send_header("b"))).value(), 3);
    EXPECT_EQ(walk(1), std::vector<int> { 1 });
    EXPECT_EQ(walk(2), std::vector<int> { 2 });
}

TEST_F(RequestsTest, AnEventInterruptedByACrashWaitsAgain)
{
    m_manager->stop();
    SeedEvent event;
    event.queue = 0;
    event.handle = 7;
    event.header = send_header("interrupted");
    // An event saved as sending goes back to waiting on restart, both in the walk and in the
    // status byte of its stored file.
    event.header.event_status = STATUS_SENDING;
    seed_event(cas(), event);
    restart();
    EXPECT_EQ(walk(0, STATUS_WAITING), std::vector<int> { 7 });
    EXPECT_EQ(stored_task(cas(), "QUEUE", 7)[2], STATUS_WAITING);
}

TEST_F(RequestsTest, ClientsOfAnotherUserAreRefused)
{
    REQUIRE_PREREQUISITE(is_root(), "needs root to act as another user");
    // Open the way to the socket, so that only the manager's own check stands.
    fs::permissions(m_run.path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(m_run.path() / "cas-CB.sock", fs::perms::all);
    pid_t child = ::fork();
    if (child == 0) {
        // The child drops to uid and gid 65534 and reports through _exit, which skips the test
        // framework's exit handlers in the forked copy. Exit codes: 2 if it could not drop
        // privileges, 3 if connect failed, 1 if a reply came, 0 if none did.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        RawClient client;
        if (!client.connected())
            ::_exit(3);
        ::_exit(client.call(request_of(cas::FN_INSTALL_CHECK)) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // The parent expects exit code 0: the child connected but got no reply.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace

namespace {

TEST(ManagerStartTest, BadSettingsAreRefusedWithAMessage)
{
    RunDirectory run_directory;
    TempDir dir;
    write_file(dir / "plainfile", "x");
    // A 90-character directory name pushes the path past 80 characters.
    std::string long_path = (dir.path() / std::string(90, 'd')).string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        { "board out of range", { "-b", "9", "-d", (dir / "CAS").string() }, 2, "1 to 8" },
        { "no CAS directory", { "-b", "1" }, 2, "required" },
        { "unknown option", { "-b", "1", "-d", (dir / "CAS").string(), "-z" }, 2, "unknown" },
        { "CAS directory is a file", { "-b", "1", "-d", (dir / "plainfile").string() }, 1, "CAS directory" },
        { "CAS directory path too long", { "-b", "1", "-d", long_path }, 1, "longer than 80" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = run("casmgr", c.args, quick());
        EXPECT_EQ(result.code, c.code);
        // Usage errors exit with 2 and directory errors with 1. Each error writes its message to
        // stderr, and none leaves a socket behind.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(run_directory.path() / "cas-CB.sock"));
    }
}

TEST(ManagerStartTest, UnwritableCasDirectoryIsRefused)
{
    RunDirectory run_directory;
    TempDir dir;
    fs::create_directories(dir / "CAS");
    // The CAS directory is readable and searchable but writable by nobody except root.
    fs::permissions(dir / "CAS", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                        | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    RunResult result;
    if (is_root()) {
        // Root writes everywhere: the manager runs as nobody, in a run
        // directory of its own.
        REQUIRE_PREREQUISITE(have_program("/usr/bin/setpriv"), "setpriv (util-linux) is not installed");
        // As root, the scratch directory is opened for traversal, and a run directory owned by
        // 65534 is created. CASMGR_RUNDIR then points the manager at that directory instead of the
        // default one.
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directories(dir / "run");
        ASSERT_EQ(::chown((dir / "run").c_str(), 65534, 65534), 0);
        RunOptions options = quick();
        options.env["CASMGR_RUNDIR"] = (dir / "run").string();
        result = run("/usr/bin/setpriv", { "--reuid=65534", "--regid=65534", "--clear-groups", bin("casmgr").string(),
                                           "-b", "1", "-d", (dir / "CAS").string() },
                     options);
    } else {
        result = run("casmgr", { "-b", "1", "-d", (dir / "CAS").string() }, quick());
    }
    // The owner gets full access back once the run has finished, before the outcome is checked.
    fs::permissions(dir / "CAS", fs::perms::owner_all);
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("not writable"), std::string::npos) << result.err;
}

} // namespace
