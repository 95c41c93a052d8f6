// The dial plan: every route kind, the longest prefix, the hosts that may
// call in, and bad lines refused with their number.
#include "dial_plan.h"

#include <gtest/gtest.h>

namespace {

TEST(DialPlanTest, EachNumberTakesTheRouteOfItsLongestPrefix)
{
    DialPlan plan;
    std::string error;
    // The prefixes 7, 71 and 712 are nested, so the cases below can show that the longest match
    // wins. The plan also shows that trailing comments, a tab separator and blank lines are
    // accepted.
    ASSERT_TRUE(plan.parse("# routes\n"
                           "7   t38 127.0.0.1:4000\n"
                           "71  local   # a local range inside 7\n"
                           "712 t38 [::1]:4001 files\n"
                           "9   modem\n"
                           "90  local\n"
                           "8\tsip\n"
                           "\n",
                           error))
        << error;
    struct Case {
        const char* digits;
        RouteKind kind;
        const char* peer;  // t38 routes
    };
    // Worked through: 7123 matches 7, 71 and 712, and 712 wins with [::1]:4001. 7100 matches 7 and
    // 71 and lands on local. 9012 matches 9 and 90 and lands on local. 5551212 and the empty
    // number match nothing and fall back to local.
    const Case cases[] = {
        { "5551212", RouteKind::local, "" },
        { "7000", RouteKind::t38, "127.0.0.1:4000" },
        { "7", RouteKind::t38, "127.0.0.1:4000" },
        { "7100", RouteKind::local, "" },
        { "7123", RouteKind::t38, "[::1]:4001" },
        { "912345", RouteKind::modem, "" },
        { "9012", RouteKind::local, "" },
        { "8001", RouteKind::sip, "" },
        { "", RouteKind::local, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plan.kind_for(c.digits), c.kind) << c.digits;
        const DialRoute* route = plan.route_for(c.digits);
        // Whether local comes from an explicit line or from no match at all, route_for returns no
        // route for it.
        EXPECT_EQ(route == nullptr, c.kind == RouteKind::local) << c.digits << ": local numbers have no route";
        if (route && c.kind == RouteKind::t38) {
            EXPECT_EQ(route->peer.text(), c.peer) << c.digits;
        }
    }
    EXPECT_TRUE(plan.has_t38_routes());
    EXPECT_TRUE(plan.has_routes(RouteKind::modem));
    EXPECT_TRUE(plan.has_routes(RouteKind::sip));

    // Each parse replaces the whole plan. After this one, the earlier t38 and sip routes are gone
    // and the * line catches every number.
    ASSERT_TRUE(plan.parse("* modem\n", error)) << error;
    EXPECT_EQ(plan.kind_for("1"), RouteKind::modem);
    EXPECT_FALSE(plan.has_t38_routes());
    EXPECT_FALSE(plan.has_routes(RouteKind::sip));
    ASSERT_TRUE(plan.parse("* t38 127.0.0.1:9\n", error));
    ASSERT_NE(plan.route_for("1"), nullptr);
    EXPECT_EQ(plan.route_for("1")->kind, RouteKind::t38);
    // Empty text is accepted and leaves a plan with no routes.
    ASSERT_TRUE(plan.parse("", error));
    EXPECT_EQ(plan.kind_for("1"), RouteKind::local) << "an empty plan sends everything to the exchange";
}

TEST(DialPlanTest, OnlyHostsOfT38RoutesMayCallAndOnlyThoseSayingFilesMaySendFiles)
{
    DialPlan plan;
    std::string error;
    ASSERT_TRUE(plan.parse("7 t38 127.0.0.1:4000 files\n8 t38 127.0.0.2:4000\n9 modem\n* sip\n", error)) << error;
    struct Case {
        const char* from;
        bool may_call;
        bool may_send_files;
    };
    const Case cases[] = {
        { "127.0.0.1:55555", true, true },  // any port of a peer host
        { "127.0.0.2:4000", true, false },  // a fax peer may not send files
        { "127.0.0.3:4000", false, false },
        { "[::1]:4000", false, false },
    };
    for (const Case& c : cases) {
        PeerAddress from;
        ASSERT_TRUE(parse_peer_address(c.from, from, error)) << error;
        EXPECT_EQ(plan.peer_allowed(from), c.may_call) << c.from;
        EXPECT_EQ(plan.files_allowed(from), c.may_send_files) << c.from;
    }
}

TEST(DialPlanTest, BadLinesAreRefusedWithTheirNumber)
{
    // Each text is refused for one reason: a port that is missing, zero or above 65535; an
    // unclosed bracket; arguments on kinds that take none; an unknown or uppercase kind; a bare
    // prefix; an unknown option word; extra words; a prefix that is not all digits; a repeated
    // prefix; or two catch-all lines.
    const char* bad[] = {
        "7 t38\n",
        "7 t38 127.0.0.1\n",
        "7 t38 127.0.0.1:0\n",
        "7 t38 127.0.0.1:70000\n",
        "7 t38 [::1:4000\n",
        "7 modem /dev/ttyACM0\n",
        "7 modem files\n",
        "7 sip 127.0.0.1:5060\n",
        "7 sip files\n",
        "7 MODEM\n",
        "7 pots\n",
        "7\n",
        "7 local extra\n",
        "7 local files\n",
        "7 t38 127.0.0.1:1 fax\n",
        "7 t38 127.0.0.1:1 files more\n",
        "7x local\n",
        "+7 modem\n",
        "7 local\n7 t38 127.0.0.1:1\n",
        "* modem\n* sip\n",
    };
    for (const char* text : bad) {
        DialPlan plan;
        std::string error;
        EXPECT_FALSE(plan.parse(text, error)) << text;
        // rfind starting at position 0 returns 0 only when the error text begins with the prefix.
        EXPECT_EQ(error.rfind("DIALPLAN line ", 0), 0u) << error;
    }
}

TEST(DialPlanTest, ABadLineLeavesThePlanAsItWas)
{
    DialPlan plan;
    std::string error;
    ASSERT_TRUE(plan.parse("9 modem\n", error)) << error;
    // The valid first line is not kept. The failed parse leaves the earlier 9 modem plan in place,
    // with no 8 route added.
    EXPECT_FALSE(plan.parse("8 sip\n8 bogus\n", error));
    EXPECT_EQ(error.rfind("DIALPLAN line 2", 0), 0u) << error;
    EXPECT_EQ(plan.kind_for("91"), RouteKind::modem);
    EXPECT_EQ(plan.kind_for("81"), RouteKind::local);
}

} // namespace
