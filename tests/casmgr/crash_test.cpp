// Submissions while the manager is killed with SIGKILL at random moments and
// restarted: every acknowledged submission is queued exactly once and
// intact, nothing is corrupt or quarantined, and no temporary file remains.
#include "fixture.h"

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int ROUNDS = 16;

// Kills `victim` after `delay`, from a process of its own, so that the kill
// lands wherever the manager happens to be in a request.
pid_t kill_later(pid_t victim, std::chrono::microseconds delay)
{
    pid_t killer = ::fork();
    if (killer == 0) {
        std::this_thread::sleep_for(delay);
        ::kill(victim, SIGKILL);
        ::_exit(0);
    }
    return killer;
}

using CrashTest = ManagerTest;

TEST_F(CrashTest, KilledManagerLosesDuplicatesAndCorruptsNothing)
{
    unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, 30000);

    std::map<std::string, std::string> submitted;  // tag -> bytes
    std::map<int, std::string> acknowledged;       // handle -> tag
    int serial = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        pid_t killer = kill_later(m_manager->pid(), std::chrono::microseconds(delay_us(random)));
        for (;;) {
            std::string tag = "crash " + std::to_string(++serial);
            std::string cover(static_cast<std::size_t>(serial % 300), 'c');
            std::string bytes = control_file_bytes(send_header(tag, 0x5A21, static_cast<std::uint16_t>(serial)), cover,
                                                   { file_record("/tmp/doc" + std::to_string(serial) + ".pcx") });
            submitted[tag] = bytes;
            int handle = submit(bytes).value();
            if (handle < 0)
                break;
            ASSERT_FALSE(acknowledged.contains(handle)) << "handle " << handle << " given twice";
            acknowledged[handle] = tag;
        }
        ::waitpid(killer, nullptr, 0);
        m_manager->kill_hard();
        restart();
    }

    // Every queued event is one of the submissions, whole, and each
    // submission is there at most once; each acknowledged one exactly there.
    std::map<std::string, int> queued;  // tag -> handle
    for (int handle = cas_find_first(0xFFFF, 0, 0).value(); handle >= 0; handle = cas_find_next(0).value()) {
        int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, 0).value();
        ASSERT_GE(fd, 0);
        std::string stored = read_descriptor(fd);
        std::string tag = tag_of(stored);
        ASSERT_TRUE(submitted.contains(tag)) << "unknown event " << handle;
        EXPECT_TRUE(same_stored_event(stored, submitted[tag])) << tag;
        EXPECT_FALSE(queued.contains(tag)) << tag << " queued twice";
        queued[tag] = handle;
    }
    for (const auto& [handle, tag] : acknowledged) {
        ASSERT_TRUE(queued.contains(tag)) << tag << " (handle " << handle << ") was lost";
        EXPECT_EQ(queued[tag], handle);
    }
    // Some kills land before the first submission of their round is
    // answered; the run as a whole must still have queued events to check.
    EXPECT_FALSE(acknowledged.empty());

    ASSERT_EQ(m_manager->stop(), 0);
    for (const char* directory : { "QUEUE", "RECEIVE", "LOG", "RECEIVED" })
        for (const auto& entry : fs::directory_iterator(cas() / directory))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp-")) << entry.path();
    EXPECT_TRUE(fs::is_empty(cas() / "QUARANTINE"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(cas() / "QUEUE"))
        ++files;
    EXPECT_EQ(files, queued.size());
}

} // namespace
