// Hostile peers on the network against real managers: this test plays the far
// end over raw sockets on loopback (the T.38 port's TCP signalling, spoofed
// UDPTL datagrams) the way an attacker would, and checks that the manager
// keeps its deadlines, limits and store, and that what the far end says
// reaches the log and the tools' output only as printable text.
#include "line_link.h"
#include "peer_address.h"
#include "ports.h"
#include "seed.h"
#include "t38_managers.h"
#include "udptl.h"
#include "prerequisites.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>

namespace t38_test {
namespace {

using Clock = std::chrono::steady_clock;

long long ms_since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The far end of a call, over a plain TCP socket to the board's T.38 port.
class RawPeer {
public:
    explicit RawPeer(std::uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_connected; }

    static std::string frame(FrameType type, const std::string& payload = {})
    {
        std::string bytes = { static_cast<char>(type), 0, static_cast<char>(payload.size() & 0xFF),
                              static_cast<char>(payload.size() >> 8) };
        return bytes + payload;
    }
    static std::string info(InfoKind kind, const std::string& text)
    {
        return frame(FrameType::info, std::string(1, static_cast<char>(kind)) + text);
    }
    static std::string file_part(FilePart part, const std::string& bytes = {})
    {
        return frame(FrameType::file, std::string(1, static_cast<char>(part)) + bytes);
    }

    bool send(const std::string& bytes)
    {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // The next frame's type within `timeout_ms`; nullopt when the board
    // closed the connection or said nothing in time.
    std::optional<FrameType> next(int timeout_ms, std::string* payload = nullptr)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            if (m_buffer.size() >= 4) {
                std::size_t length = static_cast<std::uint8_t>(m_buffer[2]) | static_cast<std::uint8_t>(m_buffer[3]) << 8;
                if (m_buffer.size() >= 4 + length) {
                    auto type = static_cast<FrameType>(m_buffer[0]);
                    if (payload)
                        *payload = m_buffer.substr(4, length);
                    m_buffer.erase(0, 4 + length);
                    return type;
                }
            }
            if (wait_closed_or_data(deadline) != 1)
                return std::nullopt;
        }
    }

    // True when the board closes the connection within `timeout_ms` (what it
    // sends until then is read and dropped).
    bool closed_within(int timeout_ms)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            int state = wait_closed_or_data(deadline);
            if (state == 0)
                return true;
            if (state < 0)
                return false;
            m_buffer.clear();
        }
    }

    // Rings until the board answers; false when it does not.
    bool ring_until_answered()
    {
        for (int ring = 0; ring < 10; ++ring) {
            if (!send(frame(FrameType::ring)))
                return false;
            if (std::optional<FrameType> got = next(300); got && *got == FrameType::answer)
                return true;
        }
        return false;
    }

private:
    // 1: data came, 0: the board closed, -1: the deadline passed.
    int wait_closed_or_data(Clock::time_point deadline)
    {
        for (;;) {
            int left = static_cast<int>(std::max<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count(), 0));
            pollfd in { m_fd, POLLIN, 0 };
            if (::poll(&in, 1, left) <= 0)
                return -1;
            char chunk[65536];
            ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                return 0;
            if (n > 0) {
                m_buffer.append(chunk, static_cast<std::size_t>(n));
                return 1;
            }
        }
    }

    int m_fd = -1;
    bool m_connected = false;
    std::string m_buffer;
};

class PeersTest : public T38Managers {
protected:
    // A board on the T.38 port that takes calls from 127.0.0.1 (the route
    // of `route_extra` names it; "files" lets it send files).
    CasManager* target(const std::string& route_extra = "")
    {
        m_port = test_port();
        m_far_port = test_port();
        return board(1, m_port, "9 t38 127.0.0.1:" + std::to_string(m_far_port) + " " + route_extra + "\n");
    }

