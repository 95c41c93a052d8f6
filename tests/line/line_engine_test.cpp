// The fax line without a manager: two SpanDSP endpoints in one process, then
// two lines calling each other over the local exchange.
#include "exchange.h"
#include "fax_endpoint.h"
#include "fax_line.h"
#include "fax_test_pages.h"
#include "line_errors.h"
#include "board_status.h"
#include "cas.h"
#include "manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Holds the result of one back-to-back run. The codes stay -1 when an endpoint has not finished,
// so a stalled negotiation fails the zero checks instead of reporting a completion that never
// happened.
struct PairResult {
    FaxProgress sender;
    FaxProgress receiver;
    int sender_code = -1;
    int receiver_code = -1;
};

// Wires two endpoints back to back, block by block, until both have ended.
// A noisy line scales each sample from sender to receiver by a random
// factor around 1 (noise that rides on the signal, as on a poor analogue
// line; noise in the silences would only keep the receiver's carrier on).
PairResult run_pair(FaxOptions sender, FaxOptions receiver, double noise = 0)
{
    // The roles are forced here, so no case can make both ends call or both answer. The options
    // passed in still decide files, idents, ECM and the rate cap.
    sender.calling = true;
    receiver.calling = false;
    PairResult result;
    FaxEndpoint a(sender);
    FaxEndpoint b(receiver);
    std::array<std::int16_t, BLOCK_SAMPLES> a_to_b {}, b_to_a {};
    // The fixed seed 1 makes the noise sequence repeat exactly, so a noisy run negotiates the same
    // way every time.
    std::mt19937 random(1);
    std::normal_distribution<double> factor(1.0, noise);
    // The loop ends when both ends have finished, or after 600 seconds of simulated line time (600
    // * SAMPLE_RATE samples, advanced by BLOCK_SAMPLES each pass), whichever comes first.
    for (long samples = 0; !(a.finished() && b.finished()) && samples < 600L * SAMPLE_RATE; samples += BLOCK_SAMPLES) {
        // Both ends transmit before either receives. Each end therefore hears the block the other
        // produced in this same pass, but what it sends in a pass cannot react to what it hears in
        // that pass.
        a.transmit(a_to_b);
        b.transmit(b_to_a);
        // Only the sender-to-receiver direction is scaled; the receiver's replies travel clean.
        // The clamp keeps a sample such as 30000 * 1.1 = 33000 at 32767 rather than letting the
        // int16 cast wrap it.
        if (noise > 0)
            for (std::int16_t& sample : a_to_b)
                sample = static_cast<std::int16_t>(std::clamp(sample * factor(random), -32768.0, 32767.0));
        a.receive(b_to_a);
        b.receive(a_to_b);
    }
    result.sender = a.progress();
    result.receiver = b.progress();
    // completion() is read only for an endpoint that reports finished, which keeps the -1 default
    // for one that ran out of time.
    result.sender_code = a.finished() ? a.completion() : -1;
    result.receiver_code = b.finished() ? b.completion() : -1;
    return result;
}

// Describes one negotiation scenario. fine chooses 196 dpi pages over 98 dpi ones, and
// expected_rate and expected_ecm are what the pair should settle on given both ECM flags and the
// receiver's rate cap.
struct PairCase {
    const char* name;
    bool fine;
    bool sender_ecm;
    bool receiver_ecm;
    int receiver_max_rate;
    int expected_rate;
    bool expected_ecm;
};

class EnginePair : public testing::TestWithParam<PairCase> {};

