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
    if (event != ModemResult::ring || !modem.answer(60s)) {
        trouble = "no call to answer";
        return ModemSessionEnd::line_lost;
    }
    std::atomic<bool> stop { false };
    ClassOneSession session(modem.channel(), options, true, stop);
    ModemSessionEnd end = session.run();
    completion = session.endpoint().completion();
    pages = session.endpoint().progress().pages;
    trouble = session.trouble();
    modem.hang_up();
    return end;
}

int leading_blank_rows(const PagePixels& page)
{
    int rows = 0;
    for (const auto& row : page.rows) {
        if (std::find(row.begin(), row.end(), 1) != row.end())
            break;
        ++rows;
    }
    return rows;
}

// The pages that arrived are the pages sent. `top_margin`: the far end may
// put blank rows above each page (efax does, where its header would go); the
// page then keeps its length, so as many rows drop off at the bottom, and
// those must be blank in what was sent.
void expect_same_pages(const fs::path& sent, const fs::path& received, bool top_margin = false)
{
    std::vector<PagePixels> want = read_tiff_pages(sent);
    std::vector<PagePixels> got = read_tiff_pages(received);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t page = 0; page < want.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const auto& w = want[page].rows;
        const auto& g = got[page].rows;
        int offset = top_margin ? leading_blank_rows(got[page]) - leading_blank_rows(want[page]) : 0;
        ASSERT_GE(offset, 0);
        ASSERT_LT(offset, 64);
        std::size_t shown = std::min(w.size(), g.size() - static_cast<std::size_t>(offset));
        EXPECT_GE(shown + static_cast<std::size_t>(offset), w.size());
        for (std::size_t row = 0; row < shown; ++row) {
            if (g[row + static_cast<std::size_t>(offset)] != w[row]) {
                ADD_FAILURE() << "row " << row << " differs";
                break;
            }
        }
        for (std::size_t row = shown; row < w.size(); ++row)
            EXPECT_EQ(std::count(w[row].begin(), w[row].end(), 1), 0) << "row " << row << " was cut off";
    }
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
    ClassOneSession session(modem.channel(), sending(tiff), false, stop);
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

// FIXME: the pages arrive but do not compare equal yet (efax puts a top
// margin on each page and the rows below it differ); enabled once they do.
TEST_F(ModemCall, DISABLED_ReceivesTwoPagesFromEfax)
{
    fs::path pages = modems.scratch() / "pages.tif";
    make_fax_tiff(pages, 2, true, 300);
    // efax sends TIFF-F: one-dimensional G3 pages.
    fs::path g3 = modems.scratch() / "g3.tif";
    ASSERT_EQ(run("/usr/bin/tiffcp", { "-c", "g3", pages.string(), g3.string() }).code, 0);

    FaxModem modem;
    std::string error;
    ASSERT_TRUE(modem.open(settings_for(1), error)) << error;
    trace(modem);
    let_modem_settle();
    Background efax({ "efax", "-d", modems.device(0), "-o1", "-x", (modems.scratch() / "LCK..efax").string(), "-t",
                      "5552001", g3.string() },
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
// rate held to V.29 9600.
// FIXME: the answering end asks for every frame of the first block again
// (PPR); the board offers no error correction on a modem until this passes.
TEST_F(ModemCall, DISABLED_OurOwnModemsWithErrorCorrection)
{
    for (int rate : { 14400, 9600 }) {
        SCOPED_TRACE(rate);
        fs::path pages = modems.scratch() / "ecm.tif";
        make_fax_tiff(pages, 2, true, 300);
        fs::path received = modems.scratch() / ("ecm-in-" + std::to_string(rate) + ".tif");

        FaxModem caller;
        FaxModem answerer;
        std::string error;
        ASSERT_TRUE(caller.open(settings_for(0), error)) << error;
        ASSERT_TRUE(answerer.open(settings_for(1), error)) << error;
        trace(caller, "A ");
        trace(answerer, "                B ");
        let_modem_settle();
        int completion = -1;
        int count = 0;
        std::string trouble;
        FaxOptions in = receiving(received);
        in.max_bit_rate = rate;
        std::thread far_end([&] { answer_and_receive(answerer, in, completion, count, trouble); });

        DialResult dialled = caller.dial("5552001", 60s);
        if (dialled != DialResult::connected) {
            far_end.join();
            FAIL() << "dial: " << static_cast<int>(dialled);
        }
        FaxOptions out = sending(pages);
        out.ecm = true;
        out.max_bit_rate = rate;
        std::atomic<bool> stop { false };
        ClassOneSession session(caller.channel(), out, false, stop);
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
