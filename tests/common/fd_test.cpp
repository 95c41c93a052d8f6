// The descriptor layer: one close per descriptor, whole reads and writes
// through signals and short counts, file replacement that never leaves a
// half-written file or a temporary one, and descriptors over a socket.
#include "fd.h"
#include "process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// F_GETFD only reads the descriptor flags, so it tests whether the number is open without changing
// anything. On a closed number it fails and gives -1.
bool is_open(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// Counts the entries under /proc/self/fd. Listing that directory holds a descriptor of its own
// while it runs, so a count is only compared with another count taken the same way.
int open_descriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Sorted so the comparison with an expected list does not depend on the order in which the
// directory returns its entries.
std::vector<std::string> names_in(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A view over the string's own bytes, not a copy. It stays usable only while the string lives,
// which holds for a temporary passed straight into a call, because the temporary lasts to the end
// of that full expression.
std::span<const std::uint8_t> bytes_of(const std::string& text)
{
    return { reinterpret_cast<const std::uint8_t*>(text.data()), text.size() };
}

TEST(Fd, ClosesItsDescriptorOnceAndHandsItOnWhenMoved)
{
    int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    {
        Fd first(raw);
        // After the move the source holds nothing, so only one object can close the number.
        Fd second(std::move(first));
        EXPECT_FALSE(first.valid());
        EXPECT_EQ(second.get(), raw);
        Fd third;
        third = std::move(second);
        EXPECT_TRUE(is_open(raw));
        // Closing through the object reports 0 and leaves it holding no number; the reset below
        // relies on this.
        EXPECT_EQ(third.close(), 0);
        EXPECT_FALSE(is_open(raw));
        // The number may be reused at once: a second close must not reach it.
        int reused = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // open takes the lowest free number, so reused normally equals raw. If the object still
        // held raw, this reset would close the new file.
        third.reset();
        EXPECT_TRUE(is_open(reused));
        ::close(reused);
    }
    int kept = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        Fd owner(kept);
        // release hands back the number and gives up ownership, so leaving the scope does not
        // close it.
        EXPECT_EQ(owner.release(), kept);
    }
    EXPECT_TRUE(is_open(kept));
    ::close(kept);
}

// A signal that interrupts blocked reads and writes (no SA_RESTART), fired
// every 200 microseconds at this thread only: the helper threads that play
// the slow far end block it.
class Interrupted : public testing::Test {
protected:
    // sa_flags stays zero, so SA_RESTART is not set. A read or write that is blocked when SIGALRM
    // arrives then returns EINTR or a short count instead of being restarted, and that is the path
    // write_all and read_all must handle.
    void SetUp() override
    {
        struct sigaction action {};
        action.sa_handler = [](int) { s_signals.fetch_add(1); };
        ::sigaction(SIGALRM, &action, &m_saved);
        itimerval timer { { 0, 200 }, { 0, 200 } };
        ::setitimer(ITIMER_REAL, &timer, nullptr);
        // Reset after the timer has started. A signal counted just before the reset does no harm,
        // because the tests only check that the count is above zero.
        s_signals = 0;
        // With SIGPIPE ignored, a write to a pipe whose reader is gone fails with EPIPE instead of
        // ending the process. The helper writer in the read test depends on this when the reader
        // closes first.
        m_saved_pipe = std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override
    {
        // The timer stops before the old handler is put back, so no SIGALRM can arrive under the
        // default action, which would end the test process.
        itimerval off {};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        ::sigaction(SIGALRM, &m_saved, nullptr);
        std::signal(SIGPIPE, m_saved_pipe);
    }
    // pthread_sigmask changes only the calling thread's mask. The timer's SIGALRM goes to the
    // process, and the kernel gives it to a thread that does not block it, so helper threads that
    // call this leave the test thread as the one interrupted.
    static void block_the_signal()
    {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        ::pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
    }
    // Adding i / 4096 makes each 4096-byte block differ from the block before it: byte 0 is 0,
    // while byte 4096 is (4096 * 7 + 1) mod 256 = 1. A lost, doubled or reordered block therefore
    // fails the comparison.
    static std::string pattern(std::size_t size)
    {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 4096);
        return bytes;
    }
    // Static because the handler is a captureless lambda and can reach no test object. Atomic
    // because the handler updates the count while test code reads it.
    static inline std::atomic<int> s_signals { 0 };
    struct sigaction m_saved {};
    void (*m_saved_pipe)(int) = nullptr;
};

TEST_F(Interrupted, WriteAllDeliversEveryByteToASlowReader)
{
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    Fd reader(pipe_fds[0]), writer(pipe_fds[1]);
    // 2 MiB is far more than a pipe holds at once, so write_all blocks many times while the timer
    // fires, and it must resume after each interruption or short count.
    std::string sent = pattern(2 * 1024 * 1024), got;
    std::thread reading([&] {
        block_the_signal();
        char piece[4096];
        ssize_t n;
        while ((n = ::read(reader.get(), piece, sizeof piece)) > 0) {
            got.append(piece, static_cast<std::size_t>(n));
            ::usleep(20);
        }
    });
    EXPECT_EQ(write_all(writer.get(), sent), 0) << std::strerror(errno);
    // Closing the write end lets the reader's read return 0 and its thread finish; without it,
    // join would wait forever.
    writer.reset();
    reading.join();
    // EXPECT_TRUE on the comparison keeps a failure from printing two 2 MiB strings; the sizes are
    // printed instead.
    EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes";
    // Without at least one signal during the run, the test would not have exercised interruption
    // at all.
    EXPECT_GT(s_signals.load(), 0);
}

TEST_F(Interrupted, ReadAllCollectsEveryByteFromASlowWriter)
{
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    Fd reader(pipe_fds[0]), writer(pipe_fds[1]);
    std::string sent = pattern(300 * 1000);
    std::thread writing([&] {
        block_the_signal();
        for (std::size_t at = 0; at < sent.size(); at += 1000) {
            if (::write(writer.get(), sent.data() + at, 1000) != 1000)
                break;  // the reader gave up
            ::usleep(50);
        }
        // Closing the write end after the last piece is the end of file that read_all waits for.
        writer.reset();
    });
    // The buffer is 10 bytes longer than what is sent, so read_all can only stop at end of file,
    // and it must return the short count 300000 rather than the buffer size.
    std::string got(sent.size() + 10, '\0');
    ssize_t n = read_all(reader.get(), got.data(), got.size());
    // Closing the read end before join frees a writer that is still running if read_all returned
    // early: its next write fails with EPIPE and its loop breaks.
    reader.reset();
    writing.join();
    ASSERT_EQ(n, static_cast<ssize_t>(sent.size())) << std::strerror(errno);
    got.resize(static_cast<std::size_t>(n));
    EXPECT_TRUE(got == sent);
    EXPECT_GT(s_signals.load(), 0);
}

TEST(ReadToEnd, StopsAtTheLimit)
{
    TempDir dir;
    write_file(dir / "file", std::string(5000, 'x'));
    Fd file(::open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC));
    // A 5000-byte file read with a limit of 4999 gives no value and sets errno to EFBIG.
    EXPECT_FALSE(read_to_end(file.get(), 4999).has_value());
    EXPECT_EQ(errno, EFBIG);
    ::lseek(file.get(), 0, SEEK_SET);
    // A limit equal to the file size is accepted, so the limit is inclusive.
    EXPECT_EQ(read_to_end(file.get(), 5000).value_or(""), std::string(5000, 'x'));
}

