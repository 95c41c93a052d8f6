// A board's SIP account: the sip_* keys of the SETTINGS file and the file
// that holds the password. Only plain text here, no SIP stack, so that the
// settings can be read and checked before anything goes on the network.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class SipTransport { udp, tcp, tls };

struct SipAccount {
    std::string registrar;       // host or host:port; empty: the board has no SIP account
    std::string user;            // the account's user (the number others dial)
    std::string auth_user;       // digest user name; empty: the user
    std::string password_file;   // absolute path; the password itself is never kept here
    std::string outbound_proxy;  // host or host:port; empty: requests go to the registrar
    SipTransport transport = SipTransport::udp;
    // The certificates that TLS servers (registrar, proxy) are checked against.
    std::string tls_ca_file = "/etc/ssl/certs/ca-certificates.crt";
    std::uint16_t port = 5060;   // our local SIP port
    std::uint16_t media_first = 40000;  // RTP and UDPTL ports of our calls
    std::uint16_t media_last = 40999;
    bool t38 = true;             // offer and accept T.38
    bool t38_on_tones = true;    // ask for T.38 when the far end's fax tones are heard
    std::vector<std::string> allowed_hosts;  // may call us besides the registrar and proxy

    bool configured() const { return !registrar.empty(); }
    const std::string& digest_user() const { return auth_user.empty() ? user : auth_user; }
};

const char* sip_transport_name(SipTransport transport);

// Applies one sip_* key of SETTINGS; empty, or the reason the value is wrong.
std::string apply_sip_setting(std::string_view key, std::string_view value, SipAccount& account);

// Once the whole file is read: empty when the account is complete (or absent).
std::string check_sip_account(const SipAccount& account);

// Reads the password from its file: a regular file (not a link) of the
// manager's user that no one else may read or write, its first line. False
// with `error` (which names the file, never its contents) otherwise.
bool read_sip_password(const std::string& path, std::string& password, std::string& error);

// "host" or "host:port" or "[v6]:port": letters, digits and ".-:[]" only.
bool valid_sip_host(std::string_view text);
