/*
 * Runs a sofia-sip user agent for one SIP account on a thread of its own. It registers with the
 * registrar, accepts INVITEs only from the resolved registrar, proxy and allowed hosts, places
 * calls, and moves calls between audio and T.38 by re-INVITE. The owner's thread calls SipAgent
 * methods that queue Commands under m_mutex and signal m_command_fd; the agent thread, woken in
 * su_root, runs them in Stack::run_command. Sofia-sip's callbacks reach Stack::on_event, which
 * turns them into SipEvents queued the same way, signals m_event_fd, and take_event hands them
 * out. Call ids travel to sofia-sip as each handle's magic, and stop (also run by the destructor)
 * ends calls, unregisters and shuts the stack down within a bound.
 */
#include "sip_agent.h"

#include "fd.h"

#include <sofia-sip/msg_addr.h>
#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_extra.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/su_log.h>
#include <sofia-sip/su_tag.h>
#include <sofia-sip/su_wait.h>
#include <sofia-sip/tport_tag.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <netdb.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// sofia-sip's module logs; routed through our cleaned log below.
extern "C" {
// The module logs of sofia-sip's libraries, declared so that run can send each one to sofia_logger
// and lower its level to 0.
extern su_log_t nua_log[];
extern su_log_t nta_log[];
extern su_log_t tport_log[];
extern su_log_t soa_log[];
extern su_log_t sresolv_log[];
extern su_log_t iptsec_log[];
extern su_log_t stun_log[];
extern su_log_t nea_log[];
extern su_log_t nth_client_log[];
extern su_log_t nth_server_log[];
}

namespace {

// The most characters kept of a caller number and of a response's status phrase. Both bound how
// much network text reaches the log and the events.
constexpr std::size_t MAX_CALLER = 40;
constexpr std::size_t MAX_REASON = 60;
// Registration: what we ask for, and how long to wait after failures.
constexpr const char* REGISTER_EXPIRES = "300";
// Backoff for failed registrations: the waits go 15, 30, 60, 120, 240, 480, 600, 600 s. A 2xx sets
// the next wait back to 15.
constexpr int RETRY_FIRST_SECONDS = 15;
constexpr int RETRY_MAX_SECONDS = 600;
// A refused password is not tried again soon: no storm of 401s.
constexpr int RETRY_REFUSED_SECONDS = 600;
// Calls at once: a flood of INVITEs cannot make the agent hold more.
constexpr std::size_t MAX_CALLS = 8;
// Refused INVITEs are logged at most once in this many seconds.
constexpr int REFUSED_LOG_SECONDS = 10;
// How long stop() waits for the unregistration and hang-ups to go out.
constexpr int SHUTDOWN_MS = 2000;

// Copies at most `limit` bytes and puts '?' for each byte outside printable ASCII (0x20..0x7E);
// null gives an empty string. Network and settings text passes through this before it reaches the
// log, so a peer cannot break or forge log lines with control characters.
std::string clean_text(const char* text, std::size_t limit)
{
    std::string out;
    for (const char* p = text ? text : ""; *p && out.size() < limit; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return out;
}

// Resolves a "host[:port]" setting's host to its addresses (any port).
std::vector<sockaddr_storage> resolve_host(const std::string& setting)
{
    // Only the host is kept. "[v6]:port" gives the text between the brackets, or everything after
    // '[' when no ']' follows. A name with exactly one colon loses ":port". A bare IPv6 address
    // has several colons and is kept whole.
    std::string host = setting;
    if (!host.empty() && host.front() == '[') {
        host = host.substr(1, host.find(']') == std::string::npos ? std::string::npos : host.find(']') - 1);
    } else if (std::count(host.begin(), host.end(), ':') == 1) {
        host = host.substr(0, host.find(':'));
    }
    std::vector<sockaddr_storage> found;
    addrinfo hints {};
    // With a socket type set, each address comes back once and not once per socket type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    // A failed lookup gives an empty list. start refuses an empty registrar list; for other hosts
    // it only means nothing is added to `trusted`.
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0)
        return found;
    for (addrinfo* a = list; a; a = a->ai_next) {
        sockaddr_storage address {};
        // The copy is bounded by sockaddr_storage. The port stays 0, because no service was asked
        // for and only hosts are compared later.
        std::memcpy(&address, a->ai_addr, std::min<std::size_t>(a->ai_addrlen, sizeof address));
        found.push_back(address);
    }
    ::freeaddrinfo(list);
    return found;
}

// Compares host addresses only, never ports. An IPv4 address equals its IPv4-mapped IPv6 form
// (::ffff:a.b.c.d), so a request that arrives on a dual-stack socket still matches a registrar
// resolved to IPv4. Two IPv6 addresses must match in all 16 bytes, and every other pair of
// families is unequal.
bool same_host(const sockaddr* a, const sockaddr_storage& b)
{
    auto v4 = [](const sockaddr* s, in_addr& out) {
        if (s->sa_family == AF_INET) {
            out = reinterpret_cast<const sockaddr_in*>(s)->sin_addr;
            return true;
        }
        if (s->sa_family == AF_INET6) {
            const in6_addr& six = reinterpret_cast<const sockaddr_in6*>(s)->sin6_addr;
            if (IN6_IS_ADDR_V4MAPPED(&six)) {
                // In a mapped address the IPv4 address is the last four bytes.
                std::memcpy(&out, six.s6_addr + 12, 4);
                return true;
            }
        }
        return false;
    };
    in_addr x {}, y {};
    const sockaddr* other = reinterpret_cast<const sockaddr*>(&b);
    if (v4(a, x) && v4(other, y))
        return x.s_addr == y.s_addr;
    if (a->sa_family == AF_INET6 && other->sa_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(other)->sin6_addr, sizeof(in6_addr)) == 0;
    return false;
}

std::string address_text(const sockaddr* address)
{
    // "?" remains for other families, or when inet_ntop fails.
    char text[INET6_ADDRSTRLEN] = "?";
    if (address->sa_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

// The local address that reaches `host`: what our SDP announces.
bool local_address_towards(const std::vector<sockaddr_storage>& host, std::string& address, bool& ipv6)
{
    // Tries each resolved address in turn. Connecting a UDP socket sends nothing; it only makes
    // the kernel choose the route and the source address, which getsockname then reads. The first
    // address that gives a route wins. When none does, the result is false and start fails.
    for (const sockaddr_storage& target : host) {
        int fd = ::socket(target.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        sockaddr_storage to = target;
        // connect needs a complete address, so a port is filled in. It goes nowhere, because
        // nothing is sent.
        if (to.ss_family == AF_INET)
            reinterpret_cast<sockaddr_in*>(&to)->sin_port = htons(5060);
        else
            reinterpret_cast<sockaddr_in6*>(&to)->sin6_port = htons(5060);
        // The length must match the family, or connect rejects the address.
        socklen_t length = to.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        sockaddr_storage local {};
        socklen_t local_length = sizeof local;
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&to), length) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) == 0;
        ::close(fd);
        if (ok) {
            address = address_text(reinterpret_cast<sockaddr*>(&local));
            // Tells run to put the address in brackets in the bind URI.
            ipv6 = local.ss_family == AF_INET6;
            return true;
        }
    }
    return false;
}

// "host" or "host:port" or "[v6]:port" as the host part of a SIP URI.
std::string uri_host(const std::string& setting)
{
    return setting;
}

// sofia-sip takes the certificates it trusts for TLS only as "cafile.pem"
// in a directory that it is given (else from ~/.sip/auth). The account's CA
// file is copied into a private directory of that shape while the stack
// starts; sofia-sip has loaded it once the stack exists, and it goes then.
class TrustDirectory {
public:
    TrustDirectory() = default;
    // Not copyable, so only one owner ever deletes the directory. The destructor deletes it on
    // every return path of run.
    TrustDirectory(const TrustDirectory&) = delete;
    TrustDirectory& operator=(const TrustDirectory&) = delete;
    ~TrustDirectory() { remove(); }