// A positioned read takes its bytes from the offset given, stops at the end
// of the file and leaves the file position where it was.
TEST(ReadAllAt, ReadsFromTheOffsetAndKeepsThePosition)
{
    TempDir dir;
    write_file(dir / "file", "0123456789");
    Fd file(::open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC));
    ::lseek(file.get(), 2, SEEK_SET);
    std::string got(8, '?');
    // Asking for 8 bytes at offset 6 of a 10-byte file yields the 4 bytes that exist; the rest of
    // got stays '?'.
    EXPECT_EQ(read_all_at(file.get(), got.data(), got.size(), 6), 4);
    EXPECT_EQ(got.substr(0, 4), "6789");
    EXPECT_EQ(::lseek(file.get(), 0, SEEK_CUR), 2);
    // An invalid descriptor gives -1.
    EXPECT_EQ(read_all_at(-1, got.data(), got.size(), 0), -1);
}

TEST(ReplaceFile, PutsTheNewContentsInPlaceWholeWithTheModeAskedFor)
{
    TempDir dir;
    write_file(dir / "SETTINGS", "old contents");
    ASSERT_EQ(replace_file(dir / "SETTINGS", bytes_of("new contents"), 0640), 0);
    EXPECT_EQ(read_file(dir / "SETTINGS"), "new contents");
    // Masking with perms::mask leaves only the permission bits; 0640 means owner read and write
    // plus group read.
    EXPECT_EQ(fs::status(dir / "SETTINGS").permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the target is left, so the temporary file used for the write is gone.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string> { "SETTINGS" });

    Fd directory(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The same replacement done relative to an open directory, with ".tmp-" as the prefix of the
    // temporary name; SETTINGS is still there beside the new file.
    ASSERT_EQ(replace_file(directory.get(), "QUEUED.TSK", bytes_of("event"), ".tmp-", 0600), 0);
    EXPECT_EQ(read_file(dir / "QUEUED.TSK"), "event");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string> { "QUEUED.TSK", "SETTINGS" }));
}

