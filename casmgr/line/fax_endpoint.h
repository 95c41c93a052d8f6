// One T.30 fax endpoint on 8 kHz line audio: SpanDSP's fax modems and
// protocol, fed and drained one 160-sample block at a time. It knows nothing
// of sockets or queues; the line (fax_line.h) carries its audio.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct fax_state_s;
struct t30_state_s;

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

class FaxEndpoint {
public:
    explicit FaxEndpoint(const FaxOptions& options);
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

    // True once T.30 has reached phase E; then completion() is final.
    bool finished() const { return m_finished; }
    int completion() const { return m_completion; }
    const FaxProgress& progress() const { return m_progress; }
    // Whether this end sent the image data (it sent DCS).
    bool sent_pages() const { return m_sending; }

private:
    static int on_phase_b(t30_state_s* t30, void* user, int result);
    static int on_phase_d(t30_state_s* t30, void* user, int result);
    static void on_phase_e(t30_state_s* t30, void* user, int completion);
    static void on_frame(t30_state_s* t30, void* user, int incoming, const std::uint8_t* msg, int len);
    void take_statistics();

    fax_state_s* m_fax = nullptr;
    FaxProgress m_progress;
    bool m_finished = false;
    int m_completion = 0;
    bool m_sending = false;
    bool m_more_pages = false;  // the last post-page command announced another page
    int m_page_errors_base = 0;
};
