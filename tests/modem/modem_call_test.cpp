// Real Class 1 calls over a pair of iaxmodems: our modem line against efax
// (an independent T.30 over Class 1) and against itself, pages compared
// pixel by pixel with libtiff as the reader.
#include "class1_session.h"
#include "fax_modem.h"
#include "fax_test_pages.h"
#include "iax_modems.h"
#include "prerequisites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class ModemCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PREREQUISITE(have_program("iaxmodem"), "iaxmodem is not installed");
        REQUIRE_PREREQUISITE(have_program("efax"), "efax is not installed");
        std::string error;
        ASSERT_TRUE(modems.start(error)) << error;
    }

    ModemSettings settings_for(int which) const
    {
        ModemSettings settings;
        settings.serial.device = modems.device(which);
        settings.serial.flow = FlowControl::none;  // a pty has no RTS/CTS
        settings.lock_directory = modems.scratch().path().string();
        return settings;
    }

    IaxModemPair modems;
};

// KESTRO_MODEM_TRACE=1 shows the modem dialogue on standard error.
void trace(FaxModem& modem, const char* who = "")
{
    if (std::getenv("KESTRO_MODEM_TRACE"))
        modem.channel().set_trace([who](const std::string& line) { fprintf(stderr, "%s%s\n", who, line.c_str()); });
}

FaxOptions sending(const fs::path& tiff)
{
    FaxOptions options;
    options.calling = true;
    options.local_ident = "5552000";
    options.send_file = tiff.string();
    options.ecm = false;
    return options;
}

// iaxmodem cannot be called for a few seconds after ATZ, which opening a
// modem sends.
void let_modem_settle()
{
    std::this_thread::sleep_for(5s);
}

FaxOptions receiving(const fs::path& tiff)
{
    FaxOptions options;
    options.calling = false;
    options.local_ident = "5552001";
    options.receive_file = tiff.string();
    return options;
}

// Waits for the call to ring on `modem`, answers it and receives into `tiff`.
ModemSessionEnd answer_and_receive(FaxModem& modem, const FaxOptions& options, int& completion, int& pages,
                                   std::string& trouble)
{
    std::string caller;
    ModemResult event = ModemResult::timeout;
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (event != ModemResult::ring && std::chrono::steady_clock::now() < deadline)
        event = modem.wait_idle(1000ms, caller);
    if (event != ModemResult::ring || modem.answer(60s) != DialResult::connected) {
        trouble = "no call to answer";
        return ModemSessionEnd::line_lost;
    }
    std::atomic<bool> stop { false };
    ClassOneSession session(modem, options, true, stop);
    ModemSessionEnd end = session.run();
    completion = session.endpoint().completion();
    pages = session.endpoint().progress().pages;
    trouble = session.trouble();
    modem.hang_up();
    return end;
}

// The pages that arrived are the pages sent. `efax_margin`: efax sends
// every page with a band of blank rows on top, where its header line goes
// (its header cannot be turned off, only set to a blank line); the page
// grows by that band, which must be blank and no more than a few rows.
void expect_same_pages(const fs::path& sent, const fs::path& received, bool efax_margin = false)
{
    std::vector<PagePixels> want = read_tiff_pages(sent);
    std::vector<PagePixels> got = read_tiff_pages(received);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t page = 0; page < want.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const auto& w = want[page].rows;
        const auto& g = got[page].rows;
        ASSERT_GE(g.size(), w.size());
        std::size_t margin = g.size() - w.size();
        if (efax_margin) {
            ASSERT_GT(margin, 0u);
            ASSERT_LT(margin, 64u);
        } else {
            ASSERT_EQ(margin, 0u);
        }
        for (std::size_t row = 0; row < margin; ++row)
            ASSERT_EQ(std::count(g[row].begin(), g[row].end(), 1), 0) << "margin row " << row << " is not blank";
        for (std::size_t row = 0; row < w.size(); ++row)
            ASSERT_EQ(g[row + margin], w[row]) << "row " << row << " differs";
    }
}

