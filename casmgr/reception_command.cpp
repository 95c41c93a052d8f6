/*
 * Runs a configured program after each reception. The report's paths, handle, status, pages,
 * station and caller are passed both as arguments and as KESTRO_ environment variables.
 * reception_ended starts the program at once when fewer than MAX_RUNNING programs run, and
 * otherwise queues the report. service must be called regularly: it logs each program's output
 * from a non-blocking pipe, reaps programs that ended, kills those past their time limit and
 * starts queued reports. milliseconds_until_service tells the caller how soon that next call is
 * needed.
 */
#include "reception_command.h"

#include "log.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The manager's own environment, copied into each program's minus the KESTRO_ entries.
extern char** environ;

namespace {

// At most this many programs run at once; further receptions wait their
// turn, and past the queue's limit a reception gets no program run.
constexpr std::size_t MAX_RUNNING = 4;
constexpr std::size_t MAX_WAITING = 256;
// What of a program's output reaches the log.
constexpr int MAX_LOGGED_LINES = 40;
// Longer lines are cut to this many bytes, both while buffered and when logged.
constexpr std::size_t MAX_LINE_BYTES = 400;
// While a program runs the loop looks at it this often.
constexpr int SERVICE_MS = 50;

std::string hex4(std::uint16_t value)
{
    // Four uppercase hex digits; 42 becomes 002A.
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// Text from the line made safe to hand on: no control characters.
std::string clean(const std::string& text)
{
    return printable(text);
}

std::string describe_end(int status)
{
    // An exit(3) gives "exited with status 3"; a program killed by SIGKILL gives "ended by signal
    // 9".
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("ended by signal ") + std::to_string(WTERMSIG(status));
    return "ended";
}

} // namespace

ReceptionCommand::~ReceptionCommand()
{
    // The negative pid signals the program's whole process group, created by POSIX_SPAWN_SETSID;
    // the programs are not waited for here.
    for (Child& child : m_running) {
        ::kill(-child.pid, SIGTERM);
        log_line("event %04X: reception command still running at stop, ended", child.handle);
        if (child.output >= 0)
            ::close(child.output);
    }
}

void ReceptionCommand::configure(std::string program, int time_limit_seconds, int board)
{
    m_program = std::move(program);
    m_time_limit_seconds = time_limit_seconds;
    m_board = board;
}

void ReceptionCommand::reception_ended(const ReceptionReport& report)
{
    if (!enabled())
        return;
    // Past MAX_WAITING queued reports, the reception is logged and dropped.
    if (m_running.size() < MAX_RUNNING) {
        launch(report);
    } else if (m_waiting.size() < MAX_WAITING) {
        m_waiting.push_back(report);
    } else {
        log_line("event %04X: reception command not run: %zu receptions already wait for it", report.handle,
                 m_waiting.size());
    }
}

void ReceptionCommand::launch(const ReceptionReport& report)
{
    // The first path is a fixed argument and KESTRO_FILE, and the remaining paths follow the six
    // fixed arguments. A reception with no paths passes an empty string.
    std::string first = report.paths.empty() ? "" : report.paths.front();
    std::string station = clean(report.station_id);
    std::string caller = clean(report.calling_number);
    std::vector<std::string> arguments { m_program, first, hex4(report.handle), hex4(report.status),
                                         std::to_string(report.pages), station, caller };
    for (std::size_t i = 1; i < report.paths.size(); ++i)
        arguments.push_back(report.paths[i]);

    std::vector<std::string> environment;
    // Inherited KESTRO_ variables are dropped, so the program sees only the values for this
    // reception.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "KESTRO_", 7) != 0)
            environment.push_back(*entry);
    environment.push_back("KESTRO_FILE=" + first);
    environment.push_back("KESTRO_HANDLE=" + hex4(report.handle));
    environment.push_back("KESTRO_STATUS=" + hex4(report.status));
    environment.push_back("KESTRO_PAGES=" + std::to_string(report.pages));
    environment.push_back("KESTRO_STATION_ID=" + station);
    environment.push_back("KESTRO_CALLER=" + caller);
    environment.push_back(std::string("KESTRO_KIND=") + (report.file_transfer ? "files" : "fax"));
    environment.push_back("KESTRO_BOARD=" + std::to_string(m_board));

    // The pointers point into the strings of arguments and environment, which must stay alive and
    // unchanged until posix_spawn returns.
    auto pointers = [](std::vector<std::string>& words) {
        std::vector<char*> list;
        for (std::string& word : words)
            list.push_back(word.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);

    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        log_line("event %04X: reception command not started: %s", report.handle, std::strerror(errno));
        return;
    }
    // The program gets a session of its own (no terminal, a process group
    // to kill at the time limit), the default signal handling and mask
    // rather than the manager's, and none of the manager's descriptors.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The dup2 copies on standard output and error carry no close-on-exec flag, so the program
    // keeps them while the pipe's own descriptors close.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    // A glibc extension: every descriptor above standard error is closed in the program.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : { SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGALRM })
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn does not search PATH, so m_program must be a path to the program.
    int spawned = ::posix_spawn(&pid, m_program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        log_line("event %04X: reception command %s not started: %s", report.handle, clean(m_program).c_str(),
                 std::strerror(spawned));
        return;
    }
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
    Child child;
    child.pid = pid;
    child.output = output[0];
    child.handle = report.handle;
    // The steady clock keeps the deadline fixed when the wall clock is changed.
    child.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_time_limit_seconds);
    log_line("event %04X: reception command started (process %d)", report.handle, static_cast<int>(pid));
    m_running.push_back(std::move(child));
}