    // Calls the board, is answered and tells `infos`; the call kind last.
    std::unique_ptr<RawPeer> answered_call(const std::string& number, const std::string& infos)
    {
        auto peer = std::make_unique<RawPeer>(m_port);
        EXPECT_TRUE(peer->connected());
        EXPECT_TRUE(peer->send(RawPeer::frame(FrameType::setup, number)));
        EXPECT_EQ(peer->next(5000), FrameType::ringing);
        EXPECT_TRUE(peer->ring_until_answered());
        EXPECT_TRUE(peer->send(infos));
        return peer;
    }

    // Sends files and says it is done; the board's answer (files_done when it
    // stored them all).
    std::optional<FrameType> transfer(RawPeer& peer, const std::vector<std::pair<std::string, std::string>>& files)
    {
        for (const auto& [name, bytes] : files) {
            if (!peer.send(RawPeer::file_part(FilePart::begin, name) + RawPeer::file_part(FilePart::data, bytes)
                           + RawPeer::file_part(FilePart::end)))
                return std::nullopt;
        }
        peer.send(RawPeer::frame(FrameType::files_done));
        return peer.next(10000);
    }

    std::vector<std::string> received_names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir / "board1" / "RECEIVED"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Stops the board's manager; the time it took, with its exit code.
    long long timed_stop(CasManager* manager, int& code)
    {
        auto start = Clock::now();
        code = manager->stop();
        return ms_since(start);
    }

    std::uint16_t m_port = 0;
    std::uint16_t m_far_port = 0;  // where board 1 routes calls
};