TEST(ReplaceFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TempDir dir;
    write_file(dir / "SETTINGS", "old contents");
    // The file size limit makes the write fail with EFBIG part-way through.
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Going past RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process; with the
    // signal ignored, the write fails with EFBIG instead.
    auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int error = replace_file(dir / "SETTINGS", bytes_of(std::string(100000, 'n')), 0644);
    FileReplacement streamed;
    int begun = streamed.begin(dir / "SETTINGS", 0644);
    // If begin fails, its error takes the place of the write's result, so the EFBIG check below
    // still fails visibly.
    int streamed_write = begun == 0 ? write_all(streamed.fd(), std::string(100000, 'n')) : begun;
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(streamed_write, EFBIG);
    // discard gives up the streamed replacement; after it, the old contents and a lone name must
    // remain.
    streamed.discard();
    EXPECT_EQ(read_file(dir / "SETTINGS"), "old contents");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string> { "SETTINGS" });
}

TEST(ReplaceFile, ARefusedRenameRemovesTheTemporaryFile)
{
    TempDir dir;
    fs::create_directories(dir / "TARGET" / "inside");  // a non-empty directory cannot be renamed over
    FileReplacement replacement;
    ASSERT_EQ(replacement.begin(dir / "TARGET", 0644), 0);
    ASSERT_EQ(write_all(replacement.fd(), std::string("bytes")), 0);
    // commit reports the refused rename with a nonzero result, and the listing shows that its
    // temporary file is gone too.
    EXPECT_NE(replacement.commit(), 0);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string> { "TARGET" });
}