void ReceptionCommand::log_output_line(Child& child, const std::string& line)
{
    ++child.lines_logged;
    if (child.lines_logged <= MAX_LOGGED_LINES)
        log_line("event %04X: reception command: %s", child.handle, clean(line.substr(0, MAX_LINE_BYTES)).c_str());
    else if (child.lines_logged == MAX_LOGGED_LINES + 1)
        log_line("event %04X: reception command: further output not logged", child.handle);
}

// Takes what is in the pipe now, line by line; a program that writes
// without end is read as fast as it writes, but only its first lines are
// logged. Once the program has ended, a last unfinished line is logged too.
void ReceptionCommand::read_output(Child& child, bool ended)
{
    char buffer[4096];
    while (child.output >= 0) {
        ssize_t got = ::read(child.output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of zero is end of file and closes the pipe. Any other failure, such as EAGAIN on
        // an empty pipe, ends this pass.
        if (got <= 0) {
            if (got == 0) {
                ::close(child.output);
                child.output = -1;
            }
            break;
        }
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                log_output_line(child, child.partial_line);
                child.partial_line.clear();
            } else if (child.partial_line.size() < MAX_LINE_BYTES) {
                child.partial_line += buffer[i];
            }
        }
    }
    if (ended && !child.partial_line.empty()) {
        log_output_line(child, child.partial_line);
        child.partial_line.clear();
    }
}

void ReceptionCommand::service()
{
    auto now = std::chrono::steady_clock::now();
    for (auto it = m_running.begin(); it != m_running.end();) {
        Child& child = *it;
        read_output(child, false);
        int status = 0;
        pid_t reaped = ::waitpid(child.pid, &status, WNOHANG);
        // ECHILD means the process can no longer be waited for, and it is treated as ended too.
        if (reaped == child.pid || (reaped < 0 && errno == ECHILD)) {
            // This final read drains what the program wrote before ending and logs any unfinished
            // last line.
            read_output(child, true);
            if (child.output >= 0)
                ::close(child.output);  // a background process of the program may hold it open
            if (child.killed)
                log_line("event %04X: reception command killed after %d s, its time limit", child.handle,
                         m_time_limit_seconds);
            else
                log_line("event %04X: reception command %s", child.handle, describe_end(status).c_str());
            it = m_running.erase(it);
            continue;
        }
        if (!child.killed && now >= child.deadline) {
            ::kill(-child.pid, SIGKILL);
            child.killed = true;
        }
        ++it;
    }
    // Queued reports start in arrival order as slots free up.
    while (m_running.size() < MAX_RUNNING && !m_waiting.empty()) {
        ReceptionReport report = std::move(m_waiting.front());
        m_waiting.pop_front();
        launch(report);
    }
}

int ReceptionCommand::milliseconds_until_service() const
{
    // -1 when no program runs; otherwise the fixed SERVICE_MS polling interval.
    return m_running.empty() ? -1 : SERVICE_MS;
}