// efax reads a TIFF's image data up to the end of the file, so a file with
// its directory after the data (as libtiff writes it) sends junk rows after
// the page; efax's own converter writes files it reads right, one per page.
std::vector<std::string> efax_pages(const fs::path& tiff, const fs::path& directory)
{
    std::vector<std::string> files;
    std::size_t count = read_tiff_pages(tiff).size();
    for (std::size_t page = 0; page < count; ++page) {
        fs::path pbm = directory / ("efax-page-" + std::to_string(page + 1) + ".pbm");
        fs::path g3 = directory / ("efax-page." + std::to_string(page + 1));
        RunResult made = run("/usr/bin/env", { "convert", tiff.string() + "[" + std::to_string(page) + "]", pbm.string() });
        EXPECT_EQ(made.code, 0) << made.err;
        made = run("/usr/bin/env", { "efix", "-i", "pbm", "-o", "tiffg3", "-n", g3.string(), pbm.string() });
        EXPECT_EQ(made.code, 0) << made.err;
        files.push_back(g3.string());
    }
    return files;
}

} // namespace

TEST_F(ModemCall, DiscoversAClass1ModemWithV17)
{
    FaxModem modem;
    std::string error;
    ASSERT_TRUE(modem.open(settings_for(0), error)) << error;
    EXPECT_TRUE(modem.capabilities().class1);
    EXPECT_TRUE(modem.capabilities().has_v17());
    EXPECT_EQ(modem.capabilities().max_bit_rate(), 14400);
    // The lock names the pty behind the symlink and holds our process id.
    EXPECT_TRUE(fs::exists(uucp_lock_path(settings_for(0).lock_directory, modems.device(0))));
}

TEST_F(ModemCall, SendsFinePagesToEfax)
{
    fs::path tiff = modems.scratch() / "send.tif";
    make_fax_tiff(tiff, 2, true, 400);
    fs::path received = modems.scratch() / "efax-in";
    Background efax({ "efax", "-d", modems.device(1), "-o1", "-iS0=1", "-w", "-x",
                      (modems.scratch() / "LCK..efax").string(), "-r", received.string() },
                    modems.scratch() / "efax.log");
    std::this_thread::sleep_for(1s);  // efax initialises its modem

    FaxModem modem;
    std::string error;
    ASSERT_TRUE(modem.open(settings_for(0), error)) << error;
    trace(modem);
    ASSERT_EQ(modem.dial("5552001", 60s), DialResult::connected);
    std::atomic<bool> stop { false };
    ClassOneSession session(modem, sending(tiff), false, stop);
    ModemSessionEnd end = session.run();
    modem.hang_up();
    EXPECT_EQ(end, ModemSessionEnd::completed) << session.trouble();
    EXPECT_EQ(session.endpoint().completion(), 0) << session.trouble();
    EXPECT_EQ(session.endpoint().progress().pages, 2);
    EXPECT_EQ(efax.wait(60), 0) << read_file(modems.scratch() / "efax.log");

    std::vector<PagePixels> sent = read_tiff_pages(tiff);
    ASSERT_EQ(sent.size(), 2u);
    for (int page = 0; page < 2; ++page) {
        fs::path file = received.string() + ".00" + std::to_string(page + 1);
        std::vector<PagePixels> got = read_tiff_pages(file);
        ASSERT_EQ(got.size(), 1u) << file;
        EXPECT_EQ(got[0].rows, sent[static_cast<std::size_t>(page)].rows) << "page " << page + 1;
    }
}

