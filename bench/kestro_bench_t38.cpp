// The in-process side of the T.38 benchmark:
//   kestro-bench-t38 pair TIFF   two SpanDSP T.38 terminals wired together in
//                                this process, unpaced, sending TIFF's pages:
//                                "call-seconds wall-seconds pages"
#include "fax_endpoint.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

// One IFP packet, carrying the sequence number its sender assigned.
struct Packet {
    std::uint16_t seq;
    std::vector<std::uint8_t> ifp;
};

int run_pair(const std::string& tiff)
{
    FaxOptions sender;
    sender.calling = true;
    sender.send_file = tiff;
    FaxOptions receiver;
    receiver.calling = false;
    receiver.receive_file = tiff + ".t38-received.tif";
    std::deque<Packet> a_to_b, b_to_a;
    // These are 16-bit counters, so they wrap from 65535 to 0.
    std::uint16_t a_seq = 0, b_seq = 0;
    auto start = std::chrono::steady_clock::now();
    long long samples = 0;
    int pages = 0;
    {
        // Each callback copies the IFP into the peer's queue and ignores its int argument.
        FaxEndpoint a(sender, [&](std::span<const std::uint8_t> ifp, int) {
            a_to_b.push_back({ a_seq++, { ifp.begin(), ifp.end() } });
        }, false);
        FaxEndpoint b(receiver, [&](std::span<const std::uint8_t> ifp, int) {
            b_to_a.push_back({ b_seq++, { ifp.begin(), ifp.end() } });
        }, false);
        // Caps the run at one hour of simulated line time, so a stuck session still ends.
        while (!(a.finished() && b.finished()) && samples < 3600LL * SAMPLE_RATE) {
            a.advance(BLOCK_SAMPLES);
            b.advance(BLOCK_SAMPLES);
            // Queued packets are delivered in order and in full within the same block, so the link
            // never loses or reorders packets.
            for (; !a_to_b.empty(); a_to_b.pop_front())
                b.receive_ifp(a_to_b.front().seq, a_to_b.front().ifp);
            for (; !b_to_a.empty(); b_to_a.pop_front())
                a.receive_ifp(b_to_a.front().seq, b_to_a.front().ifp);
            samples += BLOCK_SAMPLES;
        }
        // If a has not finished, the loop stopped at the one-hour cap, which counts as a failure.
        if (!a.finished() || a.completion() != 0 || b.completion() != 0)
            return 1;
        // The page count reported is the one the receiver saw.
        pages = b.progress().pages;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.2f %.5f %d\n", static_cast<double>(samples) / SAMPLE_RATE, wall, pages);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "pair")
        return run_pair(args[1]);
    std::fprintf(stderr, "usage: kestro-bench-t38 pair TIFF\n");
    return 2;
}
