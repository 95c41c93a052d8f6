// A board's fax line: places calls on the local exchange, rings and answers
// incoming ones, and runs the T.30 session of each call.
//
// Threading: the line runs every call on its own worker thread with plain
// blocking I/O, so a call runs as fast as the CPU allows and never waits for
// the manager's request loop. The manager's thread talks to it only through
// the methods below, which are thread-safe: place_call hands over one call,
// status() is a snapshot of the call in progress, take_outcome() collects
// finished calls, and notify_fd() becomes readable when one is ready. The
// worker never touches the queues; received pages are left in TIFF files in
// the spool directory for the manager to store.
#pragma once

#include "dial_plan.h"
#include "exchange.h"
#include "fax_endpoint.h"
#include "fax_modem.h"
#include "line_link.h"
#include "udptl_channel.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct LineSettings {
    std::string number;           // our number on the exchange; empty: not registered
    std::string spool_directory;  // where received pages are written (TIFF)
    std::string local_ident;      // our CSID/TSI
    bool ecm = true;
    int max_bit_rate = 14400;
    bool real_time = false;       // pace the audio at 8000 samples a second
    int ring_count = 1;           // answer on this ring; 0: do not answer
    DialPlan dial_plan;           // numbers routed to T.38 peers; the hosts that may call in
    std::uint16_t t38_port = 0;   // TCP and UDP port for calls from T.38 peers; 0: none
    int t38_redundancy = 3;       // earlier IFP packets carried in each UDPTL datagram
    int t38_silence_ms = 10000;   // a T.38 peer that sends no step for this long has dropped off
    std::optional<LossModel> t38_loss;  // tests: a lossy network on our sending side
    std::optional<ModemSettings> modem;  // the board's fax modem; none: numbers routed to it are unknown
};

// How long a T.38 peer may take to accept the call's connection.
inline constexpr int PEER_CONNECT_TIMEOUT_MS = 5000;
// How long a caller may take to send its whole setup frame, and then to tell
// the call's kind after the answer.
inline constexpr int SETUP_TIMEOUT_MS = 5000;
// A line's call may last this long on the clock, whatever the far end does
// (two hours of line time, which the fast mode runs much quicker).
inline constexpr int MAX_CALL_SECONDS = 2 * 3600 + 60;

// What a file transfer may bring in one call, and from one network host in
// one day; more fails the call.
inline constexpr int MAX_TRANSFER_FILES_PER_CALL = 64;
inline constexpr long long MAX_TRANSFER_BYTES_PER_CALL = 64LL << 20;
inline constexpr int MAX_TRANSFER_FILES_PER_DAY = 1024;
inline constexpr long long MAX_TRANSFER_BYTES_PER_DAY = 512LL << 20;

// A caller gives up after this many rings without an answer.
inline constexpr int MAX_RINGS = 10;
// A modem that is missing or does not answer is tried again this often.
inline constexpr int MODEM_REOPEN_MS = 5000;

// One ring cycle: 6 s in real time, shortened in the fast mode.
inline constexpr int RING_PERIOD_REAL_MS = 6000;
inline constexpr int RING_PERIOD_FAST_MS = 40;

// A file carried by a file transfer call.
struct TransferFile {
    std::string name;  // as the receiver stores it (no directory)
    std::string path;  // where its bytes are: the sender's file, the receiver's spool copy
    long long size = 0;
};

struct OutgoingCall {
    std::string number;
    std::string send_file;     // TIFF to send; empty: nothing to send
    std::string receive_file;  // TIFF for pages the called board sends (polling); empty: none
    std::string local_ident;   // TSI for this call; empty: the line's
    std::string page_header;   // SpanDSP's header text; empty: no header line
    std::string cover_text;    // handed to a receiving board of ours
    std::string sender_name;
    std::vector<TransferFile> files;  // a file transfer: these files and no fax
};

