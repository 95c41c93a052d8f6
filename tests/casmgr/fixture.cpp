/*
 * Sets up the end-to-end test fixtures. RawClient opens its own Unix stream socket to a board's
 * manager and frames requests and replies by hand. call sends the encoded header and the payload
 * in one send, then reads a fixed-size reply header followed by as many payload bytes as that
 * header announces. ManagerTest starts a manager on board 1 before each test and stops it
 * afterwards. Around each start and stop it switches the request layer off board 0xCB and back, so
 * the next request opens a new connection.
 */
#include "fixture.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

RawClient::RawClient(std::uint8_t multiplex)
{
    std::string path = cas::socket_path(multiplex);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // address is zero-initialised and at most sizeof sun_path - 1 bytes are copied, so sun_path
    // always ends in a zero byte.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // With the 10-second receive timeout, a reply that never comes makes the receive fail and call
    // return nothing, so the test does not hang.
    timeval timeout { 10, 0 };
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // A failed connect leaves m_fd at -1, so connected() reports false and the destructor does not
    // close anything.
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RawClient::~RawClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawClient::send_bytes(const std::vector<std::uint8_t>& bytes)
{
    return send_with_descriptor(m_fd, bytes, -1) == 0;
}

std::optional<cas::Reply> RawClient::call(const cas::Request& request)
{
    auto header = cas::encode_request_header(request);
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), request.payload.begin(), request.payload.end());
    if (!send_bytes(bytes))
        return std::nullopt;
    return receive_reply();
}

std::optional<cas::Reply> RawClient::receive_reply()
{
    std::array<std::uint8_t, cas::REPLY_HEADER_SIZE> header {};
    Fd fd;
    // Any descriptor sent along with the reply header lands in a local and is not kept; callers
    // see only has_descriptor in the decoded reply.
    if (receive_with_descriptor(m_fd, header, fd) != 0)
        return std::nullopt;
    std::size_t length = 0;
    // The decoder reports the payload length through its out parameter; a header it rejects ends
    // the call with nothing.
    auto reply = cas::decode_reply_header(header, length);
    if (!reply)
        return std::nullopt;
    reply->payload.resize(length);
    Fd extra;
    // The second receive runs only when the header announced a payload, so a zero-length reply is
    // complete after the header.
    if (length > 0 && receive_with_descriptor(m_fd, reply->payload, extra) != 0)
        return std::nullopt;
    return reply;
}

bool RawClient::closed_by_peer()
{
    pollfd entry { m_fd, POLLIN, 0 };
    // Waits up to 10 seconds for the socket to become readable; a timeout or a poll error counts
    // as still open.
    if (::poll(&entry, 1, 10000) <= 0)
        return false;
    char byte;
    // A readable socket whose non-blocking recv returns 0 is at end of stream; a byte of data or
    // an error means the manager has not closed it.
    return ::recv(m_fd, &byte, 1, MSG_DONTWAIT) == 0;
}

void ManagerTest::SetUp()
{
    select_board(0xCB);
    m_manager = std::make_unique<CasManager>(1, cas(), std::vector<std::string> { "-H" });
    // The manager's log is attached to a failed start, and the test stops there.
    ASSERT_TRUE(m_manager->start()) << m_manager->log();
}

void ManagerTest::TearDown()
{
    if (m_manager && m_manager->running()) {
        EXPECT_EQ(m_manager->stop(), 0) << m_manager->log();
    }
    // The request layer keeps its connection; drop it with the manager.
    select_board(0);
    select_board(0xCB);
}

void ManagerTest::restart()
{
    if (m_manager->running()) {
        ASSERT_EQ(m_manager->stop(), 0) << m_manager->log();
    }
    select_board(0);
    select_board(0xCB);
    ASSERT_TRUE(m_manager->start()) << m_manager->log();
}

CasResult ManagerTest::submit(const std::string& bytes, const std::string& name)
{
    // The control file is written to the scratch directory, not the CAS directory, and is removed
    // after the submit; a stored copy the manager made stays in its queue.
    std::filesystem::path path = m_cas / name;
    write_file(path, bytes);
    CasResult result = cas_submit_task(path.string());
    std::filesystem::remove(path);
    return result;
}
