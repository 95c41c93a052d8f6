// The listening socket of one board under the run directory, and the claim
// that makes this process the board's only manager.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

class BoardSocket {
public:
    BoardSocket() = default;
    ~BoardSocket();
    BoardSocket(const BoardSocket&) = delete;
    BoardSocket& operator=(const BoardSocket&) = delete;

    // Claims the board's socket: the run directory (mode 0700, ours), a lock
    // held for the life of the process, then a fresh socket (mode 0600).
    // Shared with a group, the directory is 0750 and the socket 0660, both
    // of that group. A board that another manager serves is refused with a
    // message.
    bool open(std::uint8_t multiplex, std::string& error, std::optional<gid_t> group = std::nullopt);
    int fd() const { return m_socket; }
    const std::string& path() const { return m_path; }
    // Removes the socket file (at shutdown).
    void remove();

private:
    int m_socket = -1;
    int m_lock = -1;
    std::string m_path;
};
