// kestro-modem-fax: one fax call through our modem line, without a board,
// for the interop run and the modem benchmark.
//   kestro-modem-fax send DEVICE NUMBER FILE.tif [--ecm] [--rate N]
//   kestro-modem-fax receive DEVICE FILE.tif [--ecm] [--rate N]
// Ends 0 when T.30 completed; prints one line with the outcome, the pages,
// the call's wall-clock and CPU time and our turnaround: the time from a
// result code of the modem to our next command (the T.30 windows allow
// well under a second; that time is all ours).
#include "class1_session.h"
#include "fax_modem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

namespace {

std::atomic<bool> stop_requested { false };

void on_signal(int)
{
    stop_requested = true;
}

double cpu_seconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Result codes heard and commands sent, timed: each command that follows a
// result code counts as one turnaround.
struct Turnaround {
    Steady::time_point heard;
    bool waiting = false;
    std::vector<double> milliseconds;
    bool trace = std::getenv("KESTRO_MODEM_TRACE") != nullptr;
    Steady::time_point start = Steady::now();

    void line(const std::string& text)
    {
        auto now = Steady::now();
        if (trace)
            std::fprintf(stderr, "%8.3f %s\n", std::chrono::duration<double>(now - start).count(), text.c_str());
        if (text.rfind("<- ", 0) == 0) {
            heard = now;
            waiting = true;
        } else if (text.rfind("-> ", 0) == 0 && waiting) {
            waiting = false;
            milliseconds.push_back(std::chrono::duration<double, std::milli>(now - heard).count());
        }
    }
};

int usage()
{
    std::fprintf(stderr, "usage: kestro-modem-fax send DEVICE NUMBER FILE.tif [--ecm] [--rate N]\n"
                         "       kestro-modem-fax receive DEVICE FILE.tif [--ecm] [--rate N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool ecm = false;
    int rate = 14400;
    std::vector<std::string> plain;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--ecm")
            ecm = true;
        else if (args[i] == "--rate" && i + 1 < args.size())
            rate = std::atoi(args[++i].c_str());
        else
            plain.push_back(args[i]);
    }
    bool sending = !plain.empty() && plain[0] == "send";
    if (plain.size() != (sending ? 4u : 3u) || (!sending && plain[0] != "receive"))
        return usage();
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);

    ModemSettings settings;
    settings.serial.device = plain[1];
    settings.serial.flow = FlowControl::none;
    settings.max_bit_rate = rate;
    if (const char* locks = std::getenv("KESTRO_LOCK_DIRECTORY"))
        settings.lock_directory = locks;
    FaxModem modem;
    std::string error;
    if (!modem.open(settings, error)) {
        std::fprintf(stderr, "kestro-modem-fax: %s\n", error.c_str());
        return 1;
    }
    Turnaround turnaround;
    modem.channel().set_trace([&](const std::string& text) { turnaround.line(text); });

    FaxOptions options;
    options.calling = sending;
    options.local_ident = sending ? "5552000" : "5552001";
    options.ecm = ecm;
    if (sending)
        options.send_file = plain[3];
    else
        options.receive_file = plain[2];

    Steady::time_point call_start;
    bool connected = false;
    if (sending) {
        // A software modem may refuse to dial for a few seconds after ATZ.
        DialResult dialled = DialResult::no_dialtone;
        for (int tries = 0; tries < 20 && dialled == DialResult::no_dialtone && !stop_requested; ++tries) {
            if (tries > 0)
                std::this_thread::sleep_for(500ms);
            call_start = Steady::now();
            dialled = modem.dial(plain[2], 60s);
        }
        connected = dialled == DialResult::connected;
        if (!connected)
            std::fprintf(stderr, "kestro-modem-fax: dialling gave %d\n", static_cast<int>(dialled));
    } else {
        std::string caller;
        ModemResult event = ModemResult::timeout;
        auto deadline = Steady::now() + 120s;
        while (event != ModemResult::ring && Steady::now() < deadline && !stop_requested)
            event = modem.wait_idle(500ms, caller);
        call_start = Steady::now();
        connected = event == ModemResult::ring && modem.answer(60s) == DialResult::connected;
        if (!connected)
            std::fprintf(stderr, "kestro-modem-fax: no call answered\n");
    }
    if (!connected) {
        modem.hang_up();
        return 1;
    }
    // Turnarounds count from here: dialling retries wait on purpose.
    turnaround.milliseconds.clear();
    turnaround.waiting = false;
    double cpu_start = cpu_seconds();
    ClassOneSession session(modem, options, !sending, stop_requested);
    ModemSessionEnd end = session.run();
    double wall = std::chrono::duration<double>(Steady::now() - call_start).count();
    double cpu = cpu_seconds() - cpu_start;
    modem.channel().set_trace({});  // hanging up waits on purpose
    modem.hang_up();

    const FaxProgress& progress = session.endpoint().progress();
    std::vector<double>& times = turnaround.milliseconds;
    std::sort(times.begin(), times.end());
    double worst = times.empty() ? 0 : times.back();
    double median = times.empty() ? 0 : times[times.size() / 2];
    bool ok = end == ModemSessionEnd::completed && session.endpoint().completion() == 0;
    std::printf("%s: %s, completion %d, %d pages at %d%s, %.1f s, cpu %.3f s, turnaround median %.1f ms max %.1f ms "
                "over %zu%s%s\n",
                sending ? "send" : "receive", ok ? "ok" : "failed", session.endpoint().completion(), progress.pages,
                progress.bit_rate, progress.ecm ? " ecm" : "", wall, cpu, median, worst, times.size(),
                session.trouble().empty() ? "" : ", ", session.trouble().c_str());
    return ok ? 0 : 1;
}