    // Reads the whole CA file and refuses it unless it holds at least one PEM certificate header.
    // It then makes a fresh directory with mkdtemp (private to our user) and writes the text to
    // cafile.pem, created with O_EXCL and mode 0600. On failure `error` names the file and the
    // reason, and a directory already made is removed by remove() or by the destructor.
    bool create(const std::string& ca_file, std::string& error)
    {
        int in = ::open(ca_file.c_str(), O_RDONLY | O_CLOEXEC);
        std::optional<std::string> text = in >= 0 ? read_to_end(in, MAX_CA_FILE) : std::nullopt;
        // errno is saved before close can change it. It is reported only when no text came back.
        int read_error = errno;
        if (in >= 0)
            ::close(in);
        if (!text || text->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
            error = "no certificates in sip_tls_ca_file " + ca_file + (text ? "" : ": " + std::string(std::strerror(read_error)));
            return false;
        }
        // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "casmgr-tls-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            error = "cannot make a directory for the TLS certificates: " + std::string(std::strerror(errno));
            return false;
        }
        // The path is set as soon as the directory exists, so that a failed copy still gets the
        // directory deleted.
        m_path = pattern;
        std::string copy = m_path + "/cafile.pem";
        int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // write_all gives 0 or an errno. A close failure is reported only when the write itself
        // succeeded, so the first error wins.
        int write_error = out < 0 ? errno : write_all(out, text->data(), text->size());
        if (out >= 0 && ::close(out) != 0 && write_error == 0)
            write_error = errno;
        if (write_error != 0) {
            error = "cannot copy sip_tls_ca_file into " + m_path + ": " + std::strerror(write_error);
            return false;
        }
        return true;
    }

    // Deletes the directory and its contents and ignores errors. It can be called again: a second
    // call finds the path empty.
    void remove()
    {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
            m_path.clear();
        }
    }

    const std::string& path() const { return m_path; }

private:
    // The system's whole bundle is about 200 KB.
    static constexpr std::size_t MAX_CA_FILE = 16 * 1024 * 1024;
    std::string m_path;
};

// sofia-sip's own messages go to our log, cleaned (they may quote network
// text); only its fatal ones, so that no peer can fill the log through them.
void sofia_logger(void* stream, const char* format, va_list arguments)
{
    // vsnprintf truncates the message to 511 characters, and clean_text keeps 200 of them. The
    // trailing '?' (from newlines) and spaces are trimmed so each message stays one line, and an
    // empty result is dropped. `stream` is the &m_log that run handed to su_log_redirect.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string line = clean_text(text, 200);
    while (!line.empty() && (line.back() == '?' || line.back() == ' '))
        line.pop_back();
    auto* log = static_cast<SipAgent::Logger*>(stream);
    if (!line.empty() && log && *log)
        (*log)("sip stack: " + line);
}

} // namespace

// Keeps only letters, digits and "+*#.-_", and drops the other characters instead of replacing
// them, up to MAX_CALLER kept characters. For example "+49 (30) 123" gives "+4930123". An empty
// result means the caller is unknown.
std::string clean_caller_number(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p && out.size() < MAX_CALLER; ++p) {
        char c = *p;
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || std::strchr("+*#.-_", c))
            out += c;
    }
    return out;
}

// sofia-sip's side of the agent: everything here runs on the agent's thread.
struct SipAgent::Stack {
    // One call's state on the agent thread, keyed in `calls` by the same id that its handle
    // carries as magic.
    struct Call {
        unsigned id = 0;
        nua_handle_t* handle = nullptr;
        bool incoming = false;
        bool answered = false;   // a 200 went or came
        // Also set as soon as we send a refusal, CANCEL or BYE. The terminated call state is the
        // only place the record is erased.
        bool ended = false;      // the event is posted; only the handle's end is awaited
        // Allows one digest answer per INVITE transaction, so a second 401/407 fails instead of
        // looping. It is cleared before each re-INVITE of ours.
        bool authenticated = false;
        bool reinvite_pending = false;  // our re-INVITE waits for its answer
        SessionDescription local;     // what our answers give
        // Saved when local moves to the T.38 port, so that a later switch back to audio restores
        // the same RTP port.
        std::uint16_t audio_port = 0; // our RTP port while local is on T.38
        // Handed to write_sdp as the version and incremented after each SDP of the call: the first
        // body carries 1, the next 2.
        std::uint64_t sdp_version = 1;
    };

