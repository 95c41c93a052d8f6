/*
 * Parses the SIP account's key/value settings into a SipAccount one key at a time. Each key
 * returns an empty string on success or a message naming the key. check_sip_account() then checks
 * the finished account as a whole, so it must run after every setting has been applied.
 * read_sip_password() opens the password file without following a final symbolic link. It refuses
 * the file unless it is a regular file owned by the effective user, closed to group and others,
 * and no longer than MAX_PASSWORD; only its first line is kept.
 */
#include "sip_account.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t MAX_HOST = 253;
constexpr std::size_t MAX_USER = 64;
constexpr std::size_t MAX_PASSWORD = 256;
constexpr std::size_t MAX_ALLOWED_HOSTS = 32;
// At least this many ports: each call takes two (RTP and RTCP's neighbour).
constexpr int MIN_MEDIA_PORTS = 2;

bool is_alnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The user part of a SIP URI as we accept it: characters that need no
// escaping and cannot end the URI or start a header.
bool valid_user(std::string_view text)
{
    // Empty text, or text longer than MAX_USER, fails before any character is checked.
    if (text.empty() || text.size() > MAX_USER)
        return false;
    // Letters, digits and ._-+~*! are the whole set, so '@', ':' and ';' are refused.
    for (char c : text)
        if (!is_alnum(c) && std::strchr("._-+~*!", c) == nullptr)
            return false;
    return true;
}

bool parse_number(std::string_view text, long low, long high, long& value)
{
    // Six digits at most keep value far from overflowing a long before the range check. Leading
    // zeros are allowed: "065535" reads as 65535.
    if (text.empty() || text.size() > 6)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

std::string parse_yes_no(std::string_view key, std::string_view value, bool& flag)
{
    // Only lower-case yes and no are taken, and flag is left untouched on error.
    if (value == "yes" || value == "no") {
        flag = value == "yes";
        return {};
    }
    return std::string(key) + " must be yes or no";
}

} // namespace

const char* sip_transport_name(SipTransport transport)
{
    // Any value other than tcp or tls names udp.
    switch (transport) {
    case SipTransport::tcp:
        return "tcp";
    case SipTransport::tls:
        return "tls";
    case SipTransport::udp:
        break;
    }
    return "udp";
}

bool valid_sip_host(std::string_view text)
{
    // MAX_HOST + 8 leaves room for brackets and a :port suffix: "[" and "]" plus ":65535" make 8.
    if (text.empty() || text.size() > MAX_HOST + 8 || text.front() == '-' || text.front() == '.')
        return false;
    // The character set admits bracketed IPv6 literals and a port, as in "[::1]:5061" or
    // "host:5060".
    for (char c : text)
        if (!is_alnum(c) && std::strchr(".-:[]", c) == nullptr)
            return false;
    return true;
}

