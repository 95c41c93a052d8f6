// The modem line's parts on their own: result codes, capability lists, dial
// strings, the data framing against hostile bytes on a pty, and the UUCP
// lock against live, dead and foreign holders.
#include "class1_session.h"
#include "fax_modem.h"
#include "modem_channel.h"
#include "uucp_lock.h"

#include "process.h"

#include <gtest/gtest.h>
#include <tiffio.h>  // SpanDSP's header needs libtiff's first
#include <spandsp.h>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ModemText, ResultCodes)
{
    struct Case {
        const char* line;
        bool final;
        ModemResult result;
    };
    const Case cases[] = {
        { "OK", true, ModemResult::ok },
        { "CONNECT", true, ModemResult::connect },
        { "CONNECT 14400", true, ModemResult::connect },
        { "CONNECTED", false, ModemResult::ok },
        { "NO CARRIER", true, ModemResult::no_carrier },
        { "NO DIAL TONE", true, ModemResult::no_dialtone },
        { "NO DIALTONE", true, ModemResult::no_dialtone },
        { "BUSY", true, ModemResult::busy },
        { "+FCERROR", true, ModemResult::fcerror },
        { " RING ", true, ModemResult::ring },
        { "NMBR = 5551234", false, ModemResult::ok },
        { "OKAY", false, ModemResult::ok },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ModemResult result = ModemResult::ok;
        EXPECT_EQ(parse_result_code(c.line, result), c.final);
        if (c.final) {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST(ModemText, CapabilityLists)
{
    EXPECT_EQ(parse_modulation_list("24,48,72,73,74,96,97,98,121,122,145,146"),
              (std::vector<int> { 24, 48, 72, 73, 74, 96, 97, 98, 121, 122, 145, 146 }));
    EXPECT_EQ(parse_modulation_list("(24,48,72-74)"), (std::vector<int> { 24, 48, 72, 73, 74 }));
    // Nonsense and absurd ranges are dropped, not expanded.
    EXPECT_EQ(parse_modulation_list("x,96,0-99999,5-3"), (std::vector<int> { 96 }));
    EXPECT_EQ(split_capability_list("0,1,1.0"), (std::vector<std::string> { "0", "1", "1.0" }));

    ModemCapabilities v29;
    v29.transmit_modulations = { 24, 48, 72, 96 };
    v29.receive_modulations = { 24, 48, 72, 96, 145, 146 };
    EXPECT_FALSE(v29.has_v17());
    EXPECT_EQ(v29.max_bit_rate(), 9600);

    // What T.30 may offer: V.17 only where the modem has it both ways, and
    // never above the rate the settings allow.
    ModemCapabilities full;
    full.transmit_modulations = parse_modulation_list("24,48,72,73,74,96,97,98,121,122,145,146");
    full.receive_modulations = full.transmit_modulations;
    ModemCapabilities slow;
    slow.transmit_modulations = { 24, 48 };
    slow.receive_modulations = { 24, 48 };
    const int all = T30_SUPPORT_V27TER | T30_SUPPORT_V29 | T30_SUPPORT_V17;
    EXPECT_EQ(class1_supported_modems(full, 14400), all);
    EXPECT_EQ(class1_supported_modems(full, 9600), T30_SUPPORT_V27TER | T30_SUPPORT_V29);
    EXPECT_EQ(class1_supported_modems(full, 4800), T30_SUPPORT_V27TER);
    EXPECT_EQ(class1_supported_modems(v29, 14400), T30_SUPPORT_V27TER | T30_SUPPORT_V29);
    EXPECT_EQ(class1_supported_modems(slow, 14400), T30_SUPPORT_V27TER);
    EXPECT_EQ(class1_modulation(T30_MODEM_V17, 14400, false), 145);
    EXPECT_EQ(class1_modulation(T30_MODEM_V17, 9600, true), 98);
    EXPECT_EQ(class1_modulation(T30_MODEM_V29, 9600, false), 96);
    EXPECT_EQ(class1_modulation(T30_MODEM_V27TER, 4800, false), 48);
    EXPECT_EQ(class1_modulation(T30_MODEM_V29, 14400, false), 0);
}

TEST(ModemText, DialStringsCannotCarryCommands)
{
    for (const char* good : { "5551234", "9,5551234", "*31#5551234", "T5551234W12" })
        EXPECT_TRUE(valid_dial_string(good)) << good;
    for (const char* bad : { "", "555;+FCLASS=0", "555\rATH", "555 1234", "555-1234", "5551234;", "ATZ" })
        EXPECT_FALSE(valid_dial_string(bad)) << bad;
    EXPECT_FALSE(valid_dial_string(std::string(41, '5')));
}

namespace {

// A pty whose master side plays the modem: the test writes what a modem
// (or an attacker behind it) would send.
struct FakeLine {
    FakeLine()
    {
        char name[128];
        EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = name;
        SerialSettings settings;
        settings.device = path;
        settings.flow = FlowControl::none;
        std::string error;
        EXPECT_TRUE(port.open(settings, error)) << error;
    }
    ~FakeLine()
    {
        if (writer.joinable()) {
            tcflush(slave, TCIFLUSH);
            port.close();
            close(slave);
            slave = -1;
            close(master);
            master = -1;
            writer.join();
        }
        port.close();
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }
    // Writes from a thread of its own: more than the pty holds must not
    // block the reader, which is this thread.
    void say(const std::string& bytes)
    {
        if (writer.joinable())
            writer.join();
        writer = std::thread([this, bytes] {
            std::size_t done = 0;
            while (done < bytes.size()) {
                ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
                if (n <= 0)
                    return;
                done += static_cast<std::size_t>(n);
            }
        });
    }

    int master = -1;
    int slave = -1;
    std::string path;
    SerialPort port;
    ModemChannel channel { port };
    std::thread writer;
};

} // namespace

TEST(ModemFraming, DataIsUnstuffedUpToDleEtx)
{
    FakeLine line;
    line.say(std::string("\r\nCONNECT\r\n") + "a\x10\x10" "b\x10\x1a" "c\x10\x41" "d\x10\x03" "\r\nOK\r\n");
    EXPECT_EQ(line.channel.wait_result(1000ms).result, ModemResult::connect);
    std::vector<std::uint8_t> data;
    DataRead read = DataRead::more;
    while (read == DataRead::more)
        read = line.channel.receive_data(data, 100, 1000ms);
    EXPECT_EQ(read, DataRead::end);
    // DLE DLE is one DLE, DLE SUB two, any other DLE pair is no data.
    EXPECT_EQ(data, (std::vector<std::uint8_t> { 'a', 0x10, 'b', 0x10, 0x10, 'c', 'd' }));
    EXPECT_EQ(line.channel.wait_result(1000ms).result, ModemResult::ok);
    EXPECT_EQ(dle_stuff(std::vector<std::uint8_t> { 1, 0x10, 2 }), (std::vector<std::uint8_t> { 1, 0x10, 0x10, 2 }));
}

TEST(ModemFraming, HostileModemOutputIsBounded)
{
    FakeLine line;
    // Endless data with no DLE ETX stops at the limit.
    line.say("\r\nCONNECT\r\n" + std::string(5000, 'x'));
    EXPECT_EQ(line.channel.wait_result(1000ms).result, ModemResult::connect);
    std::vector<std::uint8_t> data;
    DataRead read = DataRead::more;
    while (read == DataRead::more)
        read = line.channel.receive_data(data, 1000, 1000ms);
    EXPECT_EQ(read, DataRead::overflow);
    EXPECT_LE(data.size(), 1001u);
    line.channel.discard_input();

    // Control bytes and endless lines never come back raw, and lines are few.
    std::string babble;
    for (int i = 0; i < 100; ++i)
        babble += "\x1b]0;owned\x07\x9b" + std::string(300, 'y') + "\r\n";
    line.say(babble + "ERROR\r\n");
    ModemReply reply = line.channel.wait_result(2000ms);
    EXPECT_EQ(reply.result, ModemResult::error);
    EXPECT_LE(reply.lines.size(), MODEM_LINES_MAX);
    for (const std::string& text : reply.lines) {
        EXPECT_LE(text.size(), MODEM_LINE_MAX);
        for (unsigned char c : text)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
    }

    // Silence is a timeout, not a hang.
    EXPECT_EQ(line.channel.wait_result(100ms).result, ModemResult::timeout);
}

TEST(ModemLock, LiveDeadAndForeignHolders)
{
    TempDir dir;
    FakeLine line;
    std::string lock_path = uucp_lock_path(dir.path().string(), line.path);
    EXPECT_EQ(lock_path, dir.path().string() + "/LCK.." + line.path.substr(5).replace(3, 1, "_"));

    // A live holder (a child that sleeps) keeps it.
    pid_t sleeper = fork();
    if (sleeper == 0) {
        pause();
        _exit(0);
    }
    char text[16];
    snprintf(text, sizeof text, "%10d\n", static_cast<int>(sleeper));
    write_file(lock_path, text);
    UucpLock lock;
    std::string error;
    EXPECT_EQ(lock.take(dir.path().string(), line.path, error), LockResult::held);
    EXPECT_EQ(lock.holder(), sleeper);
    EXPECT_NE(error.find(std::to_string(sleeper)), std::string::npos) << error;
    EXPECT_EQ(read_file(lock_path), text);

    // Once it is dead the lock is stale and taken over.
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
    EXPECT_EQ(lock.take(dir.path().string(), line.path, error), LockResult::taken) << error;
    snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    EXPECT_EQ(read_file(lock_path), text);
    lock.release();
    EXPECT_FALSE(fs::exists(lock_path));

    // A lock of another program that names no process is stale too; one in
    // the old binary form is read as such.
    write_file(lock_path, "garbage");
    EXPECT_EQ(lock.take(dir.path().string(), line.path, error), LockResult::taken) << error;
    lock.release();
    int parent = static_cast<int>(getppid());
    write_file(lock_path, std::string(reinterpret_cast<const char*>(&parent), sizeof parent));
    EXPECT_EQ(lock.take(dir.path().string(), line.path, error), LockResult::held);
    EXPECT_EQ(lock.holder(), parent);
}
