// The reception command: a program of the site's choosing that the manager
// runs once for every reception that has ended (a fax or a file transfer,
// complete or failed), after the reception is stored in the receive queue.
//
// The program runs directly (no shell), as the manager's user, in a session
// of its own with no terminal, standard input from /dev/null, its standard
// output and error into the manager's log. It gets
//
//   argv[1] the stored file (a file transfer's first file; "" when nothing
//           was stored), argv[2] the event handle (4 hex digits, 0000 when
//           nothing was stored), argv[3] the status (CAS code, 4 hex digits,
//           0000 for a complete reception), argv[4] the page count,
//           argv[5] the remote station ID, argv[6] the calling number,
//           argv[7...] the further files of a file transfer
//
// and the same in KESTRO_FILE, KESTRO_HANDLE, KESTRO_STATUS, KESTRO_PAGES,
// KESTRO_STATION_ID and KESTRO_CALLER, with KESTRO_KIND ("fax" or "files")
// and KESTRO_BOARD. Nothing here ever waits for the program: the event loop
// calls service() to read its output, reap it and kill it at its time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct ReceptionReport {
    std::vector<std::string> paths;  // stored files; empty when nothing was stored
    std::uint16_t handle = 0;        // of the receive event; 0 when nothing was stored
    std::uint16_t status = 0;        // CAS code; 0: complete
    int pages = 0;
    std::string station_id;          // as the remote station gave it
    std::string calling_number;
    bool file_transfer = false;
};

class ReceptionCommand {
public:
    ReceptionCommand() = default;
    ReceptionCommand(const ReceptionCommand&) = delete;
    ReceptionCommand& operator=(const ReceptionCommand&) = delete;
    // Programs still running when the manager stops are ended (SIGTERM).
    ~ReceptionCommand();

    // program: absolute path, empty for none.
    void configure(std::string program, int time_limit_seconds, int board);
    bool enabled() const { return !m_program.empty(); }

    // Starts the program for a reception, or queues it while the most
    // programs allowed at once are running.
    void reception_ended(const ReceptionReport& report);

    // Logs what running programs wrote, reaps those that ended, kills those
    // past the time limit and starts queued ones. Never blocks.
    void service();
    // When service() wants to run next: -1 while nothing runs.
    int milliseconds_until_service() const;
    std::size_t running() const { return m_running.size(); }

private:
    struct Child {
        pid_t pid = -1;
        int output = -1;  // read end of the program's standard output and error
        std::uint16_t handle = 0;
        std::chrono::steady_clock::time_point deadline;
        bool killed = false;
        std::string partial_line;
        int lines_logged = 0;
    };

    void launch(const ReceptionReport& report);
    void read_output(Child& child, bool ended);
    void log_output_line(Child& child, const std::string& line);

    std::string m_program;
    int m_time_limit_seconds = 300;
    int m_board = 1;
    std::vector<Child> m_running;
    std::deque<ReceptionReport> m_waiting;
};