TEST(ReplaceFile, AnUnfinishedReplacementLeavesNothingBehind)
{
    TempDir dir;
    {
        FileReplacement replacement;
        ASSERT_EQ(replacement.begin(dir / "REPORT.DCX", 0644), 0);
        ASSERT_EQ(write_all(replacement.fd(), std::string("half")), 0);
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
    Fd directory(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // None of these is a single plain name inside the directory. Each is refused with EINVAL
    // before any file is made, as the second emptiness check shows.
    for (const char* name : { "", ".", "..", "a/b" })
        EXPECT_EQ(replace_file(directory.get(), name, bytes_of("x"), ".tmp-", 0600), EINVAL) << name;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// --- wake-ups -----------------------------------------------------------------

TEST(WakeUp, SignalsPileUpAndOneDrainQuietsThemAll)
{
    // EFD_NONBLOCK makes a read of a zero counter fail at once instead of blocking, and the second
    // drain below depends on that.
    Fd event(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    ASSERT_TRUE(event.valid());
    auto readable = [&] {
        // A timeout of 0 makes poll only report readiness, never wait.
        pollfd watched { event.get(), POLLIN, 0 };
        return ::poll(&watched, 1, 0) == 1;
    };
    EXPECT_FALSE(readable());
    signal_fd(event.get());
    // Two signals add to one counter rather than queueing two events.
    signal_fd(event.get());
    EXPECT_TRUE(readable());
    drain_fd(event.get());
    EXPECT_FALSE(readable());
    // Draining a quiet descriptor neither blocks nor wakes it.
    drain_fd(event.get());
    EXPECT_FALSE(readable());
}

// --- descriptors over a socket ------------------------------------------------

TEST(DescriptorPassing, TheDescriptorArrivesWithTheBytes)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    Fd client(pair[0]), server(pair[1]);
    TempDir dir;
    write_file(dir / "task", "control file");
    Fd opened(::open((dir / "task").c_str(), O_RDONLY | O_CLOEXEC));
    std::string reply = "reply bytes";
    ASSERT_EQ(send_with_descriptor(server.get(), bytes_of(reply), opened.get()), 0);
    std::vector<std::uint8_t> got(reply.size());
    Fd received;
    ASSERT_EQ(receive_with_descriptor(client.get(), got, received), 0);
    EXPECT_EQ(std::string(got.begin(), got.end()), reply);
    ASSERT_TRUE(received.valid());
    // FD_CLOEXEC on the received descriptor keeps it from passing into programs this process runs.
    EXPECT_EQ(::fcntl(received.get(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    // Reading the file's text through the received number shows it refers to the same open file.
    EXPECT_EQ(read_to_end(received.get(), 100).value_or(""), "control file");
}

TEST(DescriptorPassing, ExtraDescriptorsFromAPeerAreClosedAndAShortMessageFails)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    Fd client(pair[0]), peer(pair[1]);
    // Taken after the socket pair exists, so the later count differs only by the descriptors the
    // receive leaves open.
    int before = open_descriptors();
    // A hostile peer attaches three descriptors to one message.
    {
        int extra[3];
        for (int& fd : extra)
            fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        char byte = 'x';
        iovec vector { &byte, 1 };
        // alignas lets the cmsghdr be built in place, and CMSG_SPACE makes room for all three
        // descriptors.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof extra)] {};
        msghdr message {};
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof extra);
        std::memcpy(CMSG_DATA(header), extra, sizeof extra);
        ASSERT_EQ(::sendmsg(peer.get(), &message, 0), 1);
        // The kernel holds its own references to descriptors in flight, so closing the sender's
        // copies leaves only the copies the receiver gets.
        for (int fd : extra)
            ::close(fd);
    }
    std::uint8_t one = 0;
    Fd received;
    ASSERT_EQ(receive_with_descriptor(client.get(), { &one, 1 }, received), 0);
    EXPECT_TRUE(received.valid());
    // The message carried three descriptors, so a count of one more than before means
    // receive_with_descriptor closed the other two.
    EXPECT_EQ(open_descriptors(), before + 1) << "only the first descriptor is kept";
    received.reset();

    // The peer sends half a message and goes away.
    ASSERT_EQ(::write(peer.get(), "ab", 2), 2);
    peer.reset();
    std::uint8_t four[4] {};
    // Four bytes are asked for, but only two arrive before the peer closes, and the receive
    // reports this as ECONNRESET.
    EXPECT_EQ(receive_with_descriptor(client.get(), four, received), ECONNRESET);
    EXPECT_FALSE(received.valid());
    // The peer is gone, so the send is reported as EPIPE; this test does not ignore SIGPIPE
    // itself.
    EXPECT_EQ(send_with_descriptor(client.get(), bytes_of("to nobody"), -1), EPIPE);
}

} // namespace
