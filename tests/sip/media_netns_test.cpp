// A call between two hosts: each CallMedia in a network namespace of its
// own, joined by a veth pair (addresses from the benchmarking range
// 198.18.0.0/15), with netem losing 5 % of the datagrams each way. The call
// starts on G.711, switches to T.38, and every page arrives.
#include "media_test_calls.h"

#include "line_errors.h"
#include "network_namespaces.h"
#include "prerequisites.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

class TwoHosts : public MediaCalls {
protected:
    void SetUp() override
    {
        REQUIRE_PREREQUISITE(is_root(), "network namespaces need root");
        m_host_a = m_network.add_host();
        m_host_b = m_network.add_host();
        std::tie(m_veth_a, m_veth_b) = m_network.link(m_host_a, ADDRESS_A, m_host_b, ADDRESS_B);
        REQUIRE_PREREQUISITE(m_network.ok(), "network namespaces cannot be made here (" << m_network.error() << ")");
    }

    // Moves the calling thread into a namespace.
    static void enter(const std::string& name) { ASSERT_TRUE(NetworkNamespaces::enter(name)) << name; }

    // netem losing `percent` of the packets leaving each host; false when
    // the kernel has no netem.
    bool lose(int percent, std::string& why)
    {
        for (auto [host, veth] : { std::pair { m_host_a, m_veth_a }, std::pair { m_host_b, m_veth_b } }) {
            RunResult result = NetworkNamespaces::run_in(host, "tc qdisc add dev " + veth + " root netem loss "
                                                                   + std::to_string(percent) + "%");
            if (result.code != 0) {
                why = result.out.substr(0, result.out.find('\n'));
                return false;
            }
        }
        return true;
    }

    static constexpr const char* ADDRESS_A = "198.18.0.1";
    static constexpr const char* ADDRESS_B = "198.18.0.2";
    NetworkNamespaces m_network { "kmed" };
    std::string m_host_a, m_host_b, m_veth_a, m_veth_b;
};

TEST_F(TwoHosts, FivePercentLossOnTheT38PathLosesNoPage)
{
    std::string why;
    bool netem = lose(5, why);
    End caller { MediaSettings {}, ADDRESS_A, [this] { enter(m_host_a); } };
    End answerer { MediaSettings {}, ADDRESS_B, [this] { enter(m_host_b); } };
    if (!netem) {
        // netem is a kernel module that no package brings: a kernel built
        // without it cannot have it. The ends then drop 5 % of their own
        // T.38 datagrams, so the same call still crosses a lossy path.
        std::printf("[ NOTE     ] netem is not available here (%s): the ends drop 5%% of their T.38 datagrams "
                    "themselves\n", why.c_str());
        caller.settings.t38_loss = LossModel { 0.05, 0.0, 5 };
        answerer.settings.t38_loss = LossModel { 0.05, 0.0, 7 };
    }
    make_fax_tiff(m_pages / "sent.tif", 3, true);
    open_pair(caller, answerer);
    CallResult result = run_switching_call(PAYLOAD_PCMU, m_pages / "sent.tif", T38Parameters {});

    EXPECT_EQ(result.caller.cas_error, line_error::NONE) << result.caller.reason;
    EXPECT_EQ(result.answerer.cas_error, line_error::NONE) << result.answerer.reason;
    EXPECT_EQ(result.caller.pages, 3);
    EXPECT_TRUE(m_caller->counts().switched_to_t38);
    EXPECT_TRUE(m_answerer->counts().switched_to_t38);
    // The loss was real, and redundancy made up for it.
    EXPECT_GT(m_caller->counts().udptl_recovered + m_answerer->counts().udptl_recovered, 0);
    expect_pages_equal(result.answerer.received_file, m_pages / "sent.tif", 3);
}

} // namespace
