// casmgr: the resident CAS manager of one fax board, in the foreground.
#include "background_work.h"
#include "board_line.h"
#include "board_socket.h"
#include "config.h"
#include "connections.h"
#include "control_file.h"
#include "log.h"
#include "queue_store.h"
#include "request_server.h"
#include "scheduler.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Printed to standard output for --help and to standard error after every usage error.
constexpr const char* USAGE =
    "Usage: casmgr -b N -d CASDIR [-n NUMBER] [-t PORT] [-r] [-H] [-g GROUP]\n"
    "Runs the CAS manager of fax board N (1 to 8) in the foreground.\n"
    "\n"
    "  -b N        board number; the manager answers on multiplex 0CAh + N\n"
    "  -d CASDIR   the CAS directory: queues, received files, CASMGR.CFG\n"
    "              (created with its layout and default settings when absent)\n"
    "  -n NUMBER   the board's own phone number on the local exchange\n"
    "  -t PORT     take calls from T.38 peers (managers on other hosts) on\n"
    "              this TCP and UDP port\n"
    "  -r          real time: calls run at 8000 samples a second (by default\n"
    "              they run as fast as the processor allows)\n"
    "  -H          hold: queue events but run none of them until the manager\n"
    "              is started without -H (incoming calls are still answered)\n"
    "  -g GROUP    also serve the members of GROUP (a name or a number); the\n"
    "              run directory becomes 0750 and the socket 0660, of GROUP\n"
    "  --help      this text\n"
    "\n"
    "The socket is $CASMGR_RUNDIR/cas-XX.sock (XX the multiplex number in hex).\n"
    "SIGTERM or SIGINT ends the manager; every queue stays on disk.\n"
    "\n"
    "The text file DIALPLAN in the CAS directory routes numbers, one line each:\n"
    "  PREFIX local              to the local exchange\n"
    "  PREFIX t38 HOST:PORT [files]  to a T.38 peer (IPv6: [ADDRESS]:PORT);\n"
    "                            files: that peer may send files as well\n"
    "  PREFIX modem              through the board's fax modem (see SETTINGS)\n"
    "  PREFIX sip                through the board's SIP account (see SETTINGS)\n"
    "The longest matching prefix of digits wins, * matches every number, and\n"
    "numbers no line matches go to the local exchange; # starts a comment.\n"
    "Only the hosts of t38 lines may call this board; calls between hosts run\n"
    "T.38 over UDP (UDPTL with redundancy 3) beside a TCP connection.\n"
    "For tests of lossy networks, CASMGR_T38_LOSS=P[,R] drops P percent of the\n"
    "T.38 datagrams this manager sends and sends R percent out of order.\n"
    "\n"
    "The text file SETTINGS in the CAS directory holds key = value lines:\n"
    "  reception_command, reception_command_timeout   a program run after\n"
    "                            every reception, and its time limit\n"
    "  modem_device (/dev/ttyACM0), modem_speed (115200), modem_flow\n"
    "  (rtscts|xonxoff|none), modem_init (&F), modem_dial_prefix (0,)\n"
    "                            the board's Class 1 fax modem; the manager\n"
    "                            needs access to it (the group dialout)\n"
    "  sip_registrar, sip_user, sip_auth_user, sip_password_file,\n"
    "  sip_outbound_proxy, sip_transport (udp|tcp|tls), sip_tls_ca_file,\n"
    "  sip_port, sip_media_ports (FIRST-LAST), sip_t38,\n"
    "  sip_t38_on_tones (yes|no),\n"
    "  sip_allowed_hosts       a SIP account; the password file must be\n"
    "                            readable by the manager's user only\n"
    "See casmgr(8).\n"
    "\n"
    "Calls use V.17 up to 14400 bit/s with error correction where both ends\n"
    "can. The hardware status has no speed code above 9600, so a faster line\n"
    "shows as 9600 bit/s there; the log line of each call gives the real rate.\n";

// Values gathered from the command line and the environment; board 0 and an empty cas_directory
// mean not given and are rejected after parsing.
struct Settings {
    int board = 0;
    std::string cas_directory;
    std::string number;
    bool real_time = false;
    bool hold = false;
    std::uint16_t t38_port = 0;
    std::optional<LossModel> t38_loss;
    std::optional<gid_t> group;
};