struct CallOutcome {
    bool incoming = false;
    std::uint16_t cas_error = 0;  // 0: the call ended well
    std::string reason;           // a short text for the manager's log
    int pages = 0;                // pages sent or received
    bool sent_pages = false;      // the pages went out from this end
    int bit_rate = 0;
    bool ecm = false;
    int errors = 0;
    std::string remote_ident;
    std::string caller_number;    // incoming calls
    long long line_samples = 0;   // audio exchanged after the answer
    std::string received_file;    // TIFF of the received pages; empty: none
    std::string cover_text;       // what the calling board sent beside the fax
    std::string sender_name;
    std::vector<TransferFile> received_files;  // a file transfer's files, in the spool
    long t38_recovered = 0;       // T.38 calls: IFP packets rebuilt from redundancy
    long t38_dropped = 0;         // T.38 calls: datagrams the test loss model dropped
};

struct LineStatus {
    bool busy = false;      // a call is being placed, rings or is connected
    bool ringing = false;   // an incoming call rings and is not answered yet
    bool incoming = false;
    LineAction action = LineAction::idle;
    int bit_rate = 0;
    int errors = 0;
    int pages = 0;
    int connect_seconds = 0;  // line time since the answer
    std::string remote_ident;
    bool modem_down = false;  // the board's modem is missing or does not answer
    bool sip_down = false;    // the board's SIP account is not registered (refused, or failing and retrying)
};

// A line of another kind that the dial plan routes numbers to (the SIP
// account). It runs on the line's worker thread: it places the calls routed
// to it and rings the board for the calls that come in on it, through the
// FaxLine methods "for routed lines" below.
class RoutedLine {
public:
    virtual ~RoutedLine() = default;
    // Readable while the line has something for the worker (-1: nothing ever).
    virtual int descriptor() const = 0;
    // Takes what made descriptor() readable: rings, answers and runs the
    // calls that come in; each ends with publish_incoming() when one was taken.
    virtual void service() = 0;
    // Places a call to `digits` that the dial plan routes to this line.
    virtual CallOutcome place(const OutgoingCall& call, const std::string& digits) = 0;
    // Turns away the calls that came in while the board's line is taken
    // (busy), so that none waits unanswered.
    virtual void refuse_waiting() = 0;
};

class FaxLine {
public:
    explicit FaxLine(LineSettings settings);
    ~FaxLine();
    FaxLine(const FaxLine&) = delete;
    FaxLine& operator=(const FaxLine&) = delete;

    // Registers the number (when set) and starts the worker.
    bool start(std::string& error);
    // Hangs up any call and ends the worker.
    void stop();

    // Hands a call to the line; false when the line is busy.
    bool place_call(const OutgoingCall& call);
    // Cancels the call in progress (it ends with "User canceled event").
    void abort_call();
    // Answers the call that rings now; false when none rings.
    bool answer_ringing_call();
    // A document that callers who poll this board receive (a polled send
    // event); empty: nothing to pick up.
    void set_polled_document(const std::string& tiff_path);
    void set_ring_count(int rings) { m_ring_count = rings; }
    int ring_count() const { return m_ring_count; }

    LineStatus status() const;
    std::optional<CallOutcome> take_outcome();
    // What the line has to say for the manager's log (the modem's state).
    std::optional<std::string> take_notice();
    int notify_fd() const { return m_notify_fd; }
    // Whether a call to this number could be placed now: false while the
    // modem it is routed to is out of order (the event then waits).
    bool can_place(const std::string& number) const;

    // The SIP line, set before start(); it must outlive the worker.
    void set_sip_line(RoutedLine* line) { m_sip_line = line; }