TEST_F(ModemCall, ReceivesTwoPagesFromEfax)
{
    fs::path pages = modems.scratch() / "pages.tif";
    make_fax_tiff(pages, 2, true, 300);
    std::vector<std::string> g3 = efax_pages(pages, modems.scratch().path());
    ASSERT_EQ(g3.size(), 2u);

    FaxModem modem;
    std::string error;
    ASSERT_TRUE(modem.open(settings_for(1), error)) << error;
    trace(modem);
    let_modem_settle();
    Background efax({ "efax", "-d", modems.device(0), "-o1", "-x", (modems.scratch() / "LCK..efax").string(), "-h",
                      " ", "-t", "5552001", g3[0], g3[1] },
                    modems.scratch() / "efax.log");
    fs::path received = modems.scratch() / "received.tif";
    int completion = -1;
    int count = 0;
    std::string trouble;
    ModemSessionEnd end = answer_and_receive(modem, receiving(received), completion, count, trouble);
    EXPECT_EQ(end, ModemSessionEnd::completed) << trouble;
    EXPECT_EQ(completion, 0) << trouble;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(efax.wait(60), 0) << read_file(modems.scratch() / "efax.log");
    expect_same_pages(pages, received, true);
}

// Our line at both ends: error correction at V.17, and the same with the
// calling modem's settings holding it to 9600.
TEST_F(ModemCall, OurOwnModemsWithErrorCorrection)
{
    for (int rate : { 14400, 9600 }) {
        SCOPED_TRACE(rate);
        fs::path pages = modems.scratch() / "ecm.tif";
        make_fax_tiff(pages, 2, true, 300);
        fs::path received = modems.scratch() / ("ecm-in-" + std::to_string(rate) + ".tif");

        FaxModem caller;
        FaxModem answerer;
        ModemSettings capped = settings_for(0);
        capped.max_bit_rate = rate;
        std::string error;
        ASSERT_TRUE(caller.open(capped, error)) << error;
        ASSERT_TRUE(answerer.open(settings_for(1), error)) << error;
        trace(caller, "A ");
        trace(answerer, "                B ");
        let_modem_settle();
        int completion = -1;
        int count = 0;
        std::string trouble;
        FaxOptions in = receiving(received);
        std::thread far_end([&] { answer_and_receive(answerer, in, completion, count, trouble); });

        DialResult dialled = caller.dial("5552001", 60s);
        if (dialled != DialResult::connected) {
            far_end.join();
            FAIL() << "dial: " << static_cast<int>(dialled);
        }
        FaxOptions out = sending(pages);
        out.ecm = true;
        std::atomic<bool> stop { false };
        ClassOneSession session(caller, out, false, stop);
        EXPECT_EQ(session.run(), ModemSessionEnd::completed) << session.trouble();
        caller.hang_up();
        far_end.join();
        EXPECT_EQ(session.endpoint().completion(), 0) << session.trouble();
        EXPECT_TRUE(session.endpoint().progress().ecm);
        EXPECT_EQ(session.endpoint().progress().bit_rate, rate);
        EXPECT_EQ(completion, 0) << trouble;
        EXPECT_EQ(count, 2);
        expect_same_pages(pages, received);
    }
}

namespace {

// A far end of our own making, for what efax never does: Class 1 commands
// sent by hand. One HDLC frame from a modem in +FRH=3 whose CONNECT has been
// read: the frame without its FCS, empty when none came whole.
std::vector<std::uint8_t> read_frame(ModemChannel& modem)
{
    std::vector<std::uint8_t> frame;
    DataRead read = DataRead::more;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (read != DataRead::end && read != DataRead::gone && std::chrono::steady_clock::now() < deadline)
        read = modem.receive_data(frame, 512, 100ms);
    if (read != DataRead::end || modem.wait_result(5s).result != ModemResult::ok || frame.size() < 5)
        return {};
    frame.resize(frame.size() - 2);
    return frame;
}

// The frames of one V.21 transmission of the far end, up to its final one.
std::vector<std::vector<std::uint8_t>> read_frames(ModemChannel& modem, bool connected)
{
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < 8; ++i) {
        if (!connected && modem.command("+FRH=3", 30s).result != ModemResult::connect)
            break;
        connected = false;
        std::vector<std::uint8_t> frame = read_frame(modem);
        if (frame.empty())
            break;
        frames.push_back(frame);
        if (frame[1] & 0x10)
            break;
    }
    return frames;
}