// "2" or "2,1": percent of datagrams lost, percent sent out of order.
std::optional<LossModel> parse_loss_model(const std::string& text)
{
    LossModel model;
    double loss = 0, reorder = 0;
    char extra = 0;
    // %c catches trailing text: "2,1x" gives three fields and is refused, while "2" gives one and
    // leaves reorder at 0.
    int fields = std::sscanf(text.c_str(), "%lf,%lf%c", &loss, &reorder, &extra);
    if (fields < 1 || fields > 2 || loss < 0 || loss > 100 || reorder < 0 || reorder > 100)
        return std::nullopt;
    // Percentages become fractions: "2,1" gives loss 0.02 and reorder 0.01.
    model.loss = loss / 100;
    model.reorder = reorder / 100;
    // Seeded from the process id, so the seed changes with the pid of each run.
    model.seed = static_cast<unsigned>(::getpid());
    return model;
}

[[noreturn]] void usage_error(const char* message)
{
    std::fprintf(stderr, "casmgr: %s\n\n%s", message, USAGE);
    // Exit status 2 marks a usage error, apart from the 1 that refuse_start returns for start-up
    // failures.
    std::exit(2);
}

// A group by name, or by number when it is all digits.
std::optional<gid_t> group_id(const std::string& name)
{
    // All digits means a number: "100" is gid 100 with no lookup, while "fax1" or "-5" goes to
    // getgrnam.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
        errno = 0;
        char* end = nullptr;
        unsigned long number = std::strtoul(name.c_str(), &end, 10);
        // Anything that overflowed unsigned long, and the largest gid_t value itself, are refused.
        if (errno == 0 && *end == '\0' && number < static_cast<gid_t>(-1))
            return static_cast<gid_t>(number);
        return std::nullopt;
    }
    if (const group* entry = ::getgrnam(name.c_str()))
        return entry->gr_gid;
    return std::nullopt;
}

// "-b 1", "-b1" and the like.
Settings parse_command_line(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--help" || word == "-h" || word == "-?") {
            std::fputs(USAGE, stdout);
            // --help exits with status 0 at once, even after other options.
            std::exit(0);
        }
        if (word == "-r") {
            settings.real_time = true;
            continue;
        }
        if (word == "-H") {
            settings.hold = true;
            continue;
        }
        // Every other option takes a value and must use one of these letters; anything else,
        // including long options other than --help, is a usage error.
        if (word.size() < 2 || word[0] != '-' || std::strchr("bdntg", word[1]) == nullptr)
            usage_error(("unknown argument " + word).c_str());
        // The value follows in the same word ("-b1") or, when the word is the bare flag, in the
        // next argument ("-b 1").
        std::string value = word.substr(2);
        if (value.empty()) {
            if (i + 1 >= argc)
                usage_error(("missing value after " + word).c_str());
            // The value word is consumed, so it is not parsed again as an option.
            value = argv[++i];
        }
        switch (word[1]) {
        case 'b':
            // Exactly one digit: "-b 10" is refused rather than read as board 1.
            if (value.size() != 1 || value[0] < '1' || value[0] > '8')
                usage_error("the board number must be 1 to 8");
            settings.board = value[0] - '0';
            break;
        case 'd':
            settings.cas_directory = value;
            break;
        case 'n':
            settings.number = value;
            break;
        case 't':
            if (!parse_port(value))
                usage_error("the T.38 port must be 1 to 65535");
            // parse_port is called a second time to take the value it already accepted.
            settings.t38_port = *parse_port(value);
            break;
        case 'g':
            settings.group = group_id(value);
            if (!settings.group)
                usage_error(("unknown group " + value).c_str());
            break;
        }
    }
    // Checked only after every argument has been read, so the order of options does not matter.
    if (settings.board == 0 || settings.cas_directory.empty())
        usage_error("-b and -d are required");
    // An empty variable is treated like an unset one.
    if (const char* loss = std::getenv("CASMGR_T38_LOSS"); loss && *loss) {
        settings.t38_loss = parse_loss_model(loss);
        if (!settings.t38_loss)
            usage_error("CASMGR_T38_LOSS must be P or P,R: percentages from 0 to 100");
    }
    return settings;
}