TEST_P(EnginePair, SendsEveryPagePixelForPixelAtTheNegotiatedRate)
{
    const PairCase& c = GetParam();
    TempDir dir;
    make_fax_tiff(dir / "sent.tif", 3, c.fine);
    FaxOptions sender;
    sender.local_ident = "SENDER 1";
    sender.ecm = c.sender_ecm;
    sender.send_file = dir / "sent.tif";
    FaxOptions receiver;
    receiver.local_ident = "RECEIVER 2";
    receiver.ecm = c.receiver_ecm;
    // Caps the receiver's rate. The 9600 and 4800 cases expect the sender to settle at exactly
    // that cap.
    receiver.max_bit_rate = c.receiver_max_rate;
    receiver.receive_file = dir / "received.tif";

    PairResult result = run_pair(sender, receiver);

    EXPECT_EQ(result.sender_code, 0) << t30_completion_text(result.sender_code);
    EXPECT_EQ(result.receiver_code, 0) << t30_completion_text(result.receiver_code);
    EXPECT_EQ(result.sender.pages, 3);
    EXPECT_EQ(result.receiver.pages, 3);
    // The rate is read from the sender and ECM from the receiver; both ends describe the same
    // call, so either side's view is checked.
    EXPECT_EQ(result.sender.bit_rate, c.expected_rate);
    EXPECT_EQ(result.receiver.ecm, c.expected_ecm);
    EXPECT_EQ(result.sender.remote_ident, "RECEIVER 2");
    EXPECT_EQ(result.receiver.remote_ident, "SENDER 1");
    std::vector<PagePixels> sent = read_tiff_pages(dir / "sent.tif");
    std::vector<PagePixels> received = read_tiff_pages(dir / "received.tif");
    ASSERT_EQ(received.size(), 3u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_EQ(received[i].width, 1728);
        // Fine pages come out at 196 dpi vertically and standard ones at 98 dpi, with both at 1728
        // pixels wide.
        EXPECT_EQ(received[i].y_dpi, c.fine ? 196 : 98);
        // Raw rows are compared, so a single wrong bit on a page fails the test even when the page
        // count matches.
        EXPECT_TRUE(received[i].rows == sent[i].rows);
    }
}

// ECM is expected only when both sides enable it. no_ecm_standard has the sender on and the
// receiver off and expects false, while receiver_v27ter_only has the sender off. The last argument
// names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Negotiation, EnginePair,
                         testing::Values(PairCase { "ecm_fine_v17", true, true, true, 14400, 14400, true },
                                         PairCase { "no_ecm_standard", false, true, false, 14400, 14400, false },
                                         PairCase { "receiver_v29_only", true, true, true, 9600, 9600, true },
                                         PairCase { "receiver_v27ter_only", false, false, true, 4800, 4800, false }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnginePairNoise, ABadLineNegotiatesALowerRateAndStillDeliversEveryPage)
{
    TempDir dir;
    make_fax_tiff(dir / "sent.tif", 3, true);
    FaxOptions sender;
    sender.send_file = dir / "sent.tif";
    FaxOptions receiver;
    receiver.receive_file = dir / "received.tif";
    // Each forward sample is scaled by a draw with mean 1 and standard deviation 0.07, so most
    // factors fall between about 0.86 and 1.14.
    PairResult result = run_pair(sender, receiver, 0.07);
    EXPECT_EQ(result.sender_code, 0) << t30_completion_text(result.sender_code);
    EXPECT_LT(result.sender.bit_rate, 14400);
    EXPECT_GE(result.sender.bit_rate, 4800);
    // This relies on default options negotiating ECM, which resends damaged frames, so the pages
    // still match pixel for pixel despite the noise.
    EXPECT_TRUE(result.sender.ecm);
    std::vector<PagePixels> sent = read_tiff_pages(dir / "sent.tif");
    std::vector<PagePixels> received = read_tiff_pages(dir / "received.tif");
    ASSERT_EQ(received.size(), 3u);
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_TRUE(received[i].rows == sent[i].rows) << "page " << i + 1;
}

