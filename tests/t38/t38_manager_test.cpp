// Two managers on loopback faxing each other over T.38, as they would on two
// hosts: the same log entries, station IDs and receive queue as local calls.
#include "cas_errors.h"
#include "ports.h"
#include "t38_managers.h"

namespace t38_test {
namespace {

TEST_F(T38Managers, AMultiPageFaxGoesOverT38WithTheLocalEventHandling)
{
    std::uint16_t port1 = test_port(), port2 = test_port();
    // Board 1 sends numbers starting with 9 to board 2's port. Board 2's * route points back at
    // board 1, which also lets board 1's host call in.
    ASSERT_TRUE(board(1, port1, "9 t38 127.0.0.1:" + std::to_string(port2) + "\n"));
    ASSERT_TRUE(board(2, port2, "* t38 127.0.0.1:" + std::to_string(port1) + "\n"));
    int handle = send_pages(1, "9-555-0102", 3);
    // send_pages returns a handle, or a negated CAS error that is negated back so its text can be
    // printed.
    ASSERT_GT(handle, 0) << cas_error_text(static_cast<std::uint16_t>(-handle));

    // The sender's record arrives in its LOG queue and the receiver's in RECEIVED, each carrying
    // the other board's station ID.
    QueuedEvent sent = wait_for_events(1, LOG, 1).at(0);
    EXPECT_EQ(sent.header.event_status, 0) << m_boards[0]->log();
    EXPECT_EQ(sent.header.page_count, 3);
    EXPECT_EQ(sent.header.station_id, "BOARD 2");
    QueuedEvent received = wait_for_events(2, RECEIVED, 1).at(0);
    EXPECT_EQ(received.header.event_status, 0) << m_boards[1]->log();
    EXPECT_EQ(received.header.station_id, "BOARD 1");
    EXPECT_EQ(received.header.sender, "Smith");
    expect_received_pages(2, received.handle, 3);
    EXPECT_NE(m_boards[0]->log().find("T.38 peer 127.0.0.1:" + std::to_string(port2)), std::string::npos)
        << m_boards[0]->log();
}

TEST_F(T38Managers, APeerWhereNothingAnswersEndsInTheLogAsCannotGetThrough)
{
    std::uint16_t port1 = test_port(), nobody = test_port();
    ASSERT_TRUE(board(1, port1, "* t38 127.0.0.1:" + std::to_string(nobody) + "\n"));
    ASSERT_GT(send_pages(1, "123", 1), 0);
    QueuedEvent sent = wait_for_events(1, LOG, 1).at(0);
    EXPECT_EQ(sent.header.event_status, -0x0463) << m_boards[0]->log();
}

TEST_F(T38Managers, ABadDialPlanStopsTheManagerWithTheLine)
{
    fs::path cas = m_dir / "bad";
    fs::create_directories(cas);
    // The second plan line names a t38 route whose address has no port, so the manager refuses to
    // start and its log names that line.
    write_file(cas / "DIALPLAN", "7 local\n8 t38 nowhere\n");
    CasManager manager(3, cas);
    EXPECT_FALSE(manager.start());
    EXPECT_NE(manager.log().find("DIALPLAN line 2"), std::string::npos) << manager.log();
}

} // namespace
} // namespace t38_test
