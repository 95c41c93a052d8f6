#include "media_test_calls.h"

#include <thread>

namespace {

// Each test process takes ports of its own: ctest runs cases side by side.
PortRange test_ports()
{
    std::uint16_t base = static_cast<std::uint16_t>(20000 + (::getpid() % 400) * 100);
    return { base, static_cast<std::uint16_t>(base + 99) };
}

} // namespace

void MediaCalls::open_pair(const MediaSettings& caller, const MediaSettings& answerer, const std::string& host)
{
    std::string error;
    m_host = host;
    m_caller = CallMedia::open(host, test_ports(), caller, error);
    ASSERT_TRUE(m_caller) << error;
    m_answerer = CallMedia::open(host, test_ports(), answerer, error);
    ASSERT_TRUE(m_answerer) << error;
}

PeerAddress MediaCalls::address(std::uint16_t port) const
{
    PeerAddress peer;
    std::string error;
    std::string host = m_host.find(':') != std::string::npos && m_host.front() != '[' ? "[" + m_host + "]" : m_host;
    EXPECT_TRUE(parse_peer_address(host + ":" + std::to_string(port), peer, error)) << error;
    return peer;
}

FaxOptions MediaCalls::options(bool calling, const std::filesystem::path& send_file)
{
    FaxOptions fax;
    fax.calling = calling;
    fax.local_ident = calling ? "MEDIA CALL" : "MEDIA ANSWER";
    fax.send_file = send_file;
    if (!calling)
        fax.receive_file = m_pages / "received.tif";
    return fax;
}

CallResult MediaCalls::run_audio_call(int payload_type, const std::filesystem::path& send_file,
                                      const std::function<void()>& during)
{
    CallResult result;
    PeerAddress to_answerer = address(m_answerer->rtp_port());
    PeerAddress to_caller = address(m_caller->rtp_port());
    FaxOptions caller_fax = options(true, send_file);
    FaxOptions answerer_fax = options(false, {});
    std::thread answerer([&] { m_answerer->run_audio(to_caller, payload_type, answerer_fax, result.answerer); });
    std::thread caller([&] { m_caller->run_audio(to_answerer, payload_type, caller_fax, result.caller); });
    if (during)
        during();
    caller.join();
    answerer.join();
    return result;
}

void MediaCalls::expect_pages_equal(const std::string& received, const std::filesystem::path& sent,
                                    std::size_t pages)
{
    std::vector<PagePixels> got = read_tiff_pages(received);
    std::vector<PagePixels> originals = read_tiff_pages(sent);
    ASSERT_EQ(originals.size(), pages);
    ASSERT_EQ(got.size(), pages);
    for (std::size_t i = 0; i < pages; ++i)
        EXPECT_TRUE(got[i] == originals[i]) << "page " << i + 1;
}