// One final frame at V.21 after a gap: `after_theirs` waits for the far
// end's quiet, otherwise the gap is sent.
bool send_frame(ModemChannel& modem, const std::vector<std::uint8_t>& frame, bool after_theirs)
{
    auto deadline = std::chrono::steady_clock::now() + 10s;
    return modem.command(after_theirs ? "+FRS=8" : "+FTS=8", 5s).result == ModemResult::ok
        && modem.command("+FTH=3", 5s).result == ModemResult::connect && modem.send_data(frame, deadline)
        && modem.end_data(deadline) && modem.wait_result(10s).result == ModemResult::ok;
}

} // namespace

// A sender that missed our CFR: it trained at V.17 14400, and where its
// page was due it sends its DCS again, this time for V.29 9600 (a sender
// falls back after a missing answer), then trains at 9600. Our modem,
// listening for the V.17 page, reports +FCERROR on the V.21 carrier; our
// end must take the new DCS from it and answer the 9600 check with CFR.
TEST_F(ModemCall, TakesACommandThatCameInPlaceOfImageData)
{
    FaxModem caller;
    FaxModem answerer;
    std::string error;
    ASSERT_TRUE(caller.open(settings_for(0), error)) << error;
    ASSERT_TRUE(answerer.open(settings_for(1), error)) << error;
    trace(caller, "far end ");
    trace(answerer, "                us ");
    let_modem_settle();
    int completion = -1;
    int count = 0;
    std::string trouble;
    FaxOptions in = receiving(modems.scratch() / "in.tif");
    in.ecm = false;
    std::thread far_end([&] { answer_and_receive(answerer, in, completion, count, trouble); });
    struct Join {
        std::thread& thread;
        ~Join() { thread.join(); }
    } join { far_end };

    DialResult dialled = caller.dial("5552001", 60s);
    ASSERT_EQ(dialled, DialResult::connected);
    ModemChannel& line = caller.channel();
    auto hello = read_frames(line, true);
    ASSERT_FALSE(hello.empty());
    ASSERT_EQ(hello.back()[2] & 0xFE, 0x80) << "no DIS";

    // DCS: receive at V.17 14400 (then V.29 9600), fine, A4, no minimum
    // scan time; each followed by its training check, 1.5 s of zeros.
    struct Try {
        std::vector<std::uint8_t> dcs;
        const char* modulation;
        std::size_t zeros;
    };
    const Try tries[] = { { { 0xFF, 0x13, 0x83, 0x00, 0x62, 0x78 }, "+FTM=145", 2700 },
                          { { 0xFF, 0x13, 0x83, 0x00, 0x46, 0x78 }, "+FTM=96", 1800 } };
    for (const Try& t : tries) {
        SCOPED_TRACE(t.modulation);
        ASSERT_TRUE(send_frame(line, t.dcs, true));
        ASSERT_EQ(line.command("+FTS=8", 5s).result, ModemResult::ok);
        ASSERT_EQ(line.command(t.modulation, 5s).result, ModemResult::connect);
        std::vector<std::uint8_t> zeros(t.zeros, 0);
        auto deadline = std::chrono::steady_clock::now() + 10s;
        ASSERT_TRUE(line.send_data(zeros, deadline) && line.end_data(deadline));
        ASSERT_EQ(line.wait_result(10s).result, ModemResult::ok);
        auto answer = read_frames(line, false);
        ASSERT_FALSE(answer.empty()) << "no answer to the training check";
        EXPECT_EQ(answer.back()[2] & 0xFE, 0x84) << "no CFR";
    }
    send_frame(line, { 0xFF, 0x13, 0xFB }, true);  // DCN
    caller.hang_up();
}
