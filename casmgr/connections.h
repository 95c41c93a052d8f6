// The clients of the manager: accepted connections, each read and written
// without blocking, so that a slow or hostile client never holds up others.
//
// Descriptors are the manager's scarcest resource: a client holds its socket
// and at most one descriptor each way (the one its request carries, the one
// its reply carries), each user has a share of the connections, and every
// connection has deadlines. What is left of the descriptor limit stays free
// for the line's own file work.
#pragma once

#include "request_server.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/types.h>
#include <vector>

struct ConnectionLimits {
    std::size_t clients = 256;          // connections at once
    std::size_t clients_per_user = 64;  // of those, connections of one uid
    // Limits for a process that may have `descriptors` open at once.
    static ConnectionLimits for_descriptor_limit(std::size_t descriptors);
};

class Connections {
public:
    using Clock = std::chrono::steady_clock;

    // From its first byte, a request must be complete, and a reply sent,
    // within this time; a connection may sit idle between requests for
    // IDLE_LIMIT.
    static constexpr std::chrono::seconds REQUEST_DEADLINE { 5 };
    static constexpr std::chrono::seconds IDLE_LIMIT { 60 };

    // With a group, its members (primary or supplementary) are served too.
    explicit Connections(RequestServer& server, std::optional<gid_t> group = std::nullopt,
                         ConnectionLimits limits = {});
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // Accepts every waiting client on the listening socket; clients of
    // another user (other than root and the group's members) are refused.
    void accept_from(int listening_socket);
    // Adds one pollfd per client to `fds`, remembering the order.
    void add_poll_entries(std::vector<pollfd>& fds);
    // Serves the clients whose entries (from `first` on) are ready.
    void serve(const std::vector<pollfd>& fds, std::size_t first);
    // Sends the replies that workers' results have completed, then goes on
    // with what those clients sent meanwhile.
    void deliver_deferred();
    // Closes the connections past a deadline; returns the milliseconds until
    // the next deadline (-1: none).
    int expire(Clock::time_point now);

private:
    struct Client {
        int fd = -1;
        uid_t uid = 0;
        Bytes input;                  // at most one request
        int descriptor = -1;          // came with the request in `input`
        Bytes output;                 // the reply being sent
        int output_descriptor = -1;   // goes with the reply's first byte
        ClientSession session;
        Clock::time_point deadline;   // of the request or reply under way, or of idling
        bool broken = false;
    };

    void read_from(Client& client);
    bool request_complete(const Client& client) const;
    void answer_request(Client& client);
    void flush(Client& client);
    void send_answer(Client& client, Answer answer);
    void close_client(Client& client);
    bool refuse_for_lack_of_descriptors(int listening_socket);

    RequestServer& m_server;
    std::optional<gid_t> m_group;
    ConnectionLimits m_limits;
    std::map<uid_t, std::size_t> m_per_user;
    std::vector<std::unique_ptr<Client>> m_clients;
    int m_spare = -1;  // given up for a moment to accept and close a client at EMFILE
    Clock::time_point m_last_refusal_log {};
    Clock::time_point m_last_shortage_log {};
};