    SipAgent& agent;
    su_root_t* root = nullptr;
    nua_t* nua = nullptr;
    // The one live registration handle; null while a retry waits.
    nua_handle_t* registration = nullptr;
    su_timer_t* retry_timer = nullptr;
    // Allows one digest answer per registration attempt. It is cleared on success and on each new
    // attempt.
    bool registration_authenticated = false;
    int retry_seconds = RETRY_FIRST_SECONDS;
    // Resolved once in run. Changes to these hosts' addresses are not seen until the agent is
    // started again.
    std::vector<sockaddr_storage> trusted;  // registrar, proxy, allowed hosts
    std::map<unsigned, Call> calls;
    std::string aor;            // sip:user@registrar
    std::string registrar_uri;  // sip:registrar;transport=...
    std::string proxy_uri;
    // Rate limit for the log lines about refused INVITEs; see trusted_source.
    std::chrono::steady_clock::time_point last_refused_log {};
    int refused_since_log = 0;
    // Set by the final response to nua_shutdown. run's shutdown loop waits for it.
    bool shut_down = false;
    std::uint64_t session_id = 0;

    explicit Stack(SipAgent& owner)
        : agent(owner)
    {
        // Taken from the wall clock so that a restart starts from a different base. Each call's
        // SDP adds its id to it.
        session_id = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count() / 1000);
    }

    // UDP is named explicitly as well, so every URI we build carries a transport parameter.
    std::string transport_parameter() const
    {
        switch (agent.m_account.transport) {
        case SipTransport::tcp:
            return ";transport=tcp";
        case SipTransport::tls:
            return ";transport=tls";
        case SipTransport::udp:
            break;
        }
        return ";transport=udp";
    }

    std::string scheme() const { return agent.m_account.transport == SipTransport::tls ? "sips:" : "sip:"; }

    Call* find(unsigned id)
    {
        auto it = calls.find(id);
        return it == calls.end() ? nullptr : &it->second;
    }

    // The session id is session_id + call.id, which gives each call its own o= id.
    std::string sdp(Call& call)
    {
        return write_sdp(call.local, session_id + call.id, call.sdp_version++);
    }

    void log(const std::string& line)
    {
        if (agent.m_log)
            agent.m_log(line);
    }

    void set_state(RegistrationState state) { agent.m_registration = state; }

    // --- registration -------------------------------------------------

    void start_registration()
    {
        // An old handle is destroyed first, so only one registration is live. on_event's `handle
        // == registration` test then ignores late responses on the old one.
        if (registration)
            nua_handle_destroy(registration);
        registration_authenticated = false;
        registration = nua_handle(nua, nullptr, SIPTAG_TO_STR(aor.c_str()), SIPTAG_FROM_STR(aor.c_str()), TAG_END());
        if (!agent.registration_down())
            set_state(RegistrationState::registering);
        // NUTAG_M_USERNAME sets the user part of our Contact to the account's user.
        nua_register(registration, NUTAG_REGISTRAR(registrar_uri.c_str()), NUTAG_M_USERNAME(agent.m_account.user.c_str()),
                     SIPTAG_EXPIRES_STR(REGISTER_EXPIRES), TAG_END());
    }

    // Timer callback on the agent thread; `arg` is the Stack given in retry_registration_in.
    static void on_retry(su_root_magic_t*, su_timer_t*, su_timer_arg_t* arg)
    {
        static_cast<Stack*>(arg)->start_registration();
    }

    // Drops the handle, so nothing is refreshed or answered while we wait. It then arms
    // retry_timer to call start_registration once after `seconds`.
    void retry_registration_in(int seconds)
    {
        if (registration) {
            nua_handle_destroy(registration);
            registration = nullptr;
        }
        su_timer_set_interval(retry_timer, on_retry, this, static_cast<su_duration_t>(seconds) * 1000);
    }

    // Provisional responses are ignored. A 2xx marks us registered, and is logged only on the
    // change so that refreshes stay quiet. The first 401/407 of an attempt is answered with
    // credentials, and nua sends the REGISTER again. A second challenge, an unanswerable one, or a
    // 403 means refused, with the next try in 600 s. Any other final status means failed, with
    // backoff.
    void on_register(int status, const char* phrase, const sip_t* sip)
    {
        if (status < 200)
            return;
        if (status >= 200 && status < 300) {
            if (agent.m_registration != RegistrationState::registered)
                log("SIP registered as " + clean_text(aor.c_str(), 120) + " at " + clean_text(agent.m_account.registrar.c_str(), 120));
            set_state(RegistrationState::registered);
            // Cleared so that the challenge on the next refresh can be answered again.
            registration_authenticated = false;
            retry_seconds = RETRY_FIRST_SECONDS;
            return;
        }
        if ((status == 401 || status == 407) && sip && !registration_authenticated) {
            registration_authenticated = true;
            if (authenticate(registration, sip))
                return;
        }
        std::string what = std::to_string(status) + " " + clean_text(phrase, MAX_REASON);
        if (status == 401 || status == 407 || status == 403) {
            set_state(RegistrationState::refused);
            log("SIP registration refused (" + what + "): wrong user name or password for "
                + clean_text(agent.m_account.digest_user().c_str(), 64) + "? next try in "
                + std::to_string(RETRY_REFUSED_SECONDS) + " s");
            retry_registration_in(RETRY_REFUSED_SECONDS);
            return;
        }
        set_state(RegistrationState::failed);
        // sofia-sip drops a TLS connection whose certificate fails the check
        // without a word to the transaction, which then times out.
        if (status == 408 && agent.m_account.transport == SipTransport::tls)
            what += "; over TLS an untrusted registrar certificate ends this way too";
        // The wait logged is the current one; the doubling below applies to the next failure. For
        // example, failures two and three wait 30 s and then 60 s.
        log("SIP registration failed (" + what + "); next try in " + std::to_string(retry_seconds) + " s");
        retry_registration_in(retry_seconds);
        retry_seconds = std::min(retry_seconds * 2, RETRY_MAX_SECONDS);
    }

    // Answers a digest challenge with the account's credentials; false when
    // the challenge cannot be answered.
    bool authenticate(nua_handle_t* handle, const sip_t* sip)
    {
        // The credentials have the form scheme:realm:user:password. The realm is taken as it
        // stands after "realm=" in the challenge, quotes included.
        const msg_auth_t* challenge = sip->sip_www_authenticate ? sip->sip_www_authenticate : sip->sip_proxy_authenticate;
        if (!challenge || !challenge->au_scheme)
            return false;
        // Without a realm the challenge cannot be answered. The caller then handles the response
        // like any other refusal.
        const char* realm = msg_params_find(challenge->au_params, "realm=");
        if (!realm)
            return false;
        std::string credentials = std::string(challenge->au_scheme) + ":" + realm + ":"
            + agent.m_account.digest_user() + ":" + agent.m_password;
        nua_authenticate(handle, NUTAG_AUTH(credentials.c_str()), TAG_END());
        // The string's copy in sofia-sip is its own; ours is wiped.
        std::fill(credentials.begin(), credentials.end(), '\0');
        return true;
    }

    // --- calls --------------------------------------------------------

    void post(SipEventKind kind, Call& call, int status = 0, std::string reason = {})
    {
        // Hands the event to the owner's queue; it is the only route from the stack to the owner
        // besides post_remote.
        SipEvent event;
        event.kind = kind;
        event.call = call.id;
        event.status = status;
        event.reason = std::move(reason);
        agent.post(std::move(event));
    }

    void post_remote(SipEventKind kind, Call& call, const SessionDescription& remote)
    {
        SipEvent event;
        event.kind = kind;
        event.call = call.id;
        event.remote = remote;
        agent.post(std::move(event));
    }

    void end_call(Call& call, std::string reason, int status = 0)
    {
        // Posts `ended` at most once per call. The flag is set whether or not this call posted it.
        if (!call.ended)
            post(SipEventKind::ended, call, status, std::move(reason));
        call.ended = true;
    }

    std::optional<SessionDescription> remote_sdp(const sip_t* sip, bool prefer_t38, std::string& error)
    {
        // A request or response without a body is treated like an unreadable one. The caller
        // answers it with 488 or counts it as a failure.
        if (!sip || !sip->sip_payload || !sip->sip_payload->pl_data) {
            error = "no SDP";
            return std::nullopt;
        }
        return read_sdp(sip->sip_payload->pl_data, sip->sip_payload->pl_len, prefer_t38, error);
    }

    // Takes the source address of the request nua is handling now and compares its host (never its
    // port) with `trusted`. A request without an address is refused. After a logged refusal,
    // further refusals in the next ten seconds are only counted, and the first one after that logs
    // the total, which includes itself, e.g. "(50 refused)".
    bool trusted_source()
    {
        msg_t* request = nua_current_request(nua);
        su_addrinfo_t* info = request ? msg_addrinfo(request) : nullptr;
        if (!info || !info->ai_addr)
            return false;
        for (const sockaddr_storage& host : trusted)
            if (same_host(info->ai_addr, host))
                return true;
        refused_since_log++;
        auto now = std::chrono::steady_clock::now();
        if (now - last_refused_log >= std::chrono::seconds(REFUSED_LOG_SECONDS)) {
            log("SIP INVITE from " + address_text(info->ai_addr) + " refused (403): not the registrar, the proxy or an allowed host"
                + (refused_since_log > 1 ? " (" + std::to_string(refused_since_log) + " refused)" : std::string()));
            last_refused_log = now;
            refused_since_log = 0;
        }
        return false;
    }

    std::string caller_of(const sip_t* sip)
    {
        // P-Asserted-Identity comes from the trusted proxy; else the From.
        if (sip_p_asserted_identity_t* identity = sip_p_asserted_identity(sip))
            if (identity->paid_url->url_user)
                return clean_caller_number(identity->paid_url->url_user);
        if (sip->sip_from && sip->sip_from->a_url->url_user)
            return clean_caller_number(sip->sip_from->a_url->url_user);
        return {};
    }

    // A known call means a re-INVITE. For a new INVITE the checks run in this order: the source
    // (403), a usable offer (488), then room (486). Each refused handle is destroyed after its
    // response. An accepted call gets the next id, bound as the handle's magic so that later
    // events find it. Nothing is answered here: the owner replies with ring, answer or refuse,
    // because auto-alert and auto-answer are off.
    void on_incoming_invite(nua_handle_t* handle, Call* call, const sip_t* sip)
    {
        if (call) {
            on_reinvite(handle, *call, sip);
            return;
        }
        if (!trusted_source()) {
            nua_respond(handle, SIP_403_FORBIDDEN, TAG_END());
            nua_handle_destroy(handle);
            return;
        }
        std::string error;
        auto offer = remote_sdp(sip, false, error);
        // A T.38 offer while T.38 is off in the account is refused like an unreadable offer.
        if (offer && offer->kind == MediaKind::t38 && !agent.m_account.t38)
            offer.reset();
        if (!offer) {
            nua_respond(handle, SIP_488_NOT_ACCEPTABLE, TAG_END());
            nua_handle_destroy(handle);
            return;
        }
        // Calls that are still ending count too, until their terminated state erases them.
        if (calls.size() >= MAX_CALLS) {
            nua_respond(handle, SIP_486_BUSY_HERE, TAG_END());
            nua_handle_destroy(handle);
            return;
        }
        unsigned id = agent.m_next_call++;
        Call& fresh = calls[id];
        fresh.id = id;
        fresh.handle = handle;
        fresh.incoming = true;
        nua_handle_bind(handle, reinterpret_cast<nua_hmagic_t*>(static_cast<std::uintptr_t>(id)));
        SipEvent event;
        event.kind = SipEventKind::incoming;
        event.call = id;
        event.caller = caller_of(sip);
        log("SIP call " + std::to_string(id) + " from " + (event.caller.empty() ? "an unknown number" : event.caller)
            + (offer->kind == MediaKind::t38 ? " (T.38)" : ""));
        event.remote = *offer;
        agent.post(std::move(event));
    }

    // The far end's re-INVITE: to T.38 when we take it, or a refresh of the
    // audio. Answered at once with our media on the same port.
    void on_reinvite(nua_handle_t* handle, Call& call, const sip_t* sip)
    {
        // When T.38 is on in the account, a re-INVITE that offers both audio and T.38 may be read
        // as T.38.
        std::string error;
        auto offer = remote_sdp(sip, agent.m_account.t38, error);
        if (!offer || (offer->kind == MediaKind::t38 && !agent.m_account.t38)) {
            nua_respond(handle, SIP_488_NOT_ACCEPTABLE, TAG_END());
            return;
        }
        // T.38 is accepted only when the owner has given a T.38 port in the call's local media
        // (through answer or set_local_media). Otherwise we answer 488 and the call stays as it
        // was.
        if (offer->kind == MediaKind::t38 && call.local.t38_port == 0) {
            nua_respond(handle, SIP_488_NOT_ACCEPTABLE, TAG_END());
            return;
        }
        // For example, audio on 40000 with t38_port 40002: after the switch local.port is 40002
        // and audio_port is 40000. A switch back to audio then restores 40000.
        if (offer->kind == MediaKind::t38 && call.local.kind == MediaKind::audio) {
            call.audio_port = call.local.port;
            call.local.port = call.local.t38_port;
        } else if (offer->kind == MediaKind::audio && call.local.kind == MediaKind::t38) {
            call.local.port = call.audio_port;
        }
        call.local.kind = offer->kind;
        // We take the payload the far end chose. pcmu and pcma then say which single codec our
        // answer lists.
        if (offer->kind == MediaKind::audio) {
            call.local.payload = offer->payload;
            call.local.pcmu = call.local.payload == SDP_PCMU;
            call.local.pcma = !call.local.pcmu;
        } else {
            // Our T.38 answer: what both ends can.
            call.local.t38.max_bit_rate = std::min(call.local.t38.max_bit_rate, offer->t38.max_bit_rate);
            call.local.t38.transferred_tcf = offer->t38.transferred_tcf;
            call.local.t38.redundancy = offer->t38.redundancy;
        }
        std::string body = sdp(call);
        nua_respond(handle, SIP_200_OK, SIPTAG_CONTENT_TYPE_STR("application/sdp"), SIPTAG_PAYLOAD_STR(body.c_str()),
                    TAG_END());
        if (offer->kind == MediaKind::t38)
            log("SIP call " + std::to_string(call.id) + ": the far end switched to T.38");
        // The owner hears of the new remote media only after our 200 has gone out.
        post_remote(SipEventKind::media_changed, call, *offer);
    }

    // Handles responses to both kinds of INVITE that we send. While reinvite_pending is set they
    // answer our T.38 re-INVITE; otherwise they answer the call's first INVITE.
    void on_invite_response(Call& call, int status, const char* phrase, const sip_t* sip)
    {
        if (call.reinvite_pending) {
            if (status < 200)
                return;
            call.reinvite_pending = false;
            std::string error;
            // Only a 2xx carries an answer to read.
            auto answer = status < 300 ? remote_sdp(sip, true, error) : std::nullopt;
            // Only a T.38 answer moves the call. Any other final response, including a 2xx whose
            // answer is audio, leaves the call on audio and posts t38_refused, unless the response
            // is a first challenge.
            if (answer && answer->kind == MediaKind::t38) {
                call.audio_port = call.local.port;
                call.local.kind = MediaKind::t38;
                call.local.port = call.local.t38_port;
                log("SIP call " + std::to_string(call.id) + ": switched to T.38");
                post_remote(SipEventKind::media_changed, call, *answer);
            } else if ((status == 401 || status == 407) && sip && !call.authenticated) {
                call.authenticated = true;
                // When the challenge is answered, the re-INVITE stays pending, waiting for the
                // response to the resent request.
                call.reinvite_pending = authenticate(call.handle, sip);
                if (!call.reinvite_pending)
                    post(SipEventKind::t38_refused, call, status, clean_text(phrase, MAX_REASON));
            } else {
                log("SIP call " + std::to_string(call.id) + ": T.38 refused (" + std::to_string(status) + " "
                    + clean_text(phrase, MAX_REASON) + "); the call stays on audio");
                post(SipEventKind::t38_refused, call, status, clean_text(phrase, MAX_REASON));
            }
            return;
        }
        // Once the call is answered or ended, later responses to the first INVITE change nothing.
        if (call.answered || call.ended)
            return;
        if (status == 180 || status == 183) {
            post(SipEventKind::ringing, call, status);
            return;
        }
        if (status < 200)
            return;
        if (status < 300) {
            std::string error;
            auto answer = remote_sdp(sip, false, error);
            // A 2xx without usable audio posts failed (488) and sends BYE. `ended` is set first,
            // so the terminated state that follows does not post `ended` as well.
            if (!answer || answer->kind != MediaKind::audio) {
                call.ended = true;
                post(SipEventKind::failed, call, 488, "answer without usable audio: " + error);
                nua_bye(call.handle, TAG_END());
                return;
            }
            call.answered = true;
            log("SIP call " + std::to_string(call.id) + " answered (" + (answer->payload == SDP_PCMA ? "PCMA" : "PCMU") + ")");
            call.local.payload = answer->payload;
            call.local.pcmu = answer->payload == SDP_PCMU;
            call.local.pcma = !call.local.pcmu;
            post_remote(SipEventKind::answered, call, *answer);
            return;
        }
        // Only the first challenge is answered. A second one, or any other final status, posts
        // failed.
        if ((status == 401 || status == 407) && sip && !call.authenticated) {
            call.authenticated = true;
            if (authenticate(call.handle, sip))
                return;
        }
        call.ended = true;
        post(SipEventKind::failed, call, status, clean_text(phrase, MAX_REASON));
    }

    void on_event(nua_event_t event, int status, const char* phrase, nua_handle_t* handle, nua_hmagic_t* magic,
                  const sip_t* sip, tagi_t tags[])
    {
        // The magic is the call id. Handles never bound to a call (the registration's, a fresh
        // incoming INVITE's) carry 0, which finds no call.
        unsigned id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(magic));
        Call* call = id ? find(id) : nullptr;
        switch (event) {
        case nua_r_register:
            if (handle == registration)
                on_register(status, phrase, sip);
            break;
        case nua_r_unregister:
            break;
        case nua_i_invite:
            on_incoming_invite(handle, call, sip);
            break;
        case nua_r_invite:
            if (call)
                on_invite_response(*call, status, phrase, sip);
            break;
        case nua_i_cancel:
            if (call)
                end_call(*call, "caller cancelled");
            break;
        case nua_i_bye:
            if (call)
                end_call(*call, "far end hung up (BYE)");
            break;
        case nua_i_state: {
            int state = nua_callstate_init;
            tl_gets(tags, NUTAG_CALLSTATE_REF(state), TAG_END());
            // The terminated state is the only place a Call leaves `calls`. The handle is
            // destroyed with it, and `ended` is posted unless it already went out or the hang-up
            // was ours.
            if (call && state == nua_callstate_terminated) {
                end_call(*call, call->answered ? "call ended" : "call not set up", status);
                nua_handle_destroy(call->handle);
                calls.erase(id);
            }
            break;
        }
        case nua_r_shutdown:
            // Only the final response marks the shutdown as done.
            if (status >= 200)
                shut_down = true;
            break;
        case nua_i_options:
        case nua_i_message:
        case nua_i_subscribe:
        case nua_i_refer:
        case nua_i_publish:
        case nua_i_info:
        case nua_i_notify:
        case nua_i_method:
            // Requests outside our calls get nua's own answers; their
            // handles are of no use to us.
            if (handle && !magic && handle != registration)
                nua_handle_destroy(handle);
            break;
        default:
            break;
        }
    }

    static void callback(nua_event_t event, int status, const char* phrase, nua_t*, nua_magic_t* magic,
                         nua_handle_t* handle, nua_hmagic_t* hmagic, const sip_t* sip, tagi_t tags[])
    {
        // `magic` is the Stack that run passed to nua_create, so every nua event reaches the same
        // Stack on the agent thread.
        static_cast<Stack*>(static_cast<void*>(magic))->on_event(event, status, phrase, handle, hmagic, sip, tags);
    }

    // --- commands from the line ---------------------------------------

    void run_command(Command& command)
    {
        // Commands for unknown calls find null. Each case checks for that, so such commands are
        // dropped.
        Call* call = find(command.call);
        switch (command.kind) {
        case Command::invite: {
            // The Call is made under the id that SipAgent::invite already returned to the owner.
            // Its handle carries that id from the start, so every response finds it.
            Call& fresh = calls[command.call];
            fresh.id = command.call;
            fresh.local = command.media;
            std::string to = scheme() + command.number + "@" + uri_host(agent.m_account.registrar);
            fresh.handle = nua_handle(nua, reinterpret_cast<nua_hmagic_t*>(static_cast<std::uintptr_t>(fresh.id)),
                                      SIPTAG_TO_STR(to.c_str()), SIPTAG_FROM_STR(aor.c_str()), TAG_END());
            std::string body = sdp(fresh);
            nua_invite(fresh.handle, SIPTAG_CONTENT_TYPE_STR("application/sdp"), SIPTAG_PAYLOAD_STR(body.c_str()),
                       NUTAG_M_USERNAME(agent.m_account.user.c_str()), TAG_END());
            break;
        }
        // Sends 180 only for a call that is still open, and only when the owner asks, because
        // auto-alert is off.
        case Command::ring:
            if (call && !call->ended)
                nua_respond(call->handle, SIP_180_RINGING, TAG_END());
            break;
        case Command::answer:
            if (call && !call->ended) {
                // The owner's media becomes ours, and the call is marked answered before the 200
                // goes out. A later hang-up then sends BYE.
                call->local = command.media;
                call->answered = true;
                std::string body = sdp(*call);
                nua_respond(call->handle, SIP_200_OK, SIPTAG_CONTENT_TYPE_STR("application/sdp"),
                            SIPTAG_PAYLOAD_STR(body.c_str()), NUTAG_M_USERNAME(agent.m_account.user.c_str()), TAG_END());
            }
            break;
        case Command::refuse:
            if (call && !call->ended) {
                // Because `ended` is set here, the terminated state that follows erases the call
                // without posting `ended`.
                call->ended = true;
                nua_respond(call->handle, command.status, sip_status_phrase(command.status), TAG_END());
            }
            break;
        case Command::reinvite:
            // Only one re-INVITE at a time, and only on an answered call. call.local keeps the
            // audio until on_invite_response sees a T.38 answer.
            if (call && !call->ended && call->answered && !call->reinvite_pending) {
                call->reinvite_pending = true;
                call->authenticated = false;
                SessionDescription offer = command.media;
                std::string body = write_sdp(offer, session_id + call->id, call->sdp_version++);
                nua_invite(call->handle, SIPTAG_CONTENT_TYPE_STR("application/sdp"), SIPTAG_PAYLOAD_STR(body.c_str()),
                           TAG_END());
            }
            break;
        case Command::set_media:
            // Changes only what later answers will give, with no signalling. For example, it lets
            // the far end's T.38 re-INVITE find a T.38 port.
            if (call)
                call->local = command.media;
            break;
        case Command::hang_up:
            // The message depends on the state: 480 for an incoming call not yet answered, CANCEL
            // for an outgoing one, BYE once answered. As with refuse, `ended` is set, so no ended
            // event follows.
            if (!call || call->ended)
                break;
            call->ended = true;
            if (call->incoming && !call->answered)
                nua_respond(call->handle, SIP_480_TEMPORARILY_UNAVAILABLE, TAG_END());
            else if (!call->incoming && !call->answered)
                nua_cancel(call->handle, TAG_END());
            else
                nua_bye(call->handle, TAG_END());
            break;
        }
    }

    // Woken by m_command_fd. The eventfd is drained first, and the whole queue is swapped out
    // under the lock, so commands run without holding m_mutex. Commands queued meanwhile signal
    // the fd again and run on the next wake. m_stopping is checked after the batch, so commands
    // queued before stop still run before su_root_break ends su_root_run in run.
    static int on_command(su_root_magic_t*, su_wait_t*, su_wakeup_arg_t* arg)
    {
        auto* stack = static_cast<Stack*>(static_cast<void*>(arg));
        drain_fd(stack->agent.m_command_fd);
        std::deque<Command> commands;
        {
            std::lock_guard lock(stack->agent.m_mutex);
            commands.swap(stack->agent.m_commands);
        }
        for (Command& command : commands)
            stack->run_command(command);
        if (stack->agent.m_stopping)
            su_root_break(stack->root);
        return 0;
    }
};