    // For routed lines, on the worker thread only:
    // the user aborted the call or the manager is stopping;
    bool call_cancelled() const { return m_abort || m_stopping; }
    bool stopping() const { return m_stopping; }
    // takes the line for an incoming call that rings (false: it is busy);
    bool begin_ringing();
    // whether a call that has rung `rings` times is to be answered now;
    bool answer_due(int rings) const;
    // the ringing call was answered, or went away unanswered;
    void call_answered();
    void call_missed();
    void set_action(LineAction action);
    void show_progress(const FaxProgress& progress, long long line_samples);
    // the fax options of a call: ours (a fresh spool file to receive into
    // when answering, the polled document to send if any);
    FaxOptions fax_options(bool calling, const OutgoingCall* call);
    // an incoming call has ended.
    void publish_incoming(CallOutcome outcome) { publish(std::move(outcome)); }

private:
    void run();
    CallOutcome place(const OutgoingCall& call);
    // The modem: opened by the worker, tried again while it is out of order;
    // rings counted while idle; calls placed and answered through it.
    void open_modem();
    void close_modem(const std::string& why);
    int modem_poll_timeout_ms() const;
    void probe_idle_modem();
    bool keep_waiting_for_modem();
    void take_modem_input();
    void count_modem_ring();
    void check_modem_ringing();
    void answer_modem_call();
    CallOutcome place_modem_call(const OutgoingCall& call, const std::string& digits);
    void run_modem_session(bool answered, const FaxOptions& options, CallOutcome& outcome);
    void notice(std::string text);
    void take_incoming(int fd, const PeerAddress* network_peer = nullptr);
    void take_network_caller();
    void refuse_network_callers();
    void run_session(LineLink& link, const FaxOptions& options, CallOutcome& outcome);
    void run_t38_session(LineLink& link, UdptlChannel& channel, const FaxOptions& options, bool real_time,
                         CallOutcome& outcome);
    bool open_t38_port(std::string& error);
    void close_t38_port();
    void send_files(LineLink& link, const std::vector<TransferFile>& files, CallOutcome& outcome);
    struct TransferAllowance {
        int files;
        long long bytes;
    };
    struct TransferDay {
        int day = -1;
        int files = 0;
        long long bytes = 0;
    };
    TransferAllowance transfer_allowance(const std::string& peer);
    void receive_files(LineLink& link, const std::string& peer, CallOutcome& outcome);
    std::string spool_path(const char* kind, const char* extension);
    ReadStatus wait_frame(LineLink& link, Frame& frame, int timeout_ms);
    void watch_for_stop(LineLink& link, bool abort_too);
    bool ring_until_answered(LineLink& link);
    void refuse_waiting_callers();
    void record_result(const FaxEndpoint& fax, long long samples, bool canceled, bool too_long, CallOutcome& outcome);
    void publish(CallOutcome outcome);
    int ring_period_ms() const;

    LineSettings m_settings;
    ExchangeRegistration m_registration;
    std::thread m_worker;
    int m_wake_fd = -1;
    int m_notify_fd = -1;
    int m_t38_listen_fd = -1;  // TCP: calls from T.38 peers
    int m_t38_media_fd = -1;   // UDP: their T.38 packets
    RoutedLine* m_sip_line = nullptr;
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_abort { false };
    std::atomic<bool> m_manual_answer { false };
    std::atomic<int> m_ring_count;
    unsigned m_received_count = 0;
    std::map<std::string, TransferDay> m_transfer_days;  // worker only: files from each network host today

    // Worker only, but for the atomics, which the manager's thread reads.
    std::unique_ptr<FaxModem> m_modem;
    std::atomic<bool> m_modem_ready { false };  // open and idle or in a call
    std::atomic<bool> m_modem_down { false };   // a fault was found and lasts
    std::atomic<bool> m_session_stop { false };  // an abort or a stop ends a modem session
    std::chrono::steady_clock::time_point m_modem_retry_at {};
    std::chrono::steady_clock::time_point m_modem_probe_at {};  // the idle modem is asked AT then
    bool m_modem_too_long = false;  // the modem call in progress ran past its limit
    std::string m_modem_fault;  // the last fault logged, so that a lasting one is logged once
    int m_modem_rings = 0;
    std::chrono::steady_clock::time_point m_modem_last_ring {};
    std::string m_modem_caller;

    mutable std::mutex m_mutex;
    std::optional<OutgoingCall> m_job;
    std::string m_polled_document;
    LineStatus m_status;
    std::deque<CallOutcome> m_outcomes;
    std::deque<std::string> m_notices;
};
