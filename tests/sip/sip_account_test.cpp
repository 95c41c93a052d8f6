// The SIP account of a board: its SETTINGS keys and the password file that
// only the manager's user may read.
#include "board_settings.h"
#include "manager.h"
#include "process.h"

#include "prerequisites.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;

// Each text is parsed into a fresh BoardSettings. An accepted text must return true, and a refused
// one must return false with the expected fragment somewhere in its message. Afterwards the
// fullest text is parsed once more so that every parsed field can be checked against the value
// written.
TEST(SipAccount, SettingsAreReadOrRefusedWithTheirLine)
{
    struct Case {
        const char* name;
        const char* text;
        const char* error;  // part of the message when refused; nullptr: accepted
    };
    // The three keys the "no ..." cases show are required; the registrar keeps its port as part of
    // the host string.
    const char* complete = "sip_registrar = pbx.example.net:5070\nsip_user = 4711\nsip_password_file = /etc/casmgr/sip.pw\n";
    // Adds every optional key to the required ones: the proxy is a bracketed IPv6 address with a
    // port, and the allowed hosts mix an address and a name. The checks after the loop read these
    // values back.
    std::string with_all = std::string(complete)
        + "sip_auth_user = fax-4711\nsip_outbound_proxy = [2001:db8::5]:5060\nsip_transport = tls\nsip_port = 5062\n"
          "sip_tls_ca_file = /etc/casmgr/provider-ca.pem\n"
          "sip_media_ports = 30000-30099\nsip_t38 = no\nsip_t38_on_tones = no\nsip_allowed_hosts = 192.0.2.9, gw.example.net\n";
    // Each key is valid alone: 30010 lies within 30000-30099, so only the check that compares
    // sip_port with the media range refuses this text.
    std::string port_in_range = std::string(complete) + "sip_port = 30010\nsip_media_ports = 30000-30099\n";
    // Most refused texts hold only the bad key. Their expected fragment names that key rather than
    // a missing required key, so a bad line is reported before the required keys are checked. An
    // empty text is accepted as a board with no SIP account.
    const Case cases[] = {
        { "no account", "", nullptr },
        { "complete", complete, nullptr },
        { "every key", with_all.c_str(), nullptr },
        { "no registrar", "sip_user = 4711\n", "need sip_registrar" },
        { "no user", "sip_registrar = pbx\nsip_password_file = /pw\n", "need sip_user" },
        { "no password file", "sip_registrar = pbx\nsip_user = 1\n", "need sip_password_file" },
        { "relative password file", "sip_password_file = sip.pw\n", "line 1: sip_password_file must be an absolute path" },
        { "user that ends the URI", "sip_user = 4711@evil.example\n", "sip_user must be" },
        { "user with a header", "sip_user = a;b\n", "sip_user must be" },
        { "host with a space", "sip_registrar = pbx example\n", "sip_registrar must be" },
        { "host with a URI", "sip_outbound_proxy = sip:pbx;lr\n", "sip_outbound_proxy must be" },
        { "transport", "sip_transport = sctp\n", "udp, tcp or tls" },
        { "relative CA file", "sip_tls_ca_file = ca.pem\n", "sip_tls_ca_file must be an absolute path" },
        { "port zero", "sip_port = 0\n", "sip_port must be" },
        { "port too big", "sip_port = 70000\n", "sip_port must be" },
        { "range reversed", "sip_media_ports = 40010-40000\n", "sip_media_ports must be" },
        { "range of one", "sip_media_ports = 40000-40000\n", "sip_media_ports must be" },
        { "range without dash", "sip_media_ports = 40000\n", "sip_media_ports must be" },
        { "privileged range", "sip_media_ports = 100-200\n", "sip_media_ports must be" },
        { "SIP port among the media ports", port_in_range.c_str(), "sip_port lies inside" },
        { "t38 word", "sip_t38 = maybe\n", "sip_t38 must be yes or no" },
        { "bad allowed host", "sip_allowed_hosts = ok.example, bad/host\n", "sip_allowed_hosts must be" },
        { "misspelt key", "sip_registar = pbx\n", "unknown setting 'sip_registar'" },
    };
    // SCOPED_TRACE tags any failure inside the loop with the case's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new BoardSettings for each case, so no value parsed earlier can make a later case
        // pass.
        BoardSettings settings;
        std::string error;
        bool accepted = parse_board_settings(c.text, settings, error);
        if (c.error == nullptr) {
            EXPECT_TRUE(accepted) << error;
        } else {
            EXPECT_FALSE(accepted);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    BoardSettings settings;
    std::string error;
    // ASSERT rather than EXPECT, since the field checks below mean nothing if parsing failed.
    ASSERT_TRUE(parse_board_settings(with_all, settings, error)) << error;
    const SipAccount& sip = settings.sip;
    EXPECT_EQ(sip.registrar, "pbx.example.net:5070");
    // With sip_auth_user set, the digest user is "fax-4711", not the sip_user 4711.
    EXPECT_EQ(sip.digest_user(), "fax-4711");
    EXPECT_EQ(sip.outbound_proxy, "[2001:db8::5]:5060");
    EXPECT_EQ(sip.transport, SipTransport::tls);
    EXPECT_EQ(sip.tls_ca_file, "/etc/casmgr/provider-ca.pem");
    EXPECT_EQ(sip.port, 5062);
    // "30000-30099" splits at the dash into the first and last media port, both inclusive.
    EXPECT_EQ(sip.media_first, 30000);
    EXPECT_EQ(sip.media_last, 30099);
    EXPECT_FALSE(sip.t38);
    EXPECT_FALSE(sip.t38_on_tones);
    // The comma-separated list is split and the spaces after each comma are dropped, leaving two
    // entries in their written order.
    EXPECT_EQ(sip.allowed_hosts, (std::vector<std::string> { "192.0.2.9", "gw.example.net" }));
}

// The password is read only from a private regular file of the manager's
// own user; the reason names the file and never shows what it holds.
TEST(SipAccount, PasswordFileMustBePrivate)
{
    TempDir dir;
    const std::string secret = "s3cret-Pa55";
    fs::path file = dir / "sip.pw";
    // Only the first line is the password; its newline and the line after it are not part of the
    // value compared below.
    write_file(file, secret + "\nsecond line ignored\n");
    // replace sets the mode to exactly owner read and write, which is the one form
    // read_sip_password accepts here.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    std::string password, error;
    ASSERT_TRUE(read_sip_password(file, password, error)) << error;
    EXPECT_EQ(password, secret);

    struct Case {
        const char* name;
        // Turns the private file prepared at the top of the loop into the one form this case must
        // refuse.
        std::function<void()> make;
        const char* error;
    };
    const Case cases[] = {
        { "group-readable", [&] { fs::permissions(file, fs::perms::group_read, fs::perm_options::add); }, "other users" },
        { "world-readable", [&] { fs::permissions(file, fs::perms::others_read, fs::perm_options::add); }, "other users" },
        { "a link", [&] { fs::rename(file, dir / "real"); fs::create_symlink(dir / "real", file); }, "symbolic link" },
        { "foreign-owned",
          [&] {
              // Changing the owner to another uid needs root, so without root this case is skipped
              // rather than failed.
              REQUIRE_PREREQUISITE(::geteuid() == 0, "changing a file's owner needs root");
              ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
          },
          "another user" },
        { "a directory", [&] { fs::remove(file); fs::create_directory(file); }, "not a regular file" },
        { "empty", [&] { write_file(file, "\n"); }, "is empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes whatever the previous case left at the path (a directory or a link) and the
        // link's target "real", so each case starts from the same private file.
        fs::remove_all(file);
        fs::remove_all(dir / "real");
        write_file(file, secret + "\n");
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        c.make();
        // Cleared so that the emptiness checked below comes from this call alone.
        password.clear();
        error.clear();
        EXPECT_FALSE(read_sip_password(file, password, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // No refusal message may contain the password, whichever check refused it.
        EXPECT_EQ(error.find(secret), std::string::npos);
        EXPECT_TRUE(password.empty());
    }
}

// A manager whose password file others may read refuses to start, and its
// message shows the file, not the password.
TEST(SipAccount, ManagerRefusesToStartWithAReadablePasswordFile)
{
    RunDirectory run_directory;
    TempDir dir;
    const std::string secret = "hunter2-never-shown";
    fs::path password = dir / "sip.pw";
    write_file(password, secret + "\n");
    // The password file is also readable by others, while SETTINGS below stays private, so the
    // only reason to refuse is the password file.
    fs::permissions(password, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
                    fs::perm_options::replace);
    fs::create_directories(dir / "cas");
    write_file(dir / "cas" / "SETTINGS", "sip_registrar = 127.0.0.1:5999\nsip_user = 4711\nsip_password_file = "
                   + password.string() + "\n");
    fs::permissions(dir / "cas" / "SETTINGS", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    RunOptions options;
    options.timeout_seconds = 20;
    // Runs the manager as board 1 on the prepared directory; the timeout ends a run that neither
    // refuses nor exits.
    RunResult result = run("casmgr", { "-b", "1", "-d", (dir / "cas").string() }, options);
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("may be read or written by other users"), std::string::npos) << result.err;
    // Like the refusal messages checked earlier, the startup message must not echo the password.
    EXPECT_EQ(result.err.find(secret), std::string::npos);
}

// A TLS account whose CA file is missing or holds no certificate stops the
// manager at the start with the reason, rather than registering unverified.
TEST(SipAccount, ManagerRefusesToStartOverTlsWithoutCertificatesToTrust)
{
    RunDirectory run_directory;
    TempDir dir;
    fs::path password = dir / "sip.pw";
    write_file(password, "secret\n");
    fs::permissions(password, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    // The empty file exists but holds no certificate; missing.pem is never created. Both must give
    // the same refusal.
    write_file(dir / "empty.pem", "");
    fs::create_directories(dir / "cas");
    for (const fs::path& ca_file : { dir / "missing.pem", dir / "empty.pem" }) {
        SCOPED_TRACE(ca_file.string());
        // SETTINGS is rewritten for each CA file with the same registrar, user and password file,
        // so only sip_tls_ca_file differs between the two runs.
        write_file(dir / "cas" / "SETTINGS", "sip_registrar = 127.0.0.1:5999\nsip_user = 4711\nsip_transport = tls\n"
                       "sip_password_file = " + password.string() + "\nsip_tls_ca_file = " + ca_file.string() + "\n");
        fs::permissions(dir / "cas" / "SETTINGS", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        RunOptions options;
        options.timeout_seconds = 20;
        RunResult result = run("casmgr", { "-b", "1", "-d", (dir / "cas").string() }, options);
        EXPECT_EQ(result.code, 1);
        // The message must name the CA file from SETTINGS, so each run is matched against its own
        // path.
        EXPECT_NE(result.err.find("no certificates in sip_tls_ca_file " + ca_file.string()), std::string::npos) << result.err;
    }
}
