// The line link's waits: a whole frame within its deadline however the far
// end trickles it, a send that gives up when the far end stops reading, and
// a cancel (the manager stopping) that ends either wait at once.
#include "line_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds elapsed on the steady clock, so a change of wall time cannot skew the bounds.
long long ms_since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

struct Pair {
    Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0); }
    // `fds[1]` is the far end the tests write to, or leave unread.
    ~Pair() { ::close(fds[1]); }
    int fds[2] = { -1, -1 };
};

TEST(LineLinkWaits, TrickledFrameEndsAtTheDeadlineOfTheWholeFrame)
{
    Pair pair;
    LineLink link(pair.fds[0]);
    std::atomic<bool> done { false };
    std::thread trickle([&] {
        // The header goes out in one write; the bytes after it come one every 40 ms, too slowly to
        // finish the frame within the 500 ms read.
        const std::uint8_t header[] = { static_cast<std::uint8_t>(FrameType::setup), 0, 100, 0 };
        [[maybe_unused]] ssize_t n = ::write(pair.fds[1], header, sizeof header);
        // `done` ends the loop early so `join` does not wait out all 100 bytes.
        for (int i = 0; i < 100 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            n = ::write(pair.fds[1], "5", 1);
        }
    });
    Frame frame;
    auto start = Clock::now();
    EXPECT_EQ(link.read(frame, 500), ReadStatus::timeout);
    long long took = ms_since(start);
    EXPECT_GE(took, 450);
    // A byte arrives every 40 ms, well inside 500 ms, so a wait restarted by each byte would not
    // time out until the trickle ends, about 4 s later.
    EXPECT_LT(took, 1000) << "each byte restarted the wait";

    std::atomic<bool> stop { false };
    link.set_cancel_check([&] { return stop.load(); });
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    start = Clock::now();
    // The trickle still runs, so only the cancel check, set true at 200 ms, can end this 10 s read
    // before 500 ms.
    EXPECT_EQ(link.read(frame, 10000), ReadStatus::closed);
    EXPECT_LT(ms_since(start), 500) << "a cancel did not end the wait";
    done = true;
    stopper.join();
    trickle.join();
}

TEST(LineLinkWaits, SendToAFarEndThatStopsReadingGivesUpOrIsCancelled)
{
    Pair pair;
    // A small send buffer means the unread socket fills after a few frames.
    int small = 4096;
    ::setsockopt(pair.fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    LineLink link(pair.fds[0]);
    std::vector<std::uint8_t> payload(60000, 0x55);
    auto start = Clock::now();
    int sent = 0;
    // With nobody reading, some send must fail its 300 ms wait; the 1000 cap keeps the loop finite
    // even if none does.
    while (sent < 1000 && link.send(FrameType::file, payload, 300))
        ++sent;
    EXPECT_LT(sent, 1000) << "the far end never read, yet every send went out";
    EXPECT_LT(ms_since(start), 5000);

    std::atomic<bool> stop { false };
    link.set_cancel_check([&] { return stop.load(); });
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    start = Clock::now();
    // The buffer is already full, so only the cancel at 200 ms can end this 10 s send.
    EXPECT_FALSE(link.send(FrameType::file, payload, 10000));
    EXPECT_LT(ms_since(start), 500) << "a cancel did not end the send";
    stopper.join();
}

} // namespace