// Only stores the account, password and logger; nothing runs until start.
SipAgent::SipAgent(SipAccount account, std::string password, Logger log)
    : m_account(std::move(account))
    , m_password(std::move(password))
    , m_log(std::move(log))
{
}

// stop comes first, so the thread no longer reads the password or the eventfds before they are
// wiped and closed. The fds are closed here even when start failed after creating them.
SipAgent::~SipAgent()
{
    stop();
    std::fill(m_password.begin(), m_password.end(), '\0');
    if (m_command_fd >= 0)
        ::close(m_command_fd);
    if (m_event_fd >= 0)
        ::close(m_event_fd);
}

// Resolves the registrar, which must give at least one address. It then finds the local address
// towards the first hop (the proxy if set, else the registrar); that address is used for the bind
// and the SDP. Next it makes both eventfds, starts the thread, and blocks until run reports the
// start-up: an empty string means the stack is up. On a reported failure the thread has already
// returned and is joined.
bool SipAgent::start(std::string& error)
{
    std::vector<sockaddr_storage> registrar = resolve_host(m_account.registrar);
    const std::string& first_hop = m_account.outbound_proxy.empty() ? m_account.registrar : m_account.outbound_proxy;
    if (registrar.empty()) {
        error = "cannot resolve the SIP registrar " + m_account.registrar;
        return false;
    }
    if (!local_address_towards(resolve_host(first_hop), m_media_address, m_media_ipv6)) {
        error = "no local address reaches " + first_hop;
        return false;
    }
    m_command_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_event_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_command_fd < 0 || m_event_fd < 0) {
        error = "eventfd failed";
        return false;
    }
    std::promise<std::string> started;
    std::future<std::string> result = started.get_future();
    // `started` lives in this frame. run sets it exactly once and never touches it again, and
    // start waits for that, so the reference stays valid for as long as it is used.
    m_thread = std::thread([this, &started] { run(&started); });
    error = result.get();
    if (!error.empty()) {
        m_thread.join();
        return false;
    }
    return true;
}

