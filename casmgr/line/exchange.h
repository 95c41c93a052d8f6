// The local exchange: a board's phone number is a listening Unix socket
// $CASMGR_RUNDIR/line-NUMBER.sock; dialling a number connects to it.
#pragma once

#include <string>
#include <string_view>

// The digits of a dialled or registered number ("555-1212" and "5551212"
// are the same line); pauses, spaces and punctuation are dropped.
std::string normalise_number(std::string_view number);

// Where a number's socket lives.
std::string line_socket_path(const std::string& digits);

// Holds a board's number on the exchange for its lifetime.
class ExchangeRegistration {
public:
    ExchangeRegistration() = default;
    ~ExchangeRegistration();
    ExchangeRegistration(const ExchangeRegistration&) = delete;
    ExchangeRegistration& operator=(const ExchangeRegistration&) = delete;

    // Registers the number: a socket left by a board that is gone is
    // replaced; a number another live board holds is refused. False with
    // `error` set on failure.
    bool register_number(std::string_view number, std::string& error);
    void release();
    // The non-blocking listening socket, or -1.
    int listen_fd() const { return m_fd; }
    const std::string& digits() const { return m_digits; }

private:
    int m_fd = -1;
    std::string m_digits;
    std::string m_path;
    unsigned long m_inode = 0;
};

enum class ExchangeDial { connected, unknown_number, no_service };

// Connects to the board that holds the number; on success `fd` is the
// connected socket.
ExchangeDial dial_number(const std::string& digits, int& fd);
