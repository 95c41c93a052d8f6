// One T.30 fax endpoint: SpanDSP's fax protocol either on 8 kHz line audio
// (its fax modems, fed and drained one 160-sample block at a time) or on
// T.38 (IFP packets in place of audio, for fax over IP). It knows nothing of
// sockets or queues; the line (fax_line.h) carries its audio or packets.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct fax_state_s;
struct t30_state_s;
struct t38_terminal_state_s;
struct t38_core_state_s;

inline constexpr int SAMPLE_RATE = 8000;
inline constexpr int BLOCK_SAMPLES = 160;  // 20 ms of line audio

// What the board is doing, as the hardware status reports it.
enum class LineAction : int {
    idle = 0,
    dial = 1,
    answer = 2,
    transmit = 3,
    receive = 4,
    pre_message = 5,
    post_message = 6,
    disconnect = 7,
};

struct FaxOptions {
    bool calling = true;       // the calling party sends CNG and waits for DIS
    std::string local_ident;   // our TSI/CSI, at most 20 characters
    bool ecm = true;           // offer error correction (used when both ends can)
    int max_bit_rate = 14400;  // 14400: V.17, V.29, V.27ter; 9600: V.29, V.27ter; 4800: V.27ter
    std::string page_header;   // SpanDSP's header line on sent pages; empty: none
    std::string send_file;     // TIFF of the pages to send; empty: nothing to send
    std::string receive_file;  // TIFF for received pages; empty: nothing is received
};

// How the call is going, refreshed as T.30 moves on.
struct FaxProgress {
    LineAction action = LineAction::pre_message;
    int bit_rate = 0;  // negotiated image data rate, 0 before training
    bool ecm = false;
    int pages = 0;     // pages sent or received so far
    int errors = 0;    // bad rows, ECM retransmissions and retrain requests
    std::string remote_ident;
};

// Takes each IFP packet a T.38 endpoint sends, with how many times to send
// it (repeats of indicators and of the last packet of a message).
using IfpSink = std::function<void(std::span<const std::uint8_t> ifp, int repeats)>;

// A front end of our own for T.30 (a Class 1 modem): T.30 asks it to send or
// receive a modulation and hands it HDLC frames; it answers through the
// endpoint's t30() with SpanDSP's t30_front_end_status, t30_hdlc_accept and
// t30_non_ecm_* calls. The callbacks must not call back into T.30.
class T30FrontEnd {
public:
    virtual ~T30FrontEnd() = default;
    virtual void set_receive(int modem, int bit_rate, int short_train, bool hdlc) = 0;
    // For a pause, `short_train` holds its length in milliseconds.
    virtual void set_transmit(int modem, int bit_rate, int short_train, bool hdlc) = 0;
    // A frame to send (without its FCS); length 0 ends the HDLC transmission.
    virtual void send_hdlc(const std::uint8_t* frame, int length) = 0;
};

class FaxEndpoint {
public:
    // An endpoint on line audio.
    explicit FaxEndpoint(const FaxOptions& options);
    // A T.38 endpoint: its packets go to `sink`. Paced, image data goes out
    // at the modem rate the call trained to; unpaced, as fast as advance()
    // is called (both ends are ours and need no modem timing).
    FaxEndpoint(const FaxOptions& options, IfpSink sink, bool paced);
    // An endpoint on a front end of our own; it must outlive the endpoint.
    FaxEndpoint(const FaxOptions& options, T30FrontEnd& front_end);
    ~FaxEndpoint();
    FaxEndpoint(const FaxEndpoint&) = delete;
    FaxEndpoint& operator=(const FaxEndpoint&) = delete;

    // The next block of audio to put on the line.
    void transmit(std::span<std::int16_t, BLOCK_SAMPLES> block);
    // A block of audio heard from the line.
    void receive(std::span<const std::int16_t, BLOCK_SAMPLES> block);
    // The line dropped: T.30 ends at once (a completion other than OK unless
    // the session was already saying goodbye).
    void line_dropped();

    // T.38: `samples` of time have passed (packets may go to the sink).
    void advance(int samples);
    // T.38: an IFP packet from the far end, in sequence order; gaps in the
    // numbers tell T.38 that packets were lost.
    void receive_ifp(std::uint16_t seq, std::span<const std::uint8_t> ifp);

    // True once T.30 has reached phase E; then completion() is final.
    bool finished() const { return m_finished; }
    int completion() const { return m_completion; }
    const FaxProgress& progress() const { return m_progress; }
    // Whether this end sent the image data (it sent DCS).
    bool sent_pages() const { return m_sending; }
    // The T.30 session itself, for a front end of our own.
    t30_state_s* t30() const { return m_t30; }
    // A T.38 endpoint's terminal and packet layer, for the parameters a SIP
    // peer negotiated (null on audio).
    t38_terminal_state_s* t38_terminal() const { return m_t38; }
    t38_core_state_s* t38_core() const;

private:
    void configure_t30(const FaxOptions& options);
    static void on_set_receive(void* user, int modem, int bit_rate, int short_train, int hdlc);
    static void on_set_transmit(void* user, int modem, int bit_rate, int short_train, int hdlc);
    static void on_send_hdlc(void* user, const std::uint8_t* frame, int length);
    static int on_ifp(t38_core_state_s* core, void* user, const std::uint8_t* ifp, int length, int repeats);
    static int on_phase_b(t30_state_s* t30, void* user, int result);
    static int on_phase_d(t30_state_s* t30, void* user, int result);
    static void on_phase_e(t30_state_s* t30, void* user, int completion);
    static void on_frame(t30_state_s* t30, void* user, int incoming, const std::uint8_t* msg, int len);
    void take_statistics();

    fax_state_s* m_fax = nullptr;
    t38_terminal_state_s* m_t38 = nullptr;
    t30_state_s* m_t30 = nullptr;
    bool m_own_t30 = false;  // allocated here for a front end of our own
    IfpSink m_sink;
    FaxProgress m_progress;
    bool m_finished = false;
    int m_completion = 0;
    bool m_sending = false;
    bool m_more_pages = false;  // the last post-page command announced another page
    int m_page_errors_base = 0;
};
