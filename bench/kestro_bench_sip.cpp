// The media side of the SIP benchmark:
//   kestro-bench-sip calls N audio|t38 TIFF
//     N simultaneous real-time calls between CallMedia pairs on loopback in
//     this process (two worker threads a call, as two lines would run them),
//     each sending TIFF's pages over G.711, or over G.711 switching to T.38
//     when the caller hears the answer tone. Prints
//     "calls delivered failed slowest-seconds median-seconds concealed-blocks".
#include "call_media.h"

#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// TIFFOpen already positions on the first directory, so the do-while counts it and then one more
// for each further directory, which gives one per page. A file that cannot be opened counts as 0
// pages.
int page_count(const std::string& tiff)
{
    TIFF* file = TIFFOpen(tiff.c_str(), "r");
    if (!file)
        return 0;
    int pages = 0;
    do
        ++pages;
    while (TIFFReadDirectory(file));
    TIFFClose(file);
    return pages;
}

// The parse error is ignored, so a failed parse returns a default-constructed address.
PeerAddress loopback(std::uint16_t port)
{
    PeerAddress address;
    std::string error;
    parse_peer_address("127.0.0.1:" + std::to_string(port), address, error);
    return address;
}

// Each Pair is held through a unique_ptr so that the raw self pointer captured by the lambdas
// stays valid while the vector of pairs grows.
struct Pair {
    std::unique_ptr<CallMedia> caller;
    std::unique_ptr<CallMedia> answerer;
    CallOutcome sent;
    CallOutcome received;
    double seconds = 0;
    std::string receive_file;
};

// Returns 0 even when calls fail; failures appear only in the printed counts and on stderr.
int run_calls(int count, bool t38, const std::string& tiff)
{
    const int pages = page_count(tiff);
    std::vector<std::unique_ptr<Pair>> pairs;
    for (int i = 0; i < count; ++i) {
        auto pair = std::make_unique<Pair>();
        Pair* self = pair.get();
        MediaSettings caller_settings;
        if (t38) {
            // What the signalling does on the answer tone: both ends move.
            caller_settings.on_fax_tones = [self] {
                self->answerer->switch_to_t38(loopback(self->caller->udptl_port()), {});
                self->caller->switch_to_t38(loopback(self->answerer->udptl_port()), {});
            };
        }
        std::string error;
        // Both ends take ports from 30000 to 45000 on loopback. If the caller fails to open, the
        // answerer is never opened, so the single null check below covers both failures.
        pair->caller = CallMedia::open("127.0.0.1", { 30000, 45000 }, caller_settings, error);
        if (pair->caller)
            pair->answerer = CallMedia::open("127.0.0.1", { 30000, 45000 }, {}, error);
        if (!pair->answerer) {
            std::fprintf(stderr, "call %d: %s\n", i, error.c_str());
            // No threads have started yet, so returning simply destroys the pairs built so far.
            return 1;
        }
        pair->receive_file = tiff + ".sip-received-" + std::to_string(i) + ".tif";
        pairs.push_back(std::move(pair));
    }

    // Each call gets two threads, one per end, and each end sends RTP to the other's port. Only
    // the caller's thread records the call's duration.
    std::vector<std::thread> threads;
    for (auto& pair : pairs) {
        Pair* self = pair.get();
        // tiff is captured by reference; this is valid because every thread is joined before
        // run_calls returns.
        threads.emplace_back([self, &tiff] {
            FaxOptions fax;
            fax.calling = true;
            fax.send_file = tiff;
            auto start = Clock::now();
            self->caller->run_audio(loopback(self->answerer->rtp_port()), PAYLOAD_PCMU, fax, self->sent);
            self->seconds = std::chrono::duration<double>(Clock::now() - start).count();
        });
        threads.emplace_back([self] {
            FaxOptions fax;
            fax.calling = false;
            fax.receive_file = self->receive_file;
            self->answerer->run_audio(loopback(self->caller->rtp_port()), PAYLOAD_PCMU, fax, self->received);
        });
    }
    // Every thread is joined before its results are read, so sent, received and seconds are never
    // read while a thread is still writing them.
    for (std::thread& thread : threads)
        thread.join();

    int delivered = 0;
    long concealed = 0;
    std::vector<double> seconds;
    for (auto& pair : pairs) {
        // A call counts as delivered only if neither end reports a CAS error, the receiver's page
        // count and the page count of the received file both match the source, and in t38 mode
        // both ends actually switched.
        bool whole = pair->sent.cas_error == 0 && pair->received.cas_error == 0 && pair->received.pages == pages
            && page_count(pair->receive_file) == pages
            && (!t38 || (pair->caller->counts().switched_to_t38 && pair->answerer->counts().switched_to_t38));
        delivered += whole ? 1 : 0;
        if (!whole)
            std::fprintf(stderr, "a call failed: %s / %s\n", pair->sent.reason.c_str(), pair->received.reason.c_str());
        concealed += pair->caller->counts().rtp_concealed + pair->answerer->counts().rtp_concealed;
        seconds.push_back(pair->seconds);
        std::remove(pair->receive_file.c_str());
    }
    // Slowest is the last element after sorting. The median is element size/2, so with 4 calls it
    // is the third fastest. main guarantees count is at least 1, so back() always has an element.
    std::sort(seconds.begin(), seconds.end());
    std::printf("%d %d %d %.2f %.2f %ld\n", count, delivered, count - delivered, seconds.back(),
                seconds[seconds.size() / 2], concealed);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "calls" && (args[2] == "audio" || args[2] == "t38")) {
        int count = std::atoi(args[1].c_str());
        // The call count must be between 1 and 1000; anything else prints the usage line.
        if (count > 0 && count <= 1000)
            return run_calls(count, args[2] == "t38", args[3]);
    }
    std::fprintf(stderr, "usage: kestro-bench-sip calls N audio|t38 TIFF\n");
    return 2;
}
