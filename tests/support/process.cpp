/*
 * Starts a program as a child process with its standard input, output and error on three pipes. It
 * feeds the input and collects both outputs until both output pipes close or a deadline passes,
 * then reaps the child and reports how it ended. It also provides scratch directories that are
 * removed with their object, plus whole-file read and write helpers. The string-input form of run
 * only wraps its text in RunOptions. The parent serves all three pipes from one poll loop, so a
 * child that fills its output pipe while still waiting for input cannot stall the exchange.
 */
#include "process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path bin(const std::string& program)
{
    // A bare program name is joined onto the directory given by the KESTRO_BIN_DIR macro.
    return fs::path(KESTRO_BIN_DIR) / program;
}

RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& input)
{
    RunOptions options;
    options.input = input;
    return run(program, args, options);
}

RunResult run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options)
{
    // A name with no slash is looked up in the build's bin directory. Anything with a slash, such
    // as ./tool or /bin/true, is used as given. Because execv is used, PATH is never searched.
    std::string path = program.find('/') == std::string::npos ? bin(program).string() : program;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Every pipe end is close-on-exec, so after exec the child holds only the copies that dup2
    // placed on descriptors 0, 1 and 2; dup2 does not carry the flag over.
    if (::pipe2(in_pipe, O_CLOEXEC) || ::pipe2(out_pipe, O_CLOEXEC) || ::pipe2(err_pipe, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in_pipe[0], 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        ::setsid();  // no controlling terminal, as in CI
        // A failed chdir or execv exits with 127. In RunResult.code this cannot be told apart from
        // a program that itself exits with 127.
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            ::_exit(127);
        // Removals run before additions, so a name listed in both unset_env and env ends up set to
        // its env value.
        for (const auto& name : options.unset_env)
            ::unsetenv(name.c_str());
        for (const auto& [name, value] : options.env)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        // argv[0] is the resolved path, not the bare program name.
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    ::signal(SIGPIPE, SIG_IGN);

    RunResult result;
    std::size_t input_sent = 0;
    // With no input, the write end is closed at once, so the child reads end-of-file immediately
    // instead of blocking on an open, empty pipe. The value -1 marks the pipe as closed for the
    // loop below.
    if (options.input.empty()) {
        ::close(in_pipe[1]);
        in_pipe[1] = -1;
    }
    // There is one deadline for the whole run: with the default of 60, the child is killed 60
    // seconds after this point, however much output it is still producing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    bool out_open = true, err_open = true;
    // The loop runs until both output pipes reach end-of-file, which happens only once every
    // process holding their write ends has closed them, or until the deadline.
    while (out_open || err_open) {
        pollfd fds[3];
        int count = 0;
        if (out_open)
            fds[count++] = { out_pipe[0], POLLIN, 0 };
        if (err_open)
            fds[count++] = { err_pipe[0], POLLIN, 0 };
        if (in_pipe[1] >= 0)
            fds[count++] = { in_pipe[1], POLLOUT, 0 };
        int remaining = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count());
        // When time is up, the child is sent SIGKILL and collection stops without draining what is
        // left. waitpid then reports the signal, so code becomes 128 + 9 = 137.
        if (remaining <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        // On EINTR the loop simply goes round again with a freshly computed remaining time; any
        // other poll error abandons collection.
        if (::poll(fds, static_cast<nfds_t>(count), remaining) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < count; ++i) {
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == in_pipe[1]) {
                // Input is written in pieces as the pipe accepts them, so input larger than the
                // pipe buffer is fed while output keeps being drained. SIGPIPE is ignored above,
                // so if the child stops reading, write fails with EPIPE instead of the signal
                // killing the test process.
                ssize_t written = ::write(in_pipe[1], options.input.data() + input_sent, options.input.size() - input_sent);
                if (written > 0)
                    input_sent += static_cast<std::size_t>(written);
                // A failed write or a fully sent input closes the pipe, which also gives the child
                // end-of-file.
                if (written <= 0 || input_sent == options.input.size()) {
                    ::close(in_pipe[1]);
                    in_pipe[1] = -1;
                }
                continue;
            }
            char buffer[65536];
            ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            bool is_out = fds[i].fd == out_pipe[0];
            // A return of 0 means end-of-file. A read error is treated the same way, and that
            // stream is no longer polled.
            if (got <= 0) {
                (is_out ? out_open : err_open) = false;
                continue;
            }
            (is_out ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
        }
    }
    if (in_pipe[1] >= 0)
        ::close(in_pipe[1]);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // For example, a normal exit with status 3 gives 3, and death by SIGSEGV (signal 11) gives
    // 139.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

TempDir::TempDir()
{
    // mkdtemp rewrites the six X characters in place, which is why the pattern is a mutable
    // std::string whose data() is passed.
    std::string pattern = (fs::temp_directory_path() / "kestro-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // Removal errors are discarded so that the destructor never throws.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string read_file(const fs::path& path)
{
    // If the file cannot be opened, nothing is copied and the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void write_file(const fs::path& path, const std::string& bytes)
{
    // trunc replaces any earlier contents, and binary mode writes the bytes unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> non_empty_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline strips the newline. Empty lines are dropped, but a line of spaces, or one ending in
    // a carriage return, is kept.
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}
