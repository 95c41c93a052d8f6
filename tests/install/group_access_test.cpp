// A manager started with -g serves the members of that group, and only them,
// besides its own user and root. The clients run under other identities
// with setpriv, so these tests need root.
#include "manager.h"
#include "process.h"
#include "prerequisites.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// FAX_GROUP is the group passed to -g. The identity strings are setpriv options. MEMBER sets only
// the user ID, so each case adds its own group options.
constexpr gid_t FAX_GROUP = 4242;
constexpr const char* MEMBER = "--reuid=4243";
constexpr const char* NOBODY = "--reuid=65534";
constexpr const char* NOGROUP = "--regid=65534";

// Returns the first candidate that is executable, or an empty string when neither is. SetUp treats
// the empty string as an unmet prerequisite.
std::string setpriv_path()
{
    for (const char* candidate : { "/usr/bin/setpriv", "/bin/setpriv" })
        if (::access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

class GroupAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PREREQUISITE(is_root(), "needs root to run clients under other user and group IDs");
        m_setpriv = setpriv_path();
        REQUIRE_PREREQUISITE(!m_setpriv.empty(), "setpriv (util-linux) is not installed");
    }

    // Each call builds a new manager for board 1 over the same CAS directory. Assigning it to
    // m_manager destroys the previous one, so a test can restart the manager with other options.
    bool start(std::vector<std::string> extra_args)
    {
        m_manager = std::make_unique<CasManager>(1, m_cas / "board1", std::move(extra_args));
        return m_manager->start();
    }

    // ksstat for board 1 under the given identity options of setpriv.
    RunResult status_as(std::vector<std::string> identity)
    {
        // ksstat goes after the identity options, so setpriv runs it under the identity those
        // options set.
        identity.push_back(bin("ksstat").string());
        RunOptions options;
        options.cwd = "/";
        return run(m_setpriv, identity, options);
    }

    // Service and refusal are told apart by both the exit code and the text ksstat prints. A
    // served client exits 0 and prints the board's status heading.
    void expect_served(const RunResult& result)
    {
        EXPECT_EQ(result.code, 0) << result.out << result.err;
        EXPECT_NE(result.out.find("FAX BOARD #1 STATUS"), std::string::npos) << result.out;
    }

    void expect_refused(const RunResult& result)
    {
        EXPECT_EQ(result.code, 250) << result.out << result.err;
        EXPECT_NE(result.out.find("No fax board found"), std::string::npos) << result.out;
    }

    fs::path socket_path() const { return m_run.path() / "cas-CB.sock"; }

    RunDirectory m_run;
    TempDir m_cas;
    std::string m_setpriv;
    std::unique_ptr<CasManager> m_manager;
};

// lstat examines the entry itself, not a link target. On failure the expectation is recorded, and
// the zero-filled struct that comes back makes the later mode and group checks fail too.
struct stat status_of(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

} // namespace

// "--groups=5000,5001,...,<last>": more groups than a first guess holds.
std::string many_groups_then(gid_t last)
{
    // For example, many_groups_then(4242) gives 5000 through 5039 and then 4242: 41 IDs, with the
    // one that matters last.
    std::string option = "--groups=";
    for (gid_t group = 5000; group < 5040; ++group)
        option += std::to_string(group) + ",";
    return option + std::to_string(last);
}

TEST_F(GroupAccessTest, MembersAreServedOthersRefused)
{
    ASSERT_TRUE(start({ "-g", std::to_string(FAX_GROUP) }));
    // Each case runs as its own ksstat process. The "user in other groups only" row keeps MEMBER's
    // user ID but drops 4242, which shows that being served depends on the group IDs and not on
    // that user ID.
    struct Case {
        const char* who;
        std::vector<std::string> identity;
        bool served;
    } cases[] = {
        { "member by its primary group", { MEMBER, "--regid=4242", "--clear-groups" }, true },
        { "member by a supplementary group", { MEMBER, NOGROUP, "--groups=4242" }, true },
        { "member among other groups", { NOBODY, NOGROUP, "--groups=100,4242,4244" }, true },
        { "user outside the group", { NOBODY, NOGROUP, "--clear-groups" }, false },
        { "member as the last of 41 groups", { NOBODY, NOGROUP, many_groups_then(FAX_GROUP) }, true },
        { "user in other groups only", { MEMBER, NOGROUP, "--groups=100,4241" }, false },
        { "user in 41 other groups", { NOBODY, NOGROUP, many_groups_then(4241) }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        RunResult result = status_as(c.identity);
        if (c.served)
            expect_served(result);
        else
            expect_refused(result);
    }
}

TEST_F(GroupAccessTest, RunDirectoryAndSocketBelongToTheGroup)
{
    // Here the option is attached to its value, while the other tests pass it as a separate
    // argument.
    ASSERT_TRUE(start({ "-g" + std::to_string(FAX_GROUP) }));
    struct stat directory = status_of(m_run.path());
    // With -g the run directory is 0750 and the socket 0660, and both belong to the group, so
    // members can enter the directory and write to the socket.
    EXPECT_EQ(directory.st_mode & 07777, 0750u);
    EXPECT_EQ(directory.st_gid, FAX_GROUP);
    struct stat socket = status_of(socket_path());
    EXPECT_EQ(socket.st_mode & 07777, 0660u);
    EXPECT_EQ(socket.st_gid, FAX_GROUP);
    // The first manager is stopped before the second one starts on the same run directory.
    m_manager->stop();

    // Without -g the next manager takes the directory back to its owner.
    ASSERT_TRUE(start({}));
    EXPECT_EQ(status_of(m_run.path()).st_mode & 07777, 0700u);
    EXPECT_EQ(status_of(socket_path()).st_mode & 07777, 0600u);
    // A client whose primary group was the served group is now refused.
    expect_refused(status_as({ MEMBER, "--regid=4242", "--clear-groups" }));
}

// The credentials decide, not the file modes: with the directory and the
// socket opened to everybody, an outsider still gets no answer.
TEST_F(GroupAccessTest, OutsiderRefusedEvenWhenTheSocketIsOpen)
{
    ASSERT_TRUE(start({ "-g", std::to_string(FAX_GROUP) }));
    // With the modes opened to everybody, the manager's own credential check is the only barrier
    // left. The member call that follows shows that the chmod did not stop service.
    ASSERT_EQ(::chmod(m_run.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(socket_path().c_str(), 0666), 0);
    expect_refused(status_as({ NOBODY, NOGROUP, "--clear-groups" }));
    EXPECT_NE(m_manager->log().find("refused a client of another user, not in the group"), std::string::npos)
        << m_manager->log();
    expect_served(status_as({ MEMBER, NOGROUP, "--groups=4242" }));
}

TEST(GroupOption, UnknownGroupIsACommandLineError)
{
    TempDir cas;
    RunDirectory run_directory;
    // 99999999999 is larger than 4294967295, the largest 32-bit ID, so this number cannot name a
    // group.
    for (const char* group : { "no-such-kestro-group", "99999999999" }) {
        SCOPED_TRACE(group);
        RunResult result = run("casmgr", { "-b", "1", "-d", (cas / "board1").string(), "-g", group });
        // Exit code 2 and the absent board1 directory show that the option is rejected before the
        // manager creates its CAS directory.
        EXPECT_EQ(result.code, 2);
        EXPECT_NE(result.err.find(std::string("casmgr: unknown group ") + group), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(cas / "board1"));
    }
}
