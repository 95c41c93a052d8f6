// SIP over TCP and TLS, and through an outbound proxy: boards registered with
// a real Kamailio fax each other. Over TLS the registrar must show a
// certificate from the board's CA for the name the board reaches it by;
// certificates made here with openssl stand in for a provider's.
#include "sip_boards.h"

#include <thread>

namespace sip_test {
namespace {

namespace fs = std::filesystem;

// Certificates made by openssl: CAs and servers signed by them.
class Certificates {
public:
    explicit Certificates(fs::path directory)
        : m_directory(std::move(directory))
    {
        fs::create_directories(m_directory);
    }

    // A CA called `name`: its certificate's path.
    fs::path authority(const std::string& name)
    {
        run_openssl({ "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                      "-keyout", key(name), "-out", pem(name), "-subj", "/CN=" + name + " test CA", "-addext",
                      "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign" });
        return pem(name);
    }

    // A server certificate for `host` (an address) signed by `ca`, or by
    // itself when `ca` is empty; its key is key_of(name).
    fs::path server(const std::string& name, const std::string& host, const std::string& ca)
    {
        std::string alt = "subjectAltName=" + std::string(host.find_first_not_of("0123456789.") == std::string::npos ? "IP:" : "DNS:") + host;
        if (ca.empty()) {
            run_openssl({ "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                          "-keyout", key(name), "-out", pem(name), "-subj", "/CN=" + host, "-addext", alt });
            return pem(name);
        }
        std::string request = (m_directory / (name + ".csr")).string();
        run_openssl({ "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key(name),
                      "-out", request, "-subj", "/CN=" + host, "-addext", alt });
        run_openssl({ "x509", "-req", "-in", request, "-CA", pem(ca), "-CAkey", key(ca), "-CAcreateserial", "-days", "2",
                      "-copy_extensions", "copy", "-out", pem(name) });
        return pem(name);
    }

    fs::path key_of(const std::string& name) const { return key(name); }

private:
    std::string pem(const std::string& name) const { return (m_directory / (name + ".pem")).string(); }
    std::string key(const std::string& name) const { return (m_directory / (name + ".key")).string(); }

    void run_openssl(const std::vector<std::string>& args)
    {
        RunOptions options;
        options.cwd = m_directory;
        std::vector<std::string> command { "openssl" };
        command.insert(command.end(), args.begin(), args.end());
        RunResult result = run("/usr/bin/env", command, options);
        ASSERT_EQ(result.code, 0) << result.err;
    }

    fs::path m_directory;
};

class SipTransports : public SipBoards {
protected:
    void SetUp() override
    {
        SipBoards::SetUp();
        REQUIRE_PREREQUISITE(have_program("openssl"), "openssl (Debian package openssl)");
        REQUIRE_PREREQUISITE(fs::exists("/usr/lib/x86_64-linux-gnu/kamailio/modules/tls.so"),
                             "Kamailio's TLS module (Debian package kamailio-tls-modules)");
    }

    // How many lines of `text` hold `part`.
    static int count_of(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // Board 1 faxes a page to board 2; it arrives whole and board 1's event
    // ends well.
    void fax_from_board_1_to_board_2()
    {
        int handle = send_pages(1, "4712", 1);
        ASSERT_GT(handle, 0);
        std::vector<QueuedEvent> received = wait_for_events(2, RECEIVED, 1, 240);
        ASSERT_EQ(received.size(), 1u) << m_boards[0]->log() << m_boards[1]->log() << m_kamailio->log();
        expect_received_pages(2, received[0].handle, 1);
        EXPECT_EQ(final_status(static_cast<std::uint16_t>(handle), 30), 0) << m_boards[0]->log();
    }
};

TEST_F(SipTransports, TwoBoardsFaxEachOtherOverTcp)
{
    two_boards("", {}, "sip_transport = tcp\n");
    fax_from_board_1_to_board_2();
    std::string log = m_kamailio->log();
    EXPECT_NE(log.find("REGISTER 4711 from 127.0.0.1:"), std::string::npos) << log;
    EXPECT_EQ(count_of(log, "over udp"), 0) << log;
    EXPECT_GE(count_of(log, "over tcp"), 4) << "two REGISTERs of each board, the INVITE" << log;
    EXPECT_NE(log.find("INVITE 4712 from 4711 at 127.0.0.1"), std::string::npos) << log;
}

// Board 1's registrar does not exist; its outbound proxy (our Kamailio)
// takes its REGISTER and its calls, and may call it.
TEST_F(SipTransports, ABoardRegistersAndCallsThroughItsOutboundProxy)
{
    make_kamailio({ { "4711", "first-secret" }, { "4712", "second-secret" } });
    ASSERT_TRUE(m_kamailio->start()) << m_kamailio->log();
    std::string proxy = "127.0.0.1:" + std::to_string(m_kamailio->port());
    std::string nowhere = "127.0.0.3:" + std::to_string(free_udp_port());
    ASSERT_TRUE(sip_board(1, "4711", "first-secret", "sip_registrar = " + nowhere + "\nsip_outbound_proxy = " + proxy + "\n",
                          "4 sip\n"));
    ASSERT_TRUE(sip_board(2, "4712", "second-secret", {}, "4 sip\n"));
    ASSERT_TRUE(log_shows_within(*m_boards[0], "SIP registered as sip:4711@" + nowhere, 10)) << m_boards[0]->log();
    ASSERT_TRUE(log_shows_within(*m_boards[1], "SIP registered", 10)) << m_boards[1]->log();
    fax_from_board_1_to_board_2();
    EXPECT_NE(m_kamailio->log().find("INVITE 4712 from 4711"), std::string::npos) << m_kamailio->log();
    // Board 2 calls back: the INVITE comes from the proxy, which board 1 trusts.
    int handle = send_pages(2, "4711", 1);
    ASSERT_GT(handle, 0);
    std::vector<QueuedEvent> received = wait_for_events(1, RECEIVED, 1, 240);
    ASSERT_EQ(received.size(), 1u) << m_boards[0]->log() << m_boards[1]->log();
    expect_received_pages(1, received[0].handle, 1);
}

TEST_F(SipTransports, TwoBoardsFaxEachOtherOverTlsWithTheRegistrarVerified)
{
    Certificates certificates(m_dir / "certificates");
    fs::path ca = certificates.authority("ours");
    fs::path server = certificates.server("registrar", "127.0.0.1", "ours");
    make_kamailio({ { "4711", "first-secret" }, { "4712", "second-secret" } });
    std::uint16_t tls_port = free_udp_port();
    m_kamailio->enable_tls(tls_port, server, certificates.key_of("registrar"));
    two_boards("", {}, "sip_transport = tls\nsip_registrar = 127.0.0.1:" + std::to_string(tls_port) + "\nsip_tls_ca_file = "
                           + ca.string() + "\n");
    EXPECT_NE(m_boards[0]->log().find("SIP registered as sips:4711@127.0.0.1:" + std::to_string(tls_port)), std::string::npos)
        << m_boards[0]->log();
    fax_from_board_1_to_board_2();
    std::string log = m_kamailio->log();
    EXPECT_EQ(count_of(log, "over udp") + count_of(log, "over tcp"), 0) << log;
    EXPECT_NE(log.find("INVITE 4712 from 4711 at 127.0.0.1"), std::string::npos) << log;
    EXPECT_GE(count_of(log, "over tls"), 4) << log;
}

// A registrar whose certificate the board cannot trust gets no REGISTER: the
// board says so once and waits before the next try.
TEST_F(SipTransports, ARegistrarWithAnUntrustedCertificateIsNotRegisteredWith)
{
    Certificates certificates(m_dir / "certificates");
    fs::path ca = certificates.authority("ours");
    certificates.authority("theirs");
    struct Case {
        const char* name;
        const char* host;    // the certificate's name
        const char* signer;  // empty: self-signed
    };
    const Case cases[] = {
        { "self-signed", "127.0.0.1", "" },
        { "signed-by-another-ca", "127.0.0.1", "theirs" },
        { "for-another-name", "sip.other.example", "ours" },
    };
    // An unstarted Kamailio gives sip_board its default registrar; each case
    // names its own.
    make_kamailio({});
    std::vector<std::unique_ptr<Kamailio>> registrars;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        fs::path server = certificates.server(c.name, c.host, c.signer);
        registrars.push_back(std::make_unique<Kamailio>(m_dir / (std::string("kamailio-") + c.name), free_udp_port(),
                                                        std::vector<KamailioAccount> { { "4711", "secret" } }));
        std::uint16_t tls_port = free_udp_port();
        registrars.back()->enable_tls(tls_port, server, certificates.key_of(c.name));
        ASSERT_TRUE(registrars.back()->start()) << registrars.back()->log();
        ASSERT_TRUE(sip_board(static_cast<int>(i) + 1, "4711", "secret",
                              "sip_transport = tls\nsip_registrar = 127.0.0.1:" + std::to_string(tls_port)
                                  + "\nsip_tls_ca_file = " + ca.string() + "\n"));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The REGISTER's transaction runs out (32 s): the connection was dropped.
        EXPECT_TRUE(log_shows_within(*m_boards[i], "untrusted registrar certificate", 45)) << m_boards[i]->log();
    }
    // Long enough for a storm of retries to show; the first retry is due after 15 s.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::string log = m_boards[i]->log();
        EXPECT_EQ(count_of(log, "SIP registration failed"), 1) << log;
        EXPECT_EQ(log.find("SIP registered"), std::string::npos) << log;
        EXPECT_EQ(registrars[i]->registers_from("4711"), 0) << registrars[i]->log();
    }
}

} // namespace
} // namespace sip_test