// Set only by the signal handler and tested by the loop; the sig_atomic_t type makes the write
// from a handler well defined.
volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int)
{
    stop_requested = 1;
}

// SIGTERM and SIGINT stay blocked except while the loop waits, so that the
// request at hand is always finished before the manager stops.
sigset_t install_signal_handlers()
{
    struct sigaction action {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // A write to a closed socket or pipe would otherwise end the process; with SIGPIPE ignored it
    // fails with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t blocked, waiting;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    ::sigprocmask(SIG_BLOCK, &blocked, &waiting);
    sigdelset(&waiting, SIGTERM);
    sigdelset(&waiting, SIGINT);
    return waiting;
}

// Raises the soft limit on open descriptors as far as the hard limit allows
// (within reason); returns the limit in force.
std::size_t raise_descriptor_limit()
{
    // Cap on the soft limit even when the hard limit is higher or unlimited.
    constexpr rlim_t WANTED = 65536;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    // Example: a hard limit of 4096 with a soft limit of 1024 raises the soft limit to 4096; an
    // unlimited hard limit raises it to 65536.
    rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? WANTED : std::min(limit.rlim_max, WANTED);
    // Already high enough: the reported value is capped at 65536, so an unlimited soft limit does
    // not turn into a huge size.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return static_cast<std::size_t>(std::min(limit.rlim_cur, WANTED));
    limit.rlim_cur = wanted;
    // If raising fails, the limit actually in force is read again and reported; 1024 is the
    // fallback when even that fails.
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0 && ::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    return static_cast<std::size_t>(limit.rlim_cur);
}

// The event loop: clients, the line and the schedule, until a stop signal.
void serve(BoardSocket& board_socket, Connections& connections, Scheduler& scheduler, WorkResults& work,
           const sigset_t& waiting_mask)
{
    std::vector<pollfd> fds;
    while (!stop_requested) {
        // Scheduled work runs first on each pass, given the wall-clock time in seconds.
        scheduler.run(std::time(nullptr));
        // Before the poll set is made: expiring removes clients.
        int client_deadline_ms = connections.expire(Connections::Clock::now());
        fds.clear();
        fds.push_back(pollfd { board_socket.fd(), POLLIN, 0 });
        // ppoll ignores a negative descriptor, so without a line the slot is still added and the
        // indexes 0 to 2 stay fixed.
        int line_fd = scheduler.line() ? scheduler.line()->descriptor() : -1;
        fds.push_back(pollfd { line_fd, POLLIN, 0 });
        fds.push_back(pollfd { work.descriptor(), POLLIN, 0 });
        connections.add_poll_entries(fds);
        // Negative means no pass is due; the earlier of that and the next client deadline sets the
        // wait, and when both are negative the wait has no limit.
        int timeout_ms = scheduler.milliseconds_until_next_pass();
        if (client_deadline_ms >= 0 && (timeout_ms < 0 || client_deadline_ms < timeout_ms))
            timeout_ms = client_deadline_ms;
        // Example: 2500 ms becomes 2 seconds and 500000000 nanoseconds.
        timespec timeout { timeout_ms / 1000, (timeout_ms % 1000) * 1000000L };
        // ppoll installs waiting_mask only for the duration of the wait, so a stop signal
        // interrupts the wait and ends the loop at the next test.
        int ready = ::ppoll(fds.data(), fds.size(), timeout_ms >= 0 ? &timeout : nullptr, &waiting_mask);
        // On a timeout or an interruption, including a stop signal, no entry is examined and the
        // loop test runs again.
        if (ready <= 0)
            continue;
        // Results posted by the workers are handled before the client entries are served.
        if (fds[2].revents & POLLIN) {
            work.run_posted();
            connections.deliver_deferred();
        }
        // Client entries start at index 3, after the socket, line and work slots.
        connections.serve(fds, 3);
        // New connections are accepted after the existing ones have been served.
        if (fds[0].revents & POLLIN)
            connections.accept_from(board_socket.fd());
    }
}

// Reports why the manager cannot start, removes the board socket if one was already claimed, and
// gives exit status 1.
int refuse_start(const std::string& why, BoardSocket* claimed)
{
    std::fprintf(stderr, "casmgr: %s\n", why.c_str());
    if (claimed)
        claimed->remove();
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A bad command line exits here, before any signal handler or resource is set up.
    Settings settings = parse_command_line(argc, argv);
    sigset_t waiting_mask = install_signal_handlers();
    std::size_t descriptor_limit = raise_descriptor_limit();

    // The board first: a second manager for it stops here, before it
    // touches the CAS directory that the first one works in.
    std::string error;
    BoardSocket board_socket;
    // The multiplex number is 0xCA plus the board: board 1 gives 0xCB and board 8 gives 0xD2.
    if (!board_socket.open(static_cast<std::uint8_t>(0xCA + settings.board), error, settings.group))
        return refuse_start(error, nullptr);
    StoreFiles files;
    QueueStore store(files);
    if (!store.open(settings.cas_directory, error))
        return refuse_start(error, &board_socket);
    // A received fax's full path must fit a file record whole: cut, two names
    // could come out alike and name one file.
    constexpr std::size_t RECEIVED_FAX_PATH_PART = sizeof "RECEIVED/126C13FFF.DCX" - 1;
    // The part counted is 22 characters, so the directory path must be shorter than
    // RECORD_PATH_WIDTH minus 22 for every received name to fit whole.
    if (store.cas_directory().size() + RECEIVED_FAX_PATH_PART >= RECORD_PATH_WIDTH)
        return refuse_start("the CAS directory's path " + store.cas_directory() + " is too long: received files "
                                "would not fit the " + std::to_string(RECORD_PATH_WIDTH - 1) + " characters of a file record",
                            &board_socket);
    // Everything the manager creates from here on is its own alone: received
    // faxes and files, spool pages, copies.
    ::umask(0077);
    ManagerConfig config;
    // Needs the store opened first, since it reads through the store's directory descriptors.
    if (!load_config(files, store.cas_directory_fd(), store.quarantine_directory_fd(), config, error))
        return refuse_start(error, &board_socket);

    Scheduler scheduler(store, config.log_limit);
    BoardLineOptions line_options;
    line_options.board = settings.board;
    line_options.number = settings.number;
    line_options.real_time = settings.real_time;
    line_options.t38_port = settings.t38_port;
    line_options.t38_loss = settings.t38_loss;
    BoardLine line(store, config, line_options);
    // Page work runs away from the request thread, so clients are answered
    // while a long document is rendered or a received fax decoded.
    WorkResults work;
    // The loop polls this descriptor in slot 2 to learn that the workers have posted results.
    if (!work.open())
        return refuse_start(std::string("cannot create an eventfd: ") + std::strerror(errno), &board_socket);
    Worker page_worker(work);
    Worker copy_worker(work);
    // Both workers post to the same WorkResults, so the single descriptor in the loop covers both
    // of them.
    if (!page_worker.start(error) || !copy_worker.start(error))
        return refuse_start(error, &board_socket);
    // The line gets the page worker before it is opened.
    line.set_worker(&page_worker);
    if (!line.open(error))
        return refuse_start(error, &board_socket);
    // The scheduler is attached to the line only after it opened successfully.
    scheduler.attach(&line);
    // With -H, events are queued but not run.
    scheduler.hold(settings.hold);
    RequestServer server(store, scheduler, config);
    server.set_copy_worker(&copy_worker);
    // Client limits follow the descriptor limit raised at start-up.
    Connections connections(server, settings.group, ConnectionLimits::for_descriptor_limit(descriptor_limit));
    log_line("board %d serving %s on %s: %u pending, %u received, %u logged", settings.board,
             store.cas_directory().c_str(), board_socket.path().c_str(), store.count(0), store.count(1), store.count(2));

    // Returns only after a stop signal; the workers are stopped next and the socket is removed
    // last.
    serve(board_socket, connections, scheduler, work, waiting_mask);
    page_worker.stop();
    copy_worker.stop();

    board_socket.remove();
    log_line("board %d stopped", settings.board);
    return 0;
}
