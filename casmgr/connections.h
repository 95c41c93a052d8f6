// The clients of the manager: accepted connections, each read and written
// without blocking, so that a slow or hostile client never holds up others.
#pragma once

#include "request_server.h"

#include <deque>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/types.h>
#include <vector>

class Connections {
public:
    // With a group, its members (primary or supplementary) are served too.
    explicit Connections(RequestServer& server, std::optional<gid_t> group = std::nullopt);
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

private:
    struct Client {
        int fd = -1;
        Bytes input;
        std::deque<int> descriptors;  // arrived with the bytes of `input`
        Bytes output;                 // the reply being sent
        int output_descriptor = -1;   // goes with the reply's first byte
        ClientSession session;
        bool broken = false;
    };

    void read_from(Client& client);
    void answer_requests(Client& client);
    void flush(Client& client);
    void send_answer(Client& client, Answer answer);
    void close_client(Client& client);

    RequestServer& m_server;
    std::optional<gid_t> m_group;
    std::vector<std::unique_ptr<Client>> m_clients;
};