TEST(EnginePairFailure, APageOfTheWrongWidthFailsTheCallAsIncompatible)
{
    TempDir dir;
    // ImageMagick, found on PATH through env, makes a single Group 4 page 1000 pixels wide,
    // narrower than the 1728-pixel pages built elsewhere.
    RunResult made = run("/usr/bin/env", { "convert", "-size", "1000x300", "xc:white", "-density", "204x196", "-units",
                                      "PixelsPerInch", "-monochrome", "-compress", "Group4",
                                      (dir / "narrow.tif").string() });
    ASSERT_EQ(made.code, 0) << made.err;
    FaxOptions sender;
    sender.send_file = dir / "narrow.tif";
    FaxOptions receiver;
    receiver.receive_file = dir / "received.tif";
    PairResult result = run_pair(sender, receiver);
    EXPECT_EQ(cas_error_from_t30(result.sender_code), line_error::INCOMPATIBLE)
        << t30_completion_text(result.sender_code);
    // The call fails before any page counts as sent.
    EXPECT_EQ(result.sender.pages, 0);
}

TEST(CompletionCodes, MapToTheCasErrorsACallerExpects)
{
    // Completion codes are SpanDSP's enumeration; its texts name them.
    for (int completion = 0; completion < 80; ++completion) {
        // The checks go by each code's text, not its number, so they hold for every code below 80
        // whatever values the enumeration uses.
        std::string text = t30_completion_text(completion);
        SCOPED_TRACE(text);
        // Only the code whose text is "OK" may map to 0; every other completion must surface as
        // some CAS error.
        if (text == "OK")
            EXPECT_EQ(cas_error_from_t30(completion), 0);
        else
            EXPECT_NE(cas_error_from_t30(completion), 0);
        if (text.find("dropped prematurely") != std::string::npos) {
            EXPECT_EQ(cas_error_from_t30(completion), line_error::LINE_DISCONNECTED);
        }
        if (text.find("cannot receive at the size") != std::string::npos) {
            EXPECT_EQ(cas_error_from_t30(completion), line_error::INCOMPATIBLE);
        }
    }
}

// ---------------------------------------------------------------------------
// The exchange

TEST(Exchange, NumbersAreDigitsOnly)
{
    // Separators and punctuation are dropped. "M" has no digits, so it normalises to an empty
    // string.
    EXPECT_EQ(normalise_number("555-1212"), "5551212");
    EXPECT_EQ(normalise_number("9,(555) 1212"), "95551212");
    EXPECT_EQ(normalise_number("M"), "");
}

TEST(Exchange, ANumberHasOneLiveHolderAndAStaleSocketIsReplaced)
{
    RunDirectory run_directory;
    std::string error;
    {
        // The registrations live in this block; leaving it destroys them, and the check after the
        // block expects the socket file gone.
        ExchangeRegistration first;
        ASSERT_TRUE(first.register_number("555-1001", error)) << error;
        EXPECT_TRUE(fs::exists(line_socket_path("5551001")));
        ExchangeRegistration second;
        // A differently formatted form of the same number still collides once normalised.
        EXPECT_FALSE(second.register_number("5551001", error));
        EXPECT_NE(error.find("already held"), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(line_socket_path("5551001")));

    // A board killed without clean-up leaves its socket file behind.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::string path = line_socket_path("5551001");
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(path));
    ExchangeRegistration successor;
    // Registration succeeds over that leftover file, so it tells a stale socket apart from a live
    // holder.
    EXPECT_TRUE(successor.register_number("5551001", error)) << error;
}

// ---------------------------------------------------------------------------
// Two lines on the exchange

class TwoLines : public testing::Test {
protected:
    LineSettings settings(const std::string& number, const std::string& ident)
    {
        LineSettings s;
        s.number = number;
        s.local_ident = ident;
        // Every line in a test spools into the same temporary directory owned by the fixture.
        s.spool_directory = m_spool.path();
        return s;
    }

