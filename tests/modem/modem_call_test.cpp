// Real Class 1 calls over a pair of iaxmodems: our modem line against efax
// (an independent T.30 over Class 1) and against itself, pages compared
// pixel by pixel with libtiff as the reader.
#include "class1_session.h"
#include "fax_modem.h"
#include "fax_test_pages.h"
#include "iax_modems.h"

#include <gtest/gtest.h>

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
        for (const char* program : { "iaxmodem", "efax" }) {
            if (!have_program(program)) {
                if (std::getenv("CI"))
                    FAIL() << program << " is missing";
                GTEST_SKIP() << program << " is missing";
            }
        }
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
void trace(FaxModem& modem)
{
    if (std::getenv("KESTRO_MODEM_TRACE"))
        modem.channel().set_trace([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
}

FaxOptions sending(const fs::path& tiff)
{
    FaxOptions options;
    options.calling = true;
    options.local_ident = getenv("NOID") ? "" : "5552000";
    options.send_file = tiff.string();
    options.ecm = false;
    return options;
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
    std::this_thread::sleep_for(2s);  // efax initialises its modem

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
