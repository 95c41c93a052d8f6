// Several managers on several hosts behind one Kamailio: boards 2 and 3
// register the same number, board 3's manager on another host (a network
// namespace with an address of its own, joined to this one by a veth pair on
// whose host side Kamailio listens). Kamailio forks each call for the number
// to both; the first to answer takes it and the other's ringing stops with
// a CANCEL. Which board answers is set by the ring counts.
#include "network_namespaces.h"
#include "sip_boards.h"

#include <map>

namespace sip_test {
namespace {

constexpr const char* THIS_HOST = "198.18.19.1";
constexpr const char* OTHER_HOST = "198.18.19.2";

class SipScaleOut : public SipBoards {
protected:
    void TearDown() override
    {
        // The manager in the namespace goes before the namespace.
        for (auto& manager : m_boards)
            manager->stop();
    }

    NetworkNamespaces m_network { "ksip" };
};

TEST_F(SipScaleOut, KamailioForksANumberToBoardsOnTwoHostsAndEachCallIsTakenByOne)
{
    REQUIRE_PREREQUISITE(is_root(), "network namespaces need root");
    std::string other_host = m_network.add_host();
    m_network.link({}, THIS_HOST, other_host, OTHER_HOST);
    REQUIRE_PREREQUISITE(m_network.ok(), "network namespaces cannot be made here (" << m_network.error() << ")");

    m_kamailio = std::make_unique<Kamailio>(m_dir / "kamailio", free_udp_port(),
                                            std::vector<KamailioAccount> { { "4711", "first-secret" },
                                                                           { "4712", "group-secret" } },
                                            "", THIS_HOST);
    ASSERT_TRUE(m_kamailio->start()) << m_kamailio->log();
    ASSERT_TRUE(sip_board(1, "4711", "first-secret", {}, "4 sip\n"));
    // Board 2 answers on the first ring, board 3 on the third.
    ASSERT_TRUE(sip_board(2, "4712", "group-secret", {}, {}, 1));
    ASSERT_TRUE(sip_board(3, "4712", "group-secret", {}, {}, 3, NetworkNamespaces::prefix_for(other_host)));
    for (int board = 0; board < 3; ++board)
        ASSERT_TRUE(log_shows_within(*m_boards[board], "SIP registered", 15)) << m_boards[board]->log();
    // Board 3 registered from its own host's address.
    EXPECT_NE(m_kamailio->log().find(std::string("REGISTER 4712 from ") + OTHER_HOST), std::string::npos)
        << m_kamailio->log();

    // Each call rings both boards; the one whose ring count comes first
    // takes it, the other stops ringing. A board that lost a fork takes the
    // next call, so its line was left free.
    struct Call {
        int answer_rings_2, answer_rings_3;  // auto answer of boards 2 and 3 (0: off)
        int answered_by;
        int pages;
    } calls[] = {
        { 1, 3, 2, 2 },
        { 0, 3, 3, 1 },
        { 1, 0, 2, 1 },
    };
    std::map<int, std::size_t> received { { 2, 0 }, { 3, 0 } };
    for (std::size_t call = 0; call < std::size(calls); ++call) {
        const Call& c = calls[call];
        SCOPED_TRACE("call " + std::to_string(call + 1) + ", answered by board " + std::to_string(c.answered_by));
        ASSERT_EQ(run("ksans", { std::to_string(c.answer_rings_2), "-b", "2", "-q" }).code, c.answer_rings_2);
        ASSERT_EQ(run("ksans", { std::to_string(c.answer_rings_3), "-b", "3", "-q" }).code, c.answer_rings_3);
        int handle = send_pages(1, "4712", c.pages);
        ASSERT_GT(handle, 0);
        ++received[c.answered_by];
        std::vector<QueuedEvent> events = wait_for_events(c.answered_by, RECEIVED, received[c.answered_by], 240);
        ASSERT_EQ(events.size(), received[c.answered_by])
            << m_boards[0]->log() << m_boards[1]->log() << m_boards[2]->log() << m_kamailio->log();
        expect_received_pages(c.answered_by, events.back().handle, c.pages);
        EXPECT_EQ(events.back().header.phone_number, "4711");
        std::vector<QueuedEvent> sent = wait_for_events(1, LOG, call + 1, 60);
        ASSERT_EQ(sent.size(), call + 1) << m_boards[0]->log();
        EXPECT_EQ(sent.back().header.event_status, 0) << m_boards[0]->log();
        // The call rang the other board too, and reached no fax there.
        int other = c.answered_by == 2 ? 3 : 2;
        EXPECT_TRUE(log_shows_within(*m_boards[other - 1], "SIP call " + std::to_string(call + 1) + " from 4711", 1))
            << m_boards[other - 1]->log();
        EXPECT_EQ(wait_for_events(other, RECEIVED, 0, 1).size(), received[other]);
    }
}

} // namespace
} // namespace sip_test
