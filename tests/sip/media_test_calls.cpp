/*
 * Helpers behind the MediaCalls fixture. open_pair opens the caller's and answerer's CallMedia,
 * each on a short-lived thread that can first enter a network namespace. run_audio_call runs both
 * ends' run_audio on threads of their own while the test thread runs an optional `during` step.
 * run_switching_call uses that step to move both ends to T.38 once the caller hears fax tones.
 * expect_pages_equal then compares the received TIFF with the sent one, page by page.
 */
#include "media_test_calls.h"

#include <chrono>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

PortRange test_ports()
{
    // The range is taken from the process id, so runs whose pids differ modulo 400 use ports that
    // do not overlap. For example, pid 12345 gives 345 × 100 + 20000, which is ports 54500–54599.
    // The highest base, 59900, still fits in 16 bits.
    std::uint16_t base = static_cast<std::uint16_t>(20000 + (::getpid() % 400) * 100);
    return { base, static_cast<std::uint16_t>(base + 99) };
}

bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        if (condition())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    // One last check after the deadline, so a condition that became true during the final 20 ms
    // sleep still counts.
    return condition();
}

void MediaCalls::open_pair(const MediaSettings& caller, const MediaSettings& answerer)
{
    open_pair(End { caller, "127.0.0.1", {} }, End { answerer, "127.0.0.1", {} });
}

void MediaCalls::open_pair(const End& caller, const End& answerer)
{
    auto open = [](const End& end, std::unique_ptr<CallMedia>& media) {
        std::string error;
        // The sockets stay in the namespace they were made in, whichever
        // thread uses them later.
        std::thread([&] {
            if (end.enter)
                end.enter();
            media = CallMedia::open(end.host, test_ports(), end.settings, error);
        }).join();
        ASSERT_TRUE(media) << error;
    };
    m_caller_host = caller.host;
    m_answerer_host = answerer.host;
    open(caller, m_caller);
    open(answerer, m_answerer);
}

PeerAddress MediaCalls::address(const std::string& host, std::uint16_t port)
{
    PeerAddress peer;
    std::string error;
    // An IPv6 literal contains ':', so it is bracketed before the port is appended: "2001:db8::1"
    // becomes "[2001:db8::1]:5004". IPv4 addresses and hosts already in brackets pass unchanged.
    std::string bracketed = host.find(':') != std::string::npos && host.front() != '[' ? "[" + host + "]" : host;
    EXPECT_TRUE(parse_peer_address(bracketed + ":" + std::to_string(port), peer, error)) << error;
    return peer;
}

FaxOptions MediaCalls::options(bool calling, const std::filesystem::path& send_file)
{
    FaxOptions fax;
    fax.calling = calling;
    fax.local_ident = calling ? "MEDIA CALL" : "MEDIA ANSWER";
    fax.send_file = send_file;
    // Only the answering end gets a file to receive into, inside the fixture's temporary
    // directory.
    if (!calling)
        fax.receive_file = m_pages / "received.tif";
    return fax;
}

CallResult MediaCalls::run_audio_call(int payload_type, const std::filesystem::path& send_file,
                                      const std::function<void()>& during)
{
    CallResult result;
    PeerAddress to_answerer = answerer_address(m_answerer->rtp_port());
    PeerAddress to_caller = caller_address(m_caller->rtp_port());
    FaxOptions caller_fax = options(true, send_file);
    FaxOptions answerer_fax = options(false, {});
    // Each thread writes only its own half of result, which is returned only after both threads
    // are joined.
    std::thread answerer([&] { m_answerer->run_audio(to_caller, payload_type, answerer_fax, result.answerer); });
    std::thread caller([&] { m_caller->run_audio(to_answerer, payload_type, caller_fax, result.caller); });
    if (during)
        during();
    caller.join();
    answerer.join();
    return result;
}

CallResult MediaCalls::run_switching_call(int payload_type, const std::filesystem::path& send_file,
                                          const T38Parameters& parameters)
{
    return run_audio_call(payload_type, send_file, [&] {
        ASSERT_TRUE(wait_for([&] { return m_caller->fax_tones_heard(); }, 15s)) << "the caller heard no fax tones";
        // The answerer moves to T.38 100 ms before the caller.
        m_answerer->switch_to_t38(caller_address(m_caller->udptl_port()), parameters);
        std::this_thread::sleep_for(100ms);
        m_caller->switch_to_t38(answerer_address(m_answerer->udptl_port()), parameters);
    });
}

void MediaCalls::expect_pages_equal(const std::string& received, const std::filesystem::path& sent,
                                    std::size_t pages)
{
    std::vector<PagePixels> got = read_tiff_pages(received);
    std::vector<PagePixels> originals = read_tiff_pages(sent);
    // The counts are checked before the loop, so got[i] and originals[i] are in range for every
    // page compared.
    ASSERT_EQ(originals.size(), pages);
    ASSERT_EQ(got.size(), pages);
    for (std::size_t i = 0; i < pages; ++i)
        EXPECT_TRUE(got[i] == originals[i]) << "page " << i + 1;
}
