// Two hosts on one machine: each manager in a network namespace of its own,
// joined by a veth pair with addresses from the benchmarking range
// 198.18.0.0/15, so the T.38 call crosses a real network stack. Packet loss
// comes from netem where the kernel has it, applied to UDP only (the call's
// TCP connection stands for signalling that has retransmission of its own);
// without netem the managers drop their own datagrams (CASMGR_T38_LOSS).
// Where namespaces cannot be made the tests skip and say why (fail in CI).
#include "cas_errors.h"
#include "t38_managers.h"
#include "network_namespaces.h"
#include "prerequisites.h"

#include <cstdlib>
#include <tuple>
#include <unistd.h>

namespace t38_test {
namespace {

constexpr std::uint16_t PORT = 4570;

// Made once per test, removed at its end.
class TwoHosts : public T38Managers {
protected:
    void SetUp() override
    {
        REQUIRE_PREREQUISITE(is_root(), "network namespaces need root");
        m_address_a = "198.18.0.1";
        m_address_b = "198.18.0.2";
        m_nobody = "198.18.0.9";
        m_host_a = m_network.add_host();
        m_host_b = m_network.add_host();
        std::tie(m_veth_a, m_veth_b) = m_network.link(m_host_a, m_address_a, m_host_b, m_address_b);
        REQUIRE_PREREQUISITE(m_network.ok(), "network namespaces cannot be made here (" << m_network.error() << ")");
    }

    void TearDown() override
    {
        for (auto& manager : m_boards)
            manager->stop();
        ::unsetenv("CASMGR_T38_LOSS");
    }

    // Loses `percent` of the UDP packets each way: netem when the kernel
    // has it, else the managers' own loss model (set before they start).
    void lose_udp(int percent)
    {
        bool netem = true;
        for (auto [host, veth] : { std::pair { m_host_a, m_veth_a }, std::pair { m_host_b, m_veth_b } }) {
            std::string tc = "tc ";
            RunResult result = NetworkNamespaces::run_in(host, tc + "qdisc add dev " + veth + " root handle 1: prio && " + tc + "qdisc add dev "
                                  + veth + " parent 1:3 handle 30: netem loss " + std::to_string(percent) + "% && "
                                  + tc + "filter add dev " + veth
                                  + " parent 1:0 protocol ip u32 match ip protocol 17 0xff flowid 1:3");
            if (result.code != 0) {
                netem = false;
                std::printf("[ NOTE     ] netem is not available here (%s): the managers drop %d%% of their T.38 "
                            "datagrams themselves and send 1%% out of order\n",
                            result.out.substr(0, result.out.find('\n')).c_str(), percent);
                break;
            }
        }
        if (!netem)
            ::setenv("CASMGR_T38_LOSS", (std::to_string(percent) + ",1").c_str(), 1);
    }

    void start_both()
    {
        ASSERT_TRUE(board(1, PORT, "9 t38 " + m_address_b + ":" + std::to_string(PORT) + "\n"
                                     + "8 t38 " + m_nobody + ":" + std::to_string(PORT) + "\n",
                          NetworkNamespaces::prefix_for(m_host_a)));
        ASSERT_TRUE(board(2, PORT, "* t38 " + m_address_a + ":" + std::to_string(PORT) + "\n",
                          NetworkNamespaces::prefix_for(m_host_b)));
    }

    std::string m_host_a, m_host_b, m_veth_a, m_veth_b;
    std::string m_address_a, m_address_b, m_nobody;
    NetworkNamespaces m_network { "kt38" };
};

struct NetworkCase {
    const char* name;
    int loss_percent;
    bool must_deliver;  // false: beyond what redundancy covers, a CAS error is fine
};

class TwoHostsLoss : public TwoHosts, public testing::WithParamInterface<NetworkCase> {};

TEST_P(TwoHostsLoss, AMultiPageFaxCrossesTheNetworkWholeOrFailsWithACasError)
{
    const NetworkCase& c = GetParam();
    if (c.loss_percent > 0)
        lose_udp(c.loss_percent);
    start_both();
    ASSERT_FALSE(HasFatalFailure());
    int handle = send_pages(1, "9-0102", 3);
    ASSERT_GT(handle, 0) << cas_error_text(static_cast<std::uint16_t>(-handle));

    QueuedEvent sent = wait_for_events(1, LOG, 1, 120).at(0);
    std::string log = m_boards[0]->log();
    std::size_t rebuilt = log.find("T.38 packets rebuilt");
    std::printf("[ NOTE     ] %d%% loss: the call ended with status %d%s%s\n", c.loss_percent, sent.header.event_status,
                rebuilt == std::string::npos ? "" : "; ", rebuilt == std::string::npos ? "" : log.substr(rebuilt, log.find('\n', rebuilt) - rebuilt).c_str());
    if (!c.must_deliver && sent.header.event_status != 0) {
        EXPECT_LT(sent.header.event_status, 0) << "a failed call ends with a CAS error";
        return;
    }
    EXPECT_EQ(sent.header.event_status, 0) << m_boards[0]->log();
    EXPECT_EQ(sent.header.page_count, 3);
    EXPECT_EQ(sent.header.station_id, "BOARD 2");
    QueuedEvent received = wait_for_events(2, RECEIVED, 1).at(0);
    EXPECT_EQ(received.header.station_id, "BOARD 1");
    expect_received_pages(2, received.handle, 3);
}

INSTANTIATE_TEST_SUITE_P(Network, TwoHostsLoss,
                         testing::Values(NetworkCase { "clean", 0, true }, NetworkCase { "two_percent", 2, true },
                                         NetworkCase { "twenty_percent", 20, false }),
                         [](const testing::TestParamInfo<NetworkCase>& info) { return std::string(info.param.name); });

TEST_F(TwoHosts, ACallToAnAddressWhereNothingAnswersCannotGetThrough)
{
    start_both();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(send_pages(1, "8-1", 1), 0);
    QueuedEvent sent = wait_for_events(1, LOG, 1).at(0);
    EXPECT_EQ(sent.header.event_status, -0x0463) << m_boards[0]->log();
}

} // namespace
} // namespace t38_test
