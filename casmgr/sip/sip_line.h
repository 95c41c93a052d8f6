// The board's SIP line: the calls that the dial plan routes to the SIP
// account, and the calls that come in on it, run on the fax line's worker
// thread with the SIP user agent for the signalling and CallMedia for the
// fax (G.711 over RTP, T.38 over UDPTL after a re-INVITE either way).
//
// What SIP answers mean for the board, as the exchange would say it:
// 486/600 busy, 404/484/604 unknown number, 408/480 no answer and every
// other refusal are "cannot get through" (retried as the exchange's are); a
// CANCEL, a BYE or a dead media stream mid-call is a dropped line.
#pragma once

#include "call_media.h"
#include "fax_line.h"
#include "sip_agent.h"

#include <chrono>
#include <memory>
#include <optional>

class SipLine : public RoutedLine {
public:
    SipLine(FaxLine& line, SipAgent& agent);

    int descriptor() const override { return m_agent.event_fd(); }
    void service() override;
    CallOutcome place(const OutgoingCall& call, const std::string& digits) override;
    void refuse_waiting() override;

private:
    void take_call(const SipEvent& invite);
    // Runs the fax of an answered call until it ends; SIP events of the
    // call (re-INVITEs, BYE) are taken while it runs.
    void run_media(const SessionDescription& remote, const FaxOptions& options, CallOutcome& outcome);
    // The media of a new call: its ports, and hooks that act on m_active.
    std::unique_ptr<CallMedia> open_media(std::string& error);
    SessionDescription local_media(const CallMedia& media) const;
    void on_fax_tones();
    void take_call_events();

    // The call on the line.
    struct ActiveCall {
        unsigned id = 0;
        SessionDescription local;
        CallMedia* media = nullptr;
        bool incoming = false;
        bool asked_for_t38 = false;
        bool far_end_hung_up = false;
        // Both ends asked for T.38 at once (491): ask again at this time.
        std::optional<std::chrono::steady_clock::time_point> ask_again;
    };

    FaxLine& m_line;
    SipAgent& m_agent;
    ActiveCall m_active;
};

// What a final SIP answer to our INVITE means for the board: the CAS code
// and the reason for the log.
struct SipFailure {
    std::uint16_t cas_error;
    std::string reason;
};
SipFailure sip_failure(int status, const std::string& phrase, const std::string& digits);
