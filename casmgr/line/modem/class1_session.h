// T.30 over a Class 1 fax modem: SpanDSP's T.30 decides what is said, the
// modem only modulates. T.30's requests ("send HDLC at V.21", "receive
// image data at V.17 14400", "send 75 ms of silence") become +FTH, +FRM,
// +FTS and their kin; what the modem hears goes back to T.30. Error
// correction frames are framed here (HDLC with its FCS), since a Class 1
// modem carries only raw bits at the fast rates.
//
// Everything runs on the calling thread with blocking waits of at most a
// few tens of milliseconds, during which T.30's timers keep running, so a
// response always goes out within the protocol's windows.
#pragma once

#include "fax_endpoint.h"
#include "fax_modem.h"
#include "modem_channel.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct hdlc_tx_state_s;
struct hdlc_rx_state_s;

// How a session ended, beside T.30's own completion code.
enum class ModemSessionEnd { completed, line_lost, device_gone, stopped };

// The +FTM/+FRM code of a modulation T.30 asks for, or 0 when Class 1 has
// none (V.34, or an unknown rate).
int class1_modulation(int t30_modem, int bit_rate, bool short_train);
// The T.30 modulations (T30_SUPPORT_* bits) a modem offers in both
// directions at `max_bit_rate` or below: V.17 only where it lists 145 and
// 146, V.29 where it lists 72 and 96; V.27ter always.
int class1_supported_modems(const ModemCapabilities& capabilities, int max_bit_rate);

class ClassOneSession : public T30FrontEnd {
public:
    // `connected_to_transmit`: the modem has just answered (ATA's CONNECT
    // leaves it sending V.21 HDLC); otherwise it has just dialled (ATD's
    // CONNECT leaves it receiving V.21 HDLC).
    ClassOneSession(ModemChannel& modem, const FaxOptions& options, bool connected_to_transmit,
                    const std::atomic<bool>& stop);
    // The same on an opened modem: T.30 offers only the modulations the
    // modem reported and its settings allow.
    ClassOneSession(FaxModem& modem, const FaxOptions& options, bool connected_to_transmit,
                    const std::atomic<bool>& stop);
    ~ClassOneSession() override;
    ClassOneSession(const ClassOneSession&) = delete;
    ClassOneSession& operator=(const ClassOneSession&) = delete;

    // Runs the session to its end: T.30 finished, the line dropped, the
    // modem went away or `stop` was set.
    ModemSessionEnd run();
    const FaxEndpoint& endpoint() const { return *m_endpoint; }
    // What happened on the modem side, for the log.
    const std::string& trouble() const { return m_trouble; }

    void set_receive(int modem, int bit_rate, int short_train, bool hdlc) override;
    void set_transmit(int modem, int bit_rate, int short_train, bool hdlc) override;
    void send_hdlc(const std::uint8_t* frame, int length) override;

protected:
    // Called between the session's steps (at least every few tens of
    // milliseconds) for the owner's brief chores; it must not block.
    virtual void between_steps() {}

private:
    struct Mode {
        int modem = 0;  // T30_MODEM_*
        int bit_rate = 0;
        int short_train = 0;  // a pause: its length in ms
        bool hdlc = false;
    };

    void tick();
    bool transmit_wanted() const;
    void transmit();
    void transmit_silence(int milliseconds);
    void transmit_v21_frames();
    void transmit_image_data(int modulation);
    void transmit_ecm_frames(int modulation);
    bool start_transmit(const std::string& command);
    bool finish_transmit(const char* what);
    void receive();
    void receive_v21_frames();
    void receive_image_data(int modulation);
    ModemReply start_receive(const std::string& command);
    void step_complete();
    void lose_line(ModemSessionEnd end, const std::string& why);
    static void on_ecm_underflow(void* user);
    static void on_ecm_frame(void* user, const std::uint8_t* frame, int length, int ok);

    ModemChannel& m_modem;
    const std::atomic<bool>& m_stop;
    std::unique_ptr<FaxEndpoint> m_endpoint;
    Mode m_rx;
    Mode m_tx;
    bool m_tx_pending = false;     // T.30 asked for m_tx and it has not gone out yet
    bool m_carrier_ready_tx = false;  // the modem already sends V.21 (after ATA)
    bool m_carrier_ready_rx = false;  // the modem already listens for V.21 (after ATD)
    // Whose signal was last on the line: the next transmission keeps a gap
    // of 75 ms or more after it.
    enum class LastSignal { none, theirs, ours };
    LastSignal m_last_signal = LastSignal::none;
    std::deque<std::vector<std::uint8_t>> m_frames;  // HDLC frames T.30 handed over
    bool m_frames_end = false;
    hdlc_tx_state_s* m_ecm_tx = nullptr;
    hdlc_rx_state_s* m_ecm_rx = nullptr;
    bool m_ecm_sending = false;  // frames go straight into the framer
    std::chrono::steady_clock::time_point m_last_tick;
    bool m_ended = false;
    ModemSessionEnd m_end = ModemSessionEnd::completed;
    std::string m_trouble;
};
