// The board's SIP user agent, on sofia-sip's nua: registration kept alive,
// calls placed and taken, re-INVITEs to T.38 and back.
//
// Threading: sofia-sip runs in a thread of its own (its su_root event loop);
// nothing else ever calls into it. The line worker and the manager talk to
// the agent only through the methods below, which are thread-safe and never
// block on the network: a command goes into a queue and wakes the agent's
// loop through an eventfd; what happens on the network comes back as events
// in a queue, with event_fd() readable while any wait.
//
// Only the registrar, the outbound proxy and the account's allowed hosts may
// send us INVITEs; others get 403 and no event. Every text taken from the
// network (numbers, reason phrases) is cleaned and cut before it leaves the
// agent.
#pragma once

#include "session_description.h"
#include "sip_account.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

enum class SipEventKind {
    incoming,       // an INVITE for us: call, caller, remote (the offer)
    ringing,        // our INVITE rings (180/183)
    answered,       // our INVITE was answered (200): remote
    failed,         // our INVITE got a final error: status, reason
    ended,          // the far end hung up (BYE), cancelled or the dialog died: reason
    media_changed,  // a re-INVITE (ours accepted, or the far end's that we accepted): remote
    t38_refused,    // our re-INVITE to T.38 was refused (488, 415, ...): status; the call stays on audio
};

struct SipEvent {
    SipEventKind kind = SipEventKind::ended;
    unsigned call = 0;
    int status = 0;          // SIP status where one came
    std::string reason;      // cleaned, short
    std::string caller;      // incoming: the caller's number, cleaned and cut
    SessionDescription remote;
};

// A failed or refused registration stays so while its retry is on the way,
// until a registration is accepted.
enum class RegistrationState { off, registering, registered, failed, refused };

// The caller's number as we keep it: digits, letters and "+*#.-_" only, at
// most 40 characters.
std::string clean_caller_number(const char* text);

class SipAgent {
public:
    using Logger = std::function<void(const std::string&)>;
    // `log` receives the agent's lines (registration state, refused callers)
    // from the agent's thread; they are already cleaned.
    SipAgent(SipAccount account, std::string password, Logger log);
    ~SipAgent();
    SipAgent(const SipAgent&) = delete;
    SipAgent& operator=(const SipAgent&) = delete;

    // Starts the agent's thread: binds the SIP port and begins registering.
    bool start(std::string& error);
    // Hangs up, unregisters (within a short time) and ends the thread.
    void stop();

    const SipAccount& account() const { return m_account; }
    // The local address our SDP announces (the one that reaches the registrar).
    const std::string& media_address() const { return m_media_address; }
    bool media_ipv6() const { return m_media_ipv6; }

    // Places a call to `number` with our audio offer; returns the call's id.
    unsigned invite(const std::string& number, const SessionDescription& offer);
    // An incoming call: rings (180), answers (200 with our answer) or refuses.
    void ring(unsigned call);
    void answer(unsigned call, const SessionDescription& answer);
    void refuse(unsigned call, int status);
    // Sends a re-INVITE with this offer (T.38).
    void reinvite(unsigned call, const SessionDescription& offer);
    // Ends a call: CANCEL before the answer, BYE after it.
    void hang_up(unsigned call);
    // The media our answers to the far end's re-INVITEs give: set when the
    // call starts so that the agent can answer a re-INVITE at once.
    void set_local_media(unsigned call, const SessionDescription& local);

    std::optional<SipEvent> take_event();
    int event_fd() const { return m_event_fd; }
    RegistrationState registration() const { return m_registration.load(); }
    // The account cannot take or place calls: its registration was refused
    // or failed, and is retried after the back-off that the log gives.
    bool registration_down() const
    {
        RegistrationState state = registration();
        return state == RegistrationState::failed || state == RegistrationState::refused;
    }

    struct Stack;  // sofia-sip's side, on the agent's thread only

private:
    struct Command {
        enum Kind { invite, ring, answer, refuse, reinvite, hang_up, set_media } kind;
        unsigned call = 0;
        int status = 0;
        std::string number;
        SessionDescription media;
    };
    void command(Command command);
    void post(SipEvent event);
    void run(std::promise<std::string>* started);
    friend struct Stack;

    SipAccount m_account;
    std::string m_password;
    Logger m_log;
    std::string m_media_address;
    bool m_media_ipv6 = false;
    std::thread m_thread;
    int m_command_fd = -1;
    int m_event_fd = -1;
    std::atomic<bool> m_stopping { false };
    std::atomic<RegistrationState> m_registration { RegistrationState::off };
    std::atomic<unsigned> m_next_call { 1 };

    std::mutex m_mutex;
    std::deque<Command> m_commands;
    std::deque<SipEvent> m_events;
};