    // Polls every 10 ms for up to 6000 tries (60 s). On timeout it records a failure and returns a
    // default outcome, so the test carries on and its checks report against empty values.
    static CallOutcome wait_outcome(FaxLine& line)
    {
        for (int i = 0; i < 6000; ++i) {
            if (auto outcome = line.take_outcome())
                return *outcome;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "no outcome within a minute";
        return {};
    }

    // Uses the same 60 s budget but returns false instead of failing, leaving the caller's ASSERT
    // to stop the test.
    static bool wait_for(FaxLine& line, auto condition)
    {
        for (int i = 0; i < 6000; ++i) {
            if (condition(line.status()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    RunDirectory m_run;
    TempDir m_spool;
    TempDir m_pages;
};

TEST_F(TwoLines, ACallDeliversThePagesTheIdentsAndTheCoverText)
{
    make_fax_tiff(m_pages / "sent.tif", 4, true);
    FaxLine caller(settings("5551001", "BOARD ONE"));
    FaxLine called(settings("5551002", "BOARD TWO"));
    std::string error;
    ASSERT_TRUE(caller.start(error)) << error;
    ASSERT_TRUE(called.start(error)) << error;

    OutgoingCall call;
    // The dashed form reaches the line registered as 5551002.
    call.number = "555-1002";
    call.send_file = m_pages / "sent.tif";
    call.cover_text = "Quarterly figures\nattached\n";
    call.sender_name = "Smith";
    ASSERT_TRUE(caller.place_call(call));
    // A second call placed while the first is in progress is refused.
    EXPECT_FALSE(caller.place_call(call)) << "a line carries one call at a time";

    // Both outcomes must be taken. Each line holds its own, and the busy checks at the end expect
    // each line to be free once its outcome has been taken.
    CallOutcome sent = wait_outcome(caller);
    CallOutcome received = wait_outcome(called);
    EXPECT_EQ(sent.cas_error, 0) << sent.reason;
    EXPECT_EQ(sent.pages, 4);
    EXPECT_EQ(sent.bit_rate, 14400);
    EXPECT_TRUE(sent.ecm);
    EXPECT_EQ(sent.remote_ident, "BOARD TWO");
    EXPECT_FALSE(sent.incoming);

    EXPECT_TRUE(received.incoming);
    EXPECT_EQ(received.cas_error, 0) << received.reason;
    EXPECT_EQ(received.pages, 4);
    EXPECT_EQ(received.remote_ident, "BOARD ONE");
    // The caller number arrives in its normalised, digits-only form.
    EXPECT_EQ(received.caller_number, "5551001");
    EXPECT_EQ(received.cover_text, "Quarterly figures\nattached\n");
    EXPECT_EQ(received.sender_name, "Smith");
    // line_samples counts samples, so 10 * SAMPLE_RATE means ten seconds.
    EXPECT_GT(received.line_samples, 10 * SAMPLE_RATE) << "a 4-page fax takes more than 10 s of line time";
    ASSERT_FALSE(received.received_file.empty());
    std::vector<PagePixels> pages = read_tiff_pages(received.received_file);
    std::vector<PagePixels> originals = read_tiff_pages(m_pages / "sent.tif");
    ASSERT_EQ(pages.size(), 4u);
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].rows == originals[i].rows) << "page " << i + 1;
    EXPECT_FALSE(caller.status().busy);
    EXPECT_FALSE(called.status().busy);
}

TEST_F(TwoLines, UnknownBusyAndUnansweredNumbersCannotBeReached)
{
    make_fax_tiff(m_pages / "sent.tif", 1, false);
    FaxLine first(settings("5551001", "ONE"));
    FaxLine second(settings("5551002", "TWO"));
    LineSettings silent = settings("5551003", "THREE");
    // A ring count of 0 means this line rings without answering on its own; both the no-answer and
    // manual-answer steps depend on that.
    silent.ring_count = 0;
    FaxLine third(silent);
    std::string error;
    ASSERT_TRUE(first.start(error) && second.start(error) && third.start(error)) << error;

    OutgoingCall call;
    call.send_file = m_pages / "sent.tif";

    // No line holds this number.
    call.number = "5559999";
    ASSERT_TRUE(first.place_call(call));
    CallOutcome unknown = wait_outcome(first);
    EXPECT_EQ(unknown.cas_error, line_error::CANT_GET_THROUGH);
    EXPECT_NE(unknown.reason.find("unknown"), std::string::npos) << unknown.reason;

    // The third board rings and never answers; while it rings it is busy.
    call.number = "5551003";
    ASSERT_TRUE(first.place_call(call));
    // Waiting for the ringing means the second line's call is certain to find the third busy.
    ASSERT_TRUE(wait_for(third, [](const LineStatus& s) { return s.ringing; }));
    EXPECT_EQ(third.status().action, LineAction::answer);
    ASSERT_TRUE(second.place_call(call));
    CallOutcome busy = wait_outcome(second);
    EXPECT_EQ(busy.cas_error, line_error::CANT_GET_THROUGH);
    EXPECT_NE(busy.reason.find("busy"), std::string::npos) << busy.reason;

    // The first line's outcome arrives only once the ringing gives up unanswered.
    CallOutcome unanswered = wait_outcome(first);
    EXPECT_EQ(unanswered.cas_error, line_error::CANT_GET_THROUGH);
    EXPECT_NE(unanswered.reason.find("no answer"), std::string::npos) << unanswered.reason;
    EXPECT_FALSE(third.take_outcome()) << "an unanswered call leaves nothing received";
    // The test waits for the third line to go idle before dialling it again, or the redial could
    // be reported busy.
    ASSERT_TRUE(wait_for(third, [](const LineStatus& s) { return !s.busy; }));

    // A manual answer picks up the call that rings now.
    ASSERT_TRUE(first.place_call(call));
    ASSERT_TRUE(wait_for(third, [](const LineStatus& s) { return s.ringing; }));
    EXPECT_TRUE(third.answer_ringing_call());
    EXPECT_EQ(wait_outcome(first).cas_error, 0);
    CallOutcome manual = wait_outcome(third);
    EXPECT_EQ(manual.cas_error, 0) << manual.reason;
    EXPECT_EQ(manual.pages, 1);
}

TEST_F(TwoLines, AnAbortMidCallCancelsTheSenderAndCutsTheReceiver)
{
    make_fax_tiff(m_pages / "sent.tif", 10, true, 1400);
    FaxLine caller(settings("5551001", "ONE"));
    FaxLine called(settings("5551002", "TWO"));
    std::string error;
    ASSERT_TRUE(caller.start(error) && called.start(error)) << error;
    OutgoingCall call;
    call.number = "5551002";
    call.send_file = m_pages / "sent.tif";
    ASSERT_TRUE(caller.place_call(call));
    // The abort is held back until at least one page has arrived, so it lands mid-document rather
    // than during setup.
    ASSERT_TRUE(wait_for(called, [](const LineStatus& s) { return s.pages >= 1; }));
    EXPECT_EQ(caller.status().remote_ident, "TWO");
    caller.abort_call();

    CallOutcome sent = wait_outcome(caller);
    CallOutcome received = wait_outcome(called);
    EXPECT_EQ(sent.cas_error, line_error::USER_CANCELED);
    EXPECT_EQ(received.cas_error, line_error::LINE_DISCONNECTED) << received.reason;
    EXPECT_GE(received.pages, 1);
    EXPECT_LT(received.pages, 10);
    // The received file holds exactly the pages counted, so a cut call keeps its partial document.
    EXPECT_EQ(read_tiff_pages(received.received_file).size(), static_cast<std::size_t>(received.pages))
        << "the pages that arrived are kept";
}

} // namespace

namespace {

TEST_F(TwoLines, APollingCallerReceivesTheDocumentHeldForPickup)
{
    make_fax_tiff(m_pages / "held.tif", 2, false);
    FaxLine holder(settings("5551001", "HOLDER"));
    FaxLine poller(settings("5551002", "POLLER"));
    std::string error;
    ASSERT_TRUE(holder.start(error) && poller.start(error)) << error;
    // The holder offers this file to any caller who polls it. The poller sets only receive_file
    // and no send_file.
    holder.set_polled_document(m_pages / "held.tif");

    OutgoingCall call;
    call.number = "5551001";
    call.receive_file = m_pages / "polled.tif";
    ASSERT_TRUE(poller.place_call(call));
    CallOutcome polled = wait_outcome(poller);
    CallOutcome held = wait_outcome(holder);
    EXPECT_EQ(polled.cas_error, 0) << polled.reason;
    EXPECT_EQ(polled.pages, 2);
    // sent_pages tells the directions apart: false on the poller, true on the holder.
    EXPECT_FALSE(polled.sent_pages);
    EXPECT_EQ(polled.received_file, m_pages / "polled.tif");
    EXPECT_EQ(held.cas_error, 0) << held.reason;
    EXPECT_TRUE(held.sent_pages);
    EXPECT_EQ(held.pages, 2);
    EXPECT_TRUE(held.received_file.empty());
    std::vector<PagePixels> pages = read_tiff_pages(m_pages / "polled.tif");
    ASSERT_EQ(pages.size(), 2u);
    // Only the second page's pixels are compared, beyond the page count.
    EXPECT_TRUE(pages[1].rows == read_tiff_pages(m_pages / "held.tif")[1].rows);
}

TEST(BoardStatus, SpeedCodesTopOutAt9600)
{
    struct Row {
        int bit_rate;
        int line_speed;  // as the tools decode the code
    };
    // A rate of 0 decodes as 300, and every rate above 9600 reports 9600.
    for (Row row : { Row { 0, 300 }, { 2400, 2400 }, { 4800, 4800 }, { 7200, 7200 }, { 9600, 9600 }, { 12000, 9600 },
                     { 14400, 9600 } }) {
        SCOPED_TRACE(row.bit_rate);
        EXPECT_EQ(line_speed_from_code(speed_code_of(row.bit_rate)), row.line_speed);
    }
}

} // namespace

namespace {

TEST_F(TwoLines, AFileTransferDeliversEachFileByteForByteUnderItsOwnName)
{
    std::string binary;
    // (i * 7919) % 256 covers every byte value, including zero; for example, i = 1 gives 239. This
    // catches a transfer that stops at a NUL byte or treats the data as text.
    for (int i = 0; i < 100000; ++i)
        binary += static_cast<char>((i * 7919) % 256);
    write_file(m_pages / "REPORT.XLS", binary);
    write_file(m_pages / "empty.txt", "");
    FaxLine sender(settings("5551001", "ONE"));
    FaxLine receiver(settings("5551002", "TWO"));
    std::string error;
    ASSERT_TRUE(sender.start(error) && receiver.start(error)) << error;

    OutgoingCall call;
    call.number = "5551002";
    // The second entry has a name containing parent-directory steps and a body of zero length.
    // Both its name handling and the empty-file case are checked below.
    call.files = { { "REPORT.XLS", m_pages / "REPORT.XLS" }, { "../../etc/empty.txt", m_pages / "empty.txt" } };
    ASSERT_TRUE(sender.place_call(call));
    CallOutcome sent = wait_outcome(sender);
    CallOutcome received = wait_outcome(receiver);
    EXPECT_EQ(sent.cas_error, 0) << sent.reason;
    EXPECT_EQ(received.cas_error, 0) << received.reason;
    ASSERT_EQ(received.received_files.size(), 2u);
    EXPECT_EQ(received.received_files[0].name, "REPORT.XLS");
    EXPECT_EQ(received.received_files[0].size, 100000);
    EXPECT_EQ(read_file(received.received_files[0].path), binary);
    EXPECT_EQ(received.received_files[1].name, "empty.txt") << "a received name never leaves its directory";
    EXPECT_EQ(read_file(received.received_files[1].path), "");

    // Naming a file that does not exist still lets the call be placed; the failure arrives as the
    // outcome's error.
    call.files = { { "GONE.DAT", m_pages / "GONE.DAT" } };
    ASSERT_TRUE(sender.place_call(call));
    EXPECT_EQ(wait_outcome(sender).cas_error, line_error::FILE_NOT_FOUND);
}

} // namespace