// Does nothing when the agent never started or is already stopped. The join also waits for run's
// shutdown, roughly 200 ms plus up to SHUTDOWN_MS.
void SipAgent::stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    signal_fd(m_command_fd);
    m_thread.join();
}

// Thread body. It sets up sofia-sip and builds the URIs, the trusted address list and the stack,
// then reports through `started`. It runs the loop until stop, then ends calls and unregisters,
// all on this one thread.
void SipAgent::run(std::promise<std::string>* started)
{
    su_init();
    for (su_log_t* log : { su_log_default, su_log_global, nua_log, nta_log, tport_log, soa_log, sresolv_log, iptsec_log,
                           stun_log, nea_log, nth_client_log, nth_server_log }) {
        // Level 0 keeps only sofia-sip's fatal messages.
        su_log_redirect(log, sofia_logger, &m_log);
        su_log_set_level(log, 0);
    }
    su_home_t home[1] = { SU_HOME_INIT(home) };
    // Parse the extension headers too (P-Asserted-Identity among them).
    sip_update_default_mclass(sip_extend_mclass(nullptr));
    Stack stack(*this);
    stack.root = su_root_create(nullptr);
    std::string error;
    // Bound to the address that reaches the registrar (or the proxy), not to
    // every address: sofia-sip would otherwise put the host's primary address
    // in Via and Contact, which the registrar may not reach.
    std::string bind = stack.scheme() + (m_media_ipv6 ? "[" + m_media_address + "]" : m_media_address) + ":"
        + std::to_string(m_account.port) + stack.transport_parameter();
    // For example, user "100" with registrar "pbx" gives "sip:100@pbx".
    stack.aor = stack.scheme() + m_account.user + "@" + m_account.registrar;
    stack.registrar_uri = stack.scheme() + m_account.registrar + stack.transport_parameter();
    if (!m_account.outbound_proxy.empty())
        stack.proxy_uri = stack.scheme() + m_account.outbound_proxy + stack.transport_parameter() + ";lr";
    for (const std::string& host : m_account.allowed_hosts)
        for (const sockaddr_storage& address : resolve_host(host))
            stack.trusted.push_back(address);
    for (const sockaddr_storage& address : resolve_host(m_account.registrar))
        stack.trusted.push_back(address);
    if (!m_account.outbound_proxy.empty())
        for (const sockaddr_storage& address : resolve_host(m_account.outbound_proxy))
            stack.trusted.push_back(address);

    // Declared here so its destructor deletes the directory on every return path.
    TrustDirectory trust;
    bool tls = m_account.transport == SipTransport::tls;
    if (!stack.root) {
        error = "cannot start the SIP stack";
    } else if (tls && !trust.create(m_account.tls_ca_file, error)) {
        // error says why
    } else {
        su_wait_t wait[1];
        // The command fd joins the root's wait set; on_command gets the Stack as its argument.
        su_wait_create(wait, m_command_fd, SU_WAIT_IN);
        su_root_register(stack.root, wait, Stack::on_command, reinterpret_cast<su_wakeup_arg_t*>(&stack), 0);
        stack.retry_timer = su_timer_create(su_root_task(stack.root), 0);
        // Media is off because our own code writes and reads the SDP. Alerting and answering are
        // left to the owner's commands, and MESSAGE is not taken.
        stack.nua = nua_create(stack.root, Stack::callback, reinterpret_cast<nua_magic_t*>(&stack),
                               NUTAG_URL(bind.c_str()),
                               NUTAG_MEDIA_ENABLE(0),
                               NUTAG_AUTOALERT(0),
                               NUTAG_AUTOANSWER(0),
                               NUTAG_ENABLEMESSAGE(0),
                               NUTAG_ALLOW("INVITE, ACK, BYE, CANCEL, OPTIONS"),
                               TAG_IF(!stack.proxy_uri.empty(), NUTAG_PROXY(stack.proxy_uri.c_str())),
                               // The servers we reach must show a certificate from a CA we
                               // trust, for the name we reach them by. Version 0: the newest
                               // TLS both ends speak (1 would be TLS 1.0 alone).
                               TAG_IF(tls, TPTAG_CERTIFICATE(trust.path().c_str())),
                               TAG_IF(tls, TPTAG_TLS_VERSION(0)),
                               TPTAG_TLS_VERIFY_POLICY(TPTLS_VERIFY_SUBJECTS_OUT),
                               NUTAG_USER_AGENT("casmgr"),
                               TAG_END());
        // The stack exists (or failed to start) at this point. Either way the copy is not needed
        // any more, so it is deleted at once.
        trust.remove();
        if (!stack.nua)
            error = "cannot open SIP port " + std::to_string(m_account.port) + " (" + sip_transport_name(m_account.transport) + ")";
    }
    // After this, start may return, and `started` must not be touched again.
    started->set_value(error);
    if (!error.empty()) {
        // On the failure paths the timer and the root exist only if they were made. Destroying the
        // root also drops the command fd's wait registration.
        if (stack.retry_timer)
            su_timer_destroy(stack.retry_timer);
        if (stack.root)
            su_root_destroy(stack.root);
        su_home_deinit(home);
        su_deinit();
        return;
    }
    // The REGISTER is started before the loop. Its responses are handled once su_root_run runs.
    stack.start_registration();
    // Commands that came before the loop ran.
    signal_fd(m_command_fd);
    su_root_run(stack.root);

    // Stopping: every call ends, the registration is taken back, within a bound.
    for (auto& [id, call] : stack.calls)
        if (!call.ended) {
            call.ended = true;
            if (call.incoming && !call.answered)
                nua_respond(call.handle, SIP_480_TEMPORARILY_UNAVAILABLE, TAG_END());
            else if (!call.answered)
                nua_cancel(call.handle, TAG_END());
            else
                nua_bye(call.handle, TAG_END());
        }
    // Unregisters only when currently registered. A refused or failed registration has nothing to
    // take back.
    if (stack.registration && m_registration == RegistrationState::registered)
        nua_unregister(stack.registration, TAG_END());
    // One 200 ms step gives the BYEs, CANCELs and the unregistration a chance to go out before
    // nua_shutdown.
    su_root_step(stack.root, 200);
    nua_shutdown(stack.nua);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SHUTDOWN_MS);
    // Steps of 100 ms until the shutdown's final response comes or two seconds pass.
    while (!stack.shut_down && std::chrono::steady_clock::now() < deadline)
        su_root_step(stack.root, 100);
    // Torn down in the reverse order of creation: nua, timer, root, home, then the su library.
    nua_destroy(stack.nua);
    su_timer_destroy(stack.retry_timer);
    su_root_destroy(stack.root);
    su_home_deinit(home);
    su_deinit();
}