// A caller that sends its setup and then nothing, or trickles its setup a
// byte at a time, holds the board only for the phase's deadline; a stop of
// the manager ends any such call at once.
TEST_F(PeersTest, StalledAndTricklingCallersAreCutAtTheirDeadlinesAndStopIsPrompt)
{
    CasManager* manager = target();
    ASSERT_TRUE(manager);

    auto start = Clock::now();
    {
        RawPeer silent(m_port);
        ASSERT_TRUE(silent.send(RawPeer::frame(FrameType::setup, "5551212")));
        ASSERT_EQ(silent.next(5000), FrameType::ringing);
        start = Clock::now();
        EXPECT_TRUE(silent.closed_within(15000)) << "a caller that never rings holds the line";
        EXPECT_LT(ms_since(start), 12000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the line is free again

    // The setup frame a byte every 300 ms: its whole frame has 5 s.
    std::atomic<bool> stop_trickle { false };
    auto trickle = [&stop_trickle](RawPeer& peer) {
        std::string setup = RawPeer::frame(FrameType::setup, std::string(200, '5'));
        for (char byte : setup) {
            if (stop_trickle || !peer.send(std::string(1, byte)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    };
    RawPeer slow(m_port);
    std::thread slow_thread(trickle, std::ref(slow));
    start = Clock::now();
    EXPECT_TRUE(slow.closed_within(15000)) << "a trickled setup holds the line";
    EXPECT_LT(ms_since(start), 7000);
    stop_trickle = true;
    slow_thread.join();

    stop_trickle = false;
    RawPeer slower(m_port);
    std::thread slower_thread(trickle, std::ref(slower));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    int code = -1;
    long long took = timed_stop(manager, code);
    stop_trickle = true;
    slower_thread.join();
    EXPECT_EQ(code, 0) << "killed: it did not stop on SIGTERM";
    EXPECT_LT(took, 1500) << "stopping took " << took << " ms";
}

// File transfers from a network peer: off unless the dial plan allows them;
// then within limits, and never under the names of received faxes, so a
// fax that comes after them is stored.
TEST_F(PeersTest, FileTransfersFromTheNetworkAreOffByDefaultAndCannotTakeFaxNames)
{
    CasManager* manager = target();
    ASSERT_TRUE(manager);
    std::unique_ptr<RawPeer> refused = answered_call("5551212", RawPeer::info(InfoKind::call_kind, "files"));
    EXPECT_NE(transfer(*refused, { { "report.txt", "hello" } }), FrameType::files_done);
    refused.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(received_names().empty()) << "a file was stored from a peer that may not send files";
    manager->stop();
    m_boards.clear();

    manager = target("files");
    ASSERT_TRUE(manager);
    std::tm today {};
    std::time_t now = std::time(nullptr);
    ::localtime_r(&now, &today);
    // More files than a call may carry: the call fails, nothing is kept.
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 100; ++i)
        many.push_back({ date_stamped_name("", today, i, "DCX"), "x" });
    std::unique_ptr<RawPeer> flood = answered_call("5551212", RawPeer::info(InfoKind::call_kind, "files"));
    EXPECT_NE(transfer(*flood, many), FrameType::files_done) << "100 files in one call were confirmed";
    flood.reset();
    // A few, named like today's faxes: stored, but under other names.
    std::unique_ptr<RawPeer> planter = answered_call("5551212", RawPeer::info(InfoKind::call_kind, "files"));
    std::vector<std::pair<std::string, std::string>> planted(many.begin(), many.begin() + 4);
    EXPECT_EQ(transfer(*planter, planted), FrameType::files_done);
    planter.reset();
    std::vector<QueuedEvent> events = wait_for_events(1, RECEIVED, 1, 10);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].records.size(), 4u);
    for (const FileTransferRecord& record : events[0].records)
        for (const auto& [fax_name, bytes] : planted)
            EXPECT_FALSE(record.file_path.ends_with("/" + fax_name)) << record.file_path << " took a fax's name";

    // A genuine fax from another manager lands under today's first fax name.
    ASSERT_TRUE(board(2, m_far_port, "9 t38 127.0.0.1:" + std::to_string(m_port) + "\n"));
    ASSERT_GE(send_pages(2, "9001", 1), 0);
    events = wait_for_events(1, RECEIVED, 2, 60);
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(events[1].records.size(), 1u);
    EXPECT_TRUE(events[1].records[0].file_path.ends_with("/" + planted[0].first)) << events[1].records[0].file_path;
}

// Numbers, names and file names from the far end reach the log and the
// tools' output as printable text only: no forged log line, no escape
// sequence for the user's terminal.
TEST_F(PeersTest, FarEndTextIsCleanedBeforeTheLogAndTheTerminal)
{
    CasManager* manager = target("files");
    ASSERT_TRUE(manager);
    const std::string forged = "2001-01-01 00:00:00 casmgr: event 0001: fax sent";
    std::unique_ptr<RawPeer> peer = answered_call(
        "555\n" + forged,
        RawPeer::info(InfoKind::sender_name, "\x1b]0;owned\x07\x1b[2J\xc2\x9b" "31mX\x9b" "0m")
            + RawPeer::info(InfoKind::call_kind, "files"));
    EXPECT_EQ(transfer(*peer, { { "\x1b[2Jreport\x9b.txt", "hello" } }), FrameType::files_done);
    peer.reset();
    ASSERT_EQ(wait_for_events(1, RECEIVED, 1, 10).size(), 1u);

    auto control_bytes = [](const std::string& text) {
        std::string found;
        for (std::size_t i = 0; i < text.size(); ++i) {
            auto byte = static_cast<std::uint8_t>(text[i]);
            bool c1_utf8 = byte == 0xC2 && i + 1 < text.size() && static_cast<std::uint8_t>(text[i + 1]) >= 0x80
                && static_cast<std::uint8_t>(text[i + 1]) < 0xA0;
            if ((byte < 0x20 && byte != '\n') || byte == 0x7F || (byte >= 0x80 && byte < 0xA0) || c1_utf8)
                found += "\\x" + std::to_string(byte) + " ";
        }
        return found;
    };
    std::string log = manager->log();
    EXPECT_EQ(log.find("\n" + forged), std::string::npos) << log;
    EXPECT_EQ(control_bytes(log), "") << log;
    for (const std::vector<std::string>& args : { std::vector<std::string> { "-b", "1", "-v" } }) {
        RunResult listing = run("ksrecv", args);
        EXPECT_NE(listing.out.find("report"), std::string::npos) << listing.out << listing.err;
        EXPECT_EQ(control_bytes(listing.out), "") << listing.out;
    }
}

// A far end names its files to hide them, to read as options or to look like
// the store's temporary files: each is stored under a safe name, and ksrecv
// -w never replaces a hidden file of the user's with a received one.
TEST_F(PeersTest, FarEndFileNamesCannotHideReadAsOptionsOrReplaceDotFiles)
{
    CasManager* manager = target("files");
    ASSERT_TRUE(manager);
    std::unique_ptr<RawPeer> peer = answered_call("5551212", RawPeer::info(InfoKind::call_kind, "files"));
    EXPECT_EQ(transfer(*peer, { { ".bashrc", "rm -rf ~" }, { "-rf", "x" }, { ".tmp-1-2-x.txt", "y" },
                                { "../../.profile", "z" } }),
              FrameType::files_done);
    peer.reset();
    ASSERT_EQ(wait_for_events(1, RECEIVED, 1, 10).size(), 1u);
    std::vector<std::string> names = received_names();
    EXPECT_EQ(names, (std::vector<std::string> { "_bashrc", "_profile", "_rf", "_tmp-1-2-x.txt" }));
    manager->stop();

    // A receive event of an older store that holds a dot file name.
    fs::path cas = m_dir / "board1";
    SeedEvent event;
    event.queue = 1;
    event.handle = 0x0100;
    event.header.event_type = EVENT_RECEIVE;
    event.header.transfer_type = TRANSFER_FILE;
    fs::path data = seed_received_file(cas, ".bashrc", "rm -rf ~\n");
    event.records = { [&] {
        FileTransferRecord record;
        record.file_type = FILE_TYPE_OTHER;
        record.file_status = FILE_NEW;
        record.file_size = 9;
        record.file_path = data.string();
        return record;
    }() };
    seed_event(cas, event);
    ASSERT_TRUE(manager->start()) << manager->log();
    fs::path home = m_dir / "home";
    fs::create_directories(home);
    write_file(home / ".bashrc", "# the user's own\n");
    RunResult moved = run("ksrecv", { "-b", "1", "-m", "-f", "-w", "-d", home.string() });
    EXPECT_EQ(read_file(home / ".bashrc"), "# the user's own\n") << moved.out << moved.err;
}

// A name too long for a record's path (the CAS directory of the test is
// over 30 characters) is cut to fit, keeping its extension; two names that
// differ only past the cut stay two files, each record naming its own.
TEST_F(PeersTest, FarEndNamesTooLongForARecordAreCutToFit)
{
    CasManager* manager = target("files");
    ASSERT_TRUE(manager);
    std::unique_ptr<RawPeer> peer = answered_call("5551212", RawPeer::info(InfoKind::call_kind, "files"));
    std::string long_name(60, 'n');
    EXPECT_EQ(transfer(*peer, { { long_name + "1.txt", "first" }, { long_name + "2.txt", "second" } }),
              FrameType::files_done);
    peer.reset();
    std::vector<QueuedEvent> received = wait_for_events(1, RECEIVED, 1, 10);
    ASSERT_EQ(received.size(), 1u);
    std::vector<std::string> contents;
    for (const FileTransferRecord& record : received[0].records) {
        EXPECT_LT(record.file_path.size(), RECORD_PATH_WIDTH);
        EXPECT_TRUE(record.file_path.ends_with(".txt")) << record.file_path;
        contents.push_back(read_file(record.file_path));
    }
    EXPECT_EQ(contents, (std::vector<std::string> { "first", "second" }));
    manager->stop();
}

// One datagram spoofed from the peer's address and port, numbered far
// ahead of the call's packets, no longer ends a T.38 call.
TEST_F(PeersTest, OneSpoofedDatagramDoesNotEndAT38Call)
{
    REQUIRE_PREREQUISITE(::geteuid() == 0, "spoofing a datagram's source needs raw sockets (root)");
    int sniffer = ::socket(AF_INET, SOCK_RAW, IPPROTO_UDP);
    int spoofer = ::socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
    REQUIRE_PREREQUISITE(sniffer >= 0 && spoofer >= 0, "no raw sockets here");
    Fd sniff(sniffer), spoof(spoofer);

    std::uint16_t port_a = test_port(), port_b = test_port();
    ASSERT_TRUE(board(1, port_a, "9 t38 127.0.0.1:" + std::to_string(port_b) + "\n"));
    ASSERT_TRUE(board(2, port_b, "9 t38 127.0.0.1:" + std::to_string(port_a) + "\n"));
    constexpr int PAGES = 5;
    ASSERT_GE(send_pages(1, "9002", PAGES), 0);

    // Watch the call's datagrams from the called board (port B) to the
    // caller's own port; forge one from B's address and port, numbered
    // 20000 ahead of what B has sent.
    bool forged = false;
    auto until = Clock::now() + std::chrono::seconds(30);
    while (!forged && Clock::now() < until) {
        pollfd in { sniff.get(), POLLIN, 0 };
        if (::poll(&in, 1, 200) <= 0)
            continue;
        std::uint8_t packet[2048];
        ssize_t n = ::recv(sniff.get(), packet, sizeof packet, 0);
        if (n < static_cast<ssize_t>(sizeof(iphdr) + sizeof(udphdr) + 4))
            continue;
        const auto* ip = reinterpret_cast<const iphdr*>(packet);
        const auto* udp = reinterpret_cast<const udphdr*>(packet + ip->ihl * 4);
        if (ntohs(udp->source) != port_b || ntohs(udp->dest) == port_a)
            continue;
        const std::uint8_t* udptl = reinterpret_cast<const std::uint8_t*>(udp) + sizeof(udphdr);
        std::size_t udptl_size = ntohs(udp->len) - sizeof(udphdr);
        std::optional<UdptlPacket> genuine = decode_udptl(std::span(udptl, udptl_size));
        if (!genuine)
            continue;
        UdptlPacket lie;
        lie.seq = static_cast<std::uint16_t>(genuine->seq + 20000);
        lie.primary = genuine->primary;
        std::vector<std::uint8_t> payload = *encode_udptl(lie);
        std::vector<std::uint8_t> datagram(sizeof(iphdr) + sizeof(udphdr) + payload.size());
        auto* out_ip = reinterpret_cast<iphdr*>(datagram.data());
        auto* out_udp = reinterpret_cast<udphdr*>(datagram.data() + sizeof(iphdr));
        out_ip->version = 4;
        out_ip->ihl = 5;
        out_ip->ttl = 64;
        out_ip->protocol = IPPROTO_UDP;
        out_ip->saddr = ip->saddr;
        out_ip->daddr = ip->daddr;
        out_ip->tot_len = htons(static_cast<std::uint16_t>(datagram.size()));
        out_udp->source = udp->source;
        out_udp->dest = udp->dest;
        out_udp->len = htons(static_cast<std::uint16_t>(sizeof(udphdr) + payload.size()));
        out_udp->check = 0;
        std::copy(payload.begin(), payload.end(), datagram.begin() + sizeof(iphdr) + sizeof(udphdr));
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = ip->daddr;
        forged = ::sendto(spoof.get(), datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to)
            == static_cast<ssize_t>(datagram.size());
    }
    ASSERT_TRUE(forged) << "no datagram of the call seen";
    std::vector<QueuedEvent> log = wait_for_events(1, LOG, 1, 90);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].header.event_status, 0) << m_boards[0]->log() << m_boards[1]->log();
    std::vector<QueuedEvent> received = wait_for_events(2, RECEIVED, 1, 10);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].header.page_count, PAGES);
}

} // namespace
} // namespace t38_test