std::string apply_sip_setting(std::string_view key, std::string_view value, SipAccount& account)
{
    std::string name(key);
    // Each setter writes its field only when value passes, so the previous value survives an
    // error.
    auto host = [&](std::string& field) -> std::string {
        if (!valid_sip_host(value))
            return name + " must be a host name or address, with :port if not the standard one";
        field = std::string(value);
        return {};
    };
    auto user = [&](std::string& field) -> std::string {
        if (!valid_user(value))
            return name + " must be 1 to 64 letters, digits or ._-+~*!";
        field = std::string(value);
        return {};
    };
    long number = 0;
    if (key == "sip_registrar")
        return host(account.registrar);
    if (key == "sip_outbound_proxy")
        return host(account.outbound_proxy);
    if (key == "sip_user")
        return user(account.user);
    if (key == "sip_auth_user")
        return user(account.auth_user);
    if (key == "sip_password_file") {
        // Only an absolute path of up to 4096 characters is taken; the file is not opened here.
        if (value.empty() || value.front() != '/' || value.size() > 4096)
            return "sip_password_file must be an absolute path";
        account.password_file = std::string(value);
        return {};
    }
    if (key == "sip_tls_ca_file") {
        if (value.empty() || value.front() != '/' || value.size() > 4096)
            return "sip_tls_ca_file must be an absolute path";
        account.tls_ca_file = std::string(value);
        return {};
    }
    if (key == "sip_transport") {
        if (value == "udp")
            account.transport = SipTransport::udp;
        else if (value == "tcp")
            account.transport = SipTransport::tcp;
        else if (value == "tls")
            account.transport = SipTransport::tls;
        else
            return "sip_transport must be udp, tcp or tls";
        return {};
    }
    if (key == "sip_port") {
        if (!parse_number(value, 1, 65535, number))
            return "sip_port must be a port number, 1 to 65535";
        account.port = static_cast<std::uint16_t>(number);
        return {};
    }
    if (key == "sip_media_ports") {
        // The first dash splits the range. "10000-10001" is the smallest accepted range, at two
        // ports; a first port above the last gives a negative count and fails.
        std::size_t dash = value.find('-');
        long first = 0, last = 0;
        if (dash == std::string_view::npos || !parse_number(value.substr(0, dash), 1024, 65535, first)
            || !parse_number(value.substr(dash + 1), 1024, 65535, last) || last - first + 1 < MIN_MEDIA_PORTS)
            return "sip_media_ports must be FIRST-LAST, two ports or more from 1024 to 65535";
        account.media_first = static_cast<std::uint16_t>(first);
        account.media_last = static_cast<std::uint16_t>(last);
        return {};
    }
    if (key == "sip_t38")
        return parse_yes_no(key, value, account.t38);
    if (key == "sip_t38_on_tones")
        return parse_yes_no(key, value, account.t38_on_tones);
    if (key == "sip_allowed_hosts") {
        std::vector<std::string> hosts;
        std::size_t start = 0;
        // The <= lets an empty value produce an empty list, which clears any hosts set before.
        // Commas and spaces both separate, and the empty parts left by repeated separators are
        // skipped.
        while (start <= value.size()) {
            std::size_t end = value.find_first_of(", ", start);
            std::string_view part = value.substr(start, end == std::string_view::npos ? value.npos : end - start);
            if (!part.empty()) {
                if (!valid_sip_host(part))
                    return "sip_allowed_hosts must be host names or addresses separated by commas";
                hosts.emplace_back(part);
            }
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
        // The count is checked after every part has been parsed, so 33 valid hosts get this
        // message, not the format one.
        if (hosts.size() > MAX_ALLOWED_HOSTS)
            return "sip_allowed_hosts names more than 32 hosts";
        account.allowed_hosts = std::move(hosts);
        return {};
    }
    return "unknown setting '" + name + "'";
}

std::string check_sip_account(const SipAccount& account)
{
    // Without a configured account, an error is returned only when some other SIP setting was
    // made; with none, the result is empty.
    bool any = !account.user.empty() || !account.auth_user.empty() || !account.password_file.empty()
        || !account.outbound_proxy.empty() || !account.allowed_hosts.empty();
    if (!account.configured())
        return any ? "the SIP settings need sip_registrar" : "";
    if (account.user.empty())
        return "the SIP settings need sip_user";
    if (account.password_file.empty())
        return "the SIP settings need sip_password_file";
    // The signalling port must stay outside the media range: port 5060 with media ports 5000-6000
    // fails here.
    if (account.port >= account.media_first && account.port <= account.media_last)
        return "sip_port lies inside sip_media_ports";
    return {};
}

bool read_sip_password(const std::string& path, std::string& password, std::string& error)
{
    // O_NOFOLLOW makes a symbolic link in the last component fail with ELOOP, which gets its own
    // message. O_NONBLOCK keeps a FIFO from blocking the open, and the regular-file check below
    // then refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ELOOP ? "the SIP password file " + path + " is a symbolic link"
                               : "cannot open the SIP password file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // The checks use the open descriptor, so they describe the file that is actually read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        error = "the SIP password file " + path + " is not a regular file";
    else if (st.st_uid != ::geteuid())
        error = "the SIP password file " + path + " belongs to another user";
    else if (st.st_mode & (S_IRWXG | S_IRWXO))
        error = "the SIP password file " + path + " may be read or written by other users (chmod 600 it)";
    else if (st.st_size > static_cast<off_t>(MAX_PASSWORD))
        error = "the SIP password file " + path + " is longer than a password";
    std::string text;
    if (error.empty()) {
        text.resize(MAX_PASSWORD + 1);
        // A failed read leaves text empty, which is reported below as an empty file.
        ssize_t got = ::read(fd, text.data(), text.size());
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::close(fd);
    if (!error.empty())
        return false;
    // Only the first line counts, so an editor's trailing newline is dropped: "abc\n" gives "abc".
    std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos)
        text.resize(end);
    // Any control character left after the cut, a tab included, fails the whole file.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            error = "the SIP password file " + path + " holds a control character";
            return false;
        }
    // A file that starts with a newline gives an empty first line and is refused.
    if (text.empty()) {
        error = "the SIP password file " + path + " is empty";
        return false;
    }
    password = std::move(text);
    return true;
}
