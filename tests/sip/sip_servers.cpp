/*
 * Runs the SIP tests' far ends as child programs and reads what they log. BackgroundProgram forks
 * a program into its own session, writes its output to a file, and kills its process group on
 * timeout or destruction. Kamailio fills markers in the example configuration (TLS markers only
 * through enable_tls, which must come before start), launches it through BackgroundProgram, and
 * treats a startup line in its log as readiness. registers_from counts REGISTER lines in that same
 * log.
 */
#include "sip_servers.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

std::uint16_t free_udp_port()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        std::uint16_t port = 0;
        // Binding UDP to port 0 lets the kernel pick a port, and getsockname reads it back. The
        // TCP bind then reuses that port, so a returned port was free for both protocols; after 20
        // failed attempts the result is 0.
        if (::bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::getsockname(udp, reinterpret_cast<sockaddr*>(&address), &length) == 0
            && ::bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            port = ntohs(address.sin_port);
        ::close(udp);
        ::close(tcp);
        if (port != 0)
            return port;
    }
    return 0;
}

BackgroundProgram::BackgroundProgram(std::vector<std::string> args, fs::path output)
    : m_output(std::move(output))
{
    // argv points into the strings of `args`, which stay alive until execvp. It is built before
    // fork, so the child only has to exec.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string path = m_output.string();
    m_pid = ::fork();
    // setsid makes the child lead a new process group whose id equals m_pid, so kill(-m_pid, …)
    // reaches the program and anything it spawns.
    if (m_pid == 0) {
        ::setsid();
        // A test run that is killed takes its far ends with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // If execvp fails, the child ends with 127, which wait() reports as the exit code.
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
}

BackgroundProgram::~BackgroundProgram()
{
    if (m_pid > 0) {
        ::kill(-m_pid, SIGTERM);
        if (wait(5) < 0 && m_pid > 0) {
            ::kill(-m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
}

bool BackgroundProgram::running()
{
    if (m_pid <= 0)
        return false;
    // Reaping sets m_pid to -1, so later calls and the destructor never signal a pid that has been
    // reused.
    if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

int BackgroundProgram::wait(int seconds)
{
    // It polls every 20 ms, so seconds * 50 rounds; wait(5) polls 250 times. A program ended by
    // SIGTERM (15) returns 128 + 15 = 143.
    for (int i = 0; i < seconds * 50 && m_pid > 0; ++i) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    return -1;
}

namespace {

// Fills a marker of the example configuration below its opening comment,
// which names the markers.
void fill_marker(std::string& config, const std::string& marker, const std::string& value)
{
    // Replacement starts at the first blank line, so marker names listed in the opening comment
    // stay. With no blank line, find from npos finds nothing.
    std::size_t body = config.find("\n\n");
    // The search resumes after the inserted value, so a value that contains the marker is not
    // replaced again.
    for (std::size_t at = config.find(marker, body); at != std::string::npos; at = config.find(marker, at + value.size()))
        config.replace(at, marker.size(), value);
}

} // namespace

Kamailio::Kamailio(const fs::path& directory, std::uint16_t port, const std::vector<KamailioAccount>& accounts,
                   const std::string& trunk, const std::string& address)
    : m_directory(directory)
    , m_port(port)
    , m_address(address)
{
    std::string config = read_file(fs::path(KESTRO_SOURCE_DIR) / "examples" / "kamailio" / "kamailio.cfg");
    auto fill = [&](const std::string& marker, const std::string& value) { fill_marker(config, marker, value); };
    std::string lines;
    for (const KamailioAccount& account : accounts)
        lines += "    if ($au == \"" + account.user + "\") $var(password) = \"" + account.password + "\";\n";
    fill("@ACCOUNTS@", lines);
    fill("@LISTEN@", address + ":" + std::to_string(port));
    fill("@TRUNK_IP@", trunk.empty() ? "0.0.0.0" : trunk.substr(0, trunk.find(':')));
    fill("@TRUNK@", trunk.empty() ? "" : "    $du = \"sip:" + trunk + "\";\n    t_relay();\n    exit;\n");
    fs::create_directories(directory);
    write_file(directory / "kamailio.cfg", config);
}

void Kamailio::enable_tls(std::uint16_t port, const fs::path& certificate, const fs::path& key)
{
    std::string config = read_file(m_directory / "kamailio.cfg");
    fill_marker(config, "@LISTEN_TLS@", m_address + ":" + std::to_string(port));
    fill_marker(config, "@TLS_CERTIFICATE@", certificate.string());
    fill_marker(config, "@TLS_KEY@", key.string());
    write_file(m_directory / "kamailio.cfg", config);
    m_tls_port = port;
}

bool Kamailio::start()
{
    std::vector<std::string> args { "kamailio", "-f", (m_directory / "kamailio.cfg").string(), "-DD", "-E", "-Y",
                                    m_directory.string(), "-P", (m_directory / "kamailio.pid").string() };
    // A nonzero TLS port defines WITH_TLS for the configuration, which enable_tls filled in.
    if (m_tls_port != 0) {
        args.push_back("-A");
        args.push_back("WITH_TLS");
    }
    m_program = std::make_unique<BackgroundProgram>(args, m_directory / "kamailio.log");
    // 250 rounds of 20 ms give Kamailio 5 s. Returns false early if the program has already
    // exited.
    for (int i = 0; i < 250; ++i) {
        if (!m_program->running())
            return false;
        if (log().find("SO_RCVBUF is finally") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int Kamailio::registers_from(const std::string& user) const
{
    std::string text = log();
    std::string needle = "REGISTER " + user + " from";
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

std::string sipp_scenario(const std::string& name)
{
    return (fs::path(KESTRO_SOURCE_DIR) / "tests" / "sip" / "scenarios" / name).string();
}