// Queues under the lock and signals outside it. on_command drains the fd before it swaps the
// queue, so a command is never left waiting without a signal.
void SipAgent::command(Command command)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(std::move(command));
    }
    signal_fd(m_command_fd);
}

// The agent thread's side; the owner learns of the event through m_event_fd.
void SipAgent::post(SipEvent event)
{
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    signal_fd(m_event_fd);
}

// Hands out one event per call. The eventfd counter is drained, and signalled again while events
// remain, so the owner's poll keeps waking: with three events queued, the first two calls
// re-signal and the third leaves the fd quiet. An empty queue gives nothing.
std::optional<SipEvent> SipAgent::take_event()
{
    std::lock_guard lock(m_mutex);
    drain_fd(m_event_fd);
    if (m_events.empty())
        return std::nullopt;
    SipEvent event = std::move(m_events.front());
    m_events.pop_front();
    if (!m_events.empty())
        signal_fd(m_event_fd);
    return event;
}

unsigned SipAgent::invite(const std::string& number, const SessionDescription& offer)
{
    // The id is chosen on the owner's thread and returned before the INVITE exists. Every event
    // for this call will carry it.
    unsigned id = m_next_call++;
    command({ Command::invite, id, 0, number, offer });
    return id;
}

// Each wrapper only queues a command. The effect happens later on the agent thread, where commands
// for unknown calls are dropped, and all but set_local_media are also dropped for calls already
// ended.
void SipAgent::ring(unsigned call) { command({ Command::ring, call, 0, {}, {} }); }
void SipAgent::answer(unsigned call, const SessionDescription& answer) { command({ Command::answer, call, 0, {}, answer }); }
void SipAgent::refuse(unsigned call, int status) { command({ Command::refuse, call, status, {}, {} }); }
void SipAgent::reinvite(unsigned call, const SessionDescription& offer) { command({ Command::reinvite, call, 0, {}, offer }); }
void SipAgent::hang_up(unsigned call) { command({ Command::hang_up, call, 0, {}, {} }); }
void SipAgent::set_local_media(unsigned call, const SessionDescription& local) { command({ Command::set_media, call, 0, {}, local }); }
