#include "class1_session.h"

#include <tiffio.h>  // SpanDSP's header needs libtiff's first
#include <spandsp.h>

#include <algorithm>
#include <thread>

namespace {

using std::chrono::milliseconds;

// Longest waits of one step. T.30 keeps its own timers besides these; they
// only bound what a silent or babbling modem can hold.
constexpr milliseconds SLICE { 20 };
constexpr milliseconds COMMAND_TIMEOUT { 5000 };
constexpr milliseconds CARRIER_WAIT { 40000 };
constexpr milliseconds FRAME_TIMEOUT { 10000 };  // the longest V.21 frame takes about 7 s
constexpr milliseconds DATA_SILENCE { 10000 };  // image data that stops for this long has dropped
constexpr milliseconds DRAIN_TIMEOUT { 60000 };  // the modem sends what it has buffered
// The gap between two signals on the line, in the 10 ms units of +FTS and
// +FRS: at least 75 ms.
constexpr int GAP_TENS = 8;
constexpr std::size_t FRAME_MAX = 512;
constexpr std::size_t IMAGE_DATA_MAX = 64u << 20;  // one page or ECM block at most
constexpr int CHUNK = 256;

std::uint8_t reversed(std::uint8_t byte)
{
    byte = static_cast<std::uint8_t>((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
    byte = static_cast<std::uint8_t>((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
    return static_cast<std::uint8_t>((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}

} // namespace

int class1_modulation(int t30_modem, int bit_rate, bool short_train)
{
    switch (t30_modem) {
    case T30_MODEM_V27TER:
        return bit_rate == 2400 ? 24 : bit_rate == 4800 ? 48 : 0;
    case T30_MODEM_V29:
        return bit_rate == 7200 ? 72 : bit_rate == 9600 ? 96 : 0;
    case T30_MODEM_V17: {
        int base = bit_rate == 7200 ? 73 : bit_rate == 9600 ? 97 : bit_rate == 12000 ? 121 : bit_rate == 14400 ? 145 : 0;
        return base == 0 ? 0 : base + (short_train ? 1 : 0);
    }
    default:
        return 0;
    }
}

int class1_supported_modems(const ModemCapabilities& capabilities, int max_bit_rate)
{
    auto both = [&](int code) {
        return std::count(capabilities.transmit_modulations.begin(), capabilities.transmit_modulations.end(), code)
            && std::count(capabilities.receive_modulations.begin(), capabilities.receive_modulations.end(), code);
    };
    int modems = T30_SUPPORT_V27TER;
    if (max_bit_rate >= 7200 && both(72) && both(96))
        modems |= T30_SUPPORT_V29;
    if (max_bit_rate > 9600 && capabilities.has_v17())
        modems |= T30_SUPPORT_V17;
    return modems;
}

namespace {

FaxOptions capped(FaxOptions options, int max_bit_rate)
{
    options.max_bit_rate = std::min(options.max_bit_rate, max_bit_rate);
    return options;
}

} // namespace

ClassOneSession::ClassOneSession(FaxModem& modem, const FaxOptions& options, bool connected_to_transmit,
                                 const std::atomic<bool>& stop)
    : ClassOneSession(modem.channel(), capped(options, modem.max_bit_rate()), connected_to_transmit, stop)
{
    t30_set_supported_modems(m_endpoint->t30(),
                             class1_supported_modems(modem.capabilities(), std::min(options.max_bit_rate, modem.max_bit_rate())));
}

ClassOneSession::ClassOneSession(ModemChannel& modem, const FaxOptions& options, bool connected_to_transmit,
                                 const std::atomic<bool>& stop)
    : m_modem(modem)
    , m_stop(stop)
    , m_carrier_ready_tx(connected_to_transmit)
    , m_carrier_ready_rx(!connected_to_transmit)
{
    m_endpoint = std::make_unique<FaxEndpoint>(options, *this);
    m_ecm_tx = hdlc_tx_init(nullptr, 0, 1, 0, &ClassOneSession::on_ecm_underflow, this);
    m_ecm_rx = hdlc_rx_init(nullptr, 0, 1, 5, &ClassOneSession::on_ecm_frame, this);
    m_last_tick = std::chrono::steady_clock::now();
}

ClassOneSession::~ClassOneSession()
{
    m_endpoint.reset();
    if (m_ecm_tx)
        hdlc_tx_free(m_ecm_tx);
    if (m_ecm_rx)
        hdlc_rx_free(m_ecm_rx);
}

void ClassOneSession::set_receive(int modem, int bit_rate, int short_train, bool hdlc)
{
    m_modem.note("   t30 receive " + std::to_string(modem) + " " + std::to_string(bit_rate) + (hdlc ? " hdlc" : ""));
    m_rx = { modem, bit_rate, short_train, hdlc };
}

void ClassOneSession::set_transmit(int modem, int bit_rate, int short_train, bool hdlc)
{
    m_modem.note("   t30 transmit " + std::to_string(modem) + " " + std::to_string(bit_rate) + " " + std::to_string(short_train) + (hdlc ? " hdlc" : ""));
    // T.30 repeats its request while it hands the frames over; only a new
    // kind of signal starts a new transmission.
    if (modem == m_tx.modem && modem != T30_MODEM_PAUSE)
        return;
    m_tx = { modem, bit_rate, short_train, hdlc };
    // The modem makes the calling tone itself after ATD.
    m_tx_pending = modem != T30_MODEM_NONE && modem != T30_MODEM_DONE && modem != T30_MODEM_CNG;
    // T.30 may hand over the first frame before it names the modulation, so
    // frames already given stay.
}

void ClassOneSession::send_hdlc(const std::uint8_t* frame, int length)
{
    m_modem.note("   t30 frame " + std::to_string(length) + (length > 2 && frame ? " fcf " + std::to_string(frame[2]) : ""));
    if (length > 0 && frame) {
        if (m_ecm_sending)
            hdlc_tx_frame(m_ecm_tx, frame, static_cast<std::size_t>(length));
        else
            m_frames.emplace_back(frame, frame + length);
    } else if (length == 0) {
        if (m_ecm_sending)
            hdlc_tx_frame(m_ecm_tx, nullptr, 0);
        else
            m_frames_end = true;
    } else {
        m_frames.clear();
    }
}

void ClassOneSession::on_ecm_underflow(void* user)
{
    static_cast<ClassOneSession*>(user)->step_complete();
}

void ClassOneSession::on_ecm_frame(void* user, const std::uint8_t* frame, int length, int ok)
{
    auto* self = static_cast<ClassOneSession*>(user);
    t30_hdlc_accept(self->m_endpoint->t30(), frame, length, ok);
}

void ClassOneSession::tick()
{
    auto now = std::chrono::steady_clock::now();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - m_last_tick).count();
    int samples = static_cast<int>(micros * SAMPLE_RATE / 1000000);
    if (samples > 0) {
        m_last_tick += std::chrono::microseconds(static_cast<long long>(samples) * 1000000 / SAMPLE_RATE);
        t30_timer_update(m_endpoint->t30(), samples);
    }
    between_steps();
}

void ClassOneSession::step_complete()
{
    t30_front_end_status(m_endpoint->t30(), T30_FRONT_END_SEND_STEP_COMPLETE);
}

bool ClassOneSession::transmit_wanted() const
{
    return m_tx_pending;
}

void ClassOneSession::lose_line(ModemSessionEnd end, const std::string& why)
{
    if (m_ended)
        return;
    m_ended = true;
    m_end = end;
    m_trouble = why;
    m_endpoint->line_dropped();
}

ModemSessionEnd ClassOneSession::run()
{
    while (!m_ended) {
        if (m_stop) {
            lose_line(ModemSessionEnd::stopped, "stopped");
            break;
        }
        tick();
        if (m_endpoint->finished())
            break;
        if (transmit_wanted())
            transmit();
        else if (m_rx.modem != T30_MODEM_NONE && m_rx.modem != T30_MODEM_DONE && m_rx.modem != T30_MODEM_CED
                 && m_rx.modem != T30_MODEM_CNG)
            receive();
        else
            std::this_thread::sleep_for(SLICE);
    }
    return m_end;
}

void ClassOneSession::transmit()
{
    Mode mode = m_tx;
    m_tx_pending = false;
    switch (mode.modem) {
    case T30_MODEM_PAUSE:
        transmit_silence(mode.short_train);
        break;
    case T30_MODEM_CED:
        // ATA has the modem send the answer tone itself.
        step_complete();
        break;
    case T30_MODEM_V21:
        transmit_v21_frames();
        break;
    case T30_MODEM_V27TER:
    case T30_MODEM_V29:
    case T30_MODEM_V17: {
        int modulation = class1_modulation(mode.modem, mode.bit_rate, mode.short_train != 0);
        if (modulation == 0) {
            lose_line(ModemSessionEnd::line_lost, "no Class 1 modulation for " + std::to_string(mode.bit_rate) + " bit/s");
            return;
        }
        if (mode.hdlc)
            transmit_ecm_frames(modulation);
        else
            transmit_image_data(modulation);
        break;
    }
    default:
        step_complete();
        break;
    }
}

// T.30 asks for a pause only before it ends the call, so that an audio
// path drains its last frame. A Class 1 modem has put everything on the
// line once it answered OK, and a far end that hangs up at once would
// leave an +FTS unanswered: the pause is done at once here. The gap before
// any later transmission still comes from start_transmit().
void ClassOneSession::transmit_silence(int)
{
    step_complete();
}

// Starts one of our transmissions (+FTH=3 or +FTM=n) after the gap that must
// separate it from the signal before it: the far end's (+FRS waits for that
// much quiet on the line) or our own (+FTS sends it).
bool ClassOneSession::start_transmit(const std::string& command)
{
    ModemReply reply;
    if (m_last_signal == LastSignal::theirs) {
        reply = m_modem.command("+FRS=" + std::to_string(GAP_TENS), COMMAND_TIMEOUT);
        // A line that never goes quiet (or a modem without +FRS) must not
        // hold the answer back any longer.
        if (reply.result == ModemResult::timeout)
            reply = m_modem.cancel_receive(COMMAND_TIMEOUT);
    } else if (m_last_signal == LastSignal::ours) {
        reply = m_modem.command("+FTS=" + std::to_string(GAP_TENS), COMMAND_TIMEOUT);
    }
    // NO CARRIER to a gap: the call has dropped.
    if (reply.result != ModemResult::gone && reply.result != ModemResult::no_carrier)
        reply = m_modem.command(command, COMMAND_TIMEOUT);
    tick();
    if (reply.result != ModemResult::connect) {
        lose_line(reply.result == ModemResult::gone ? ModemSessionEnd::device_gone : ModemSessionEnd::line_lost,
                  command + ": " + modem_result_name(reply.result));
        return false;
    }
    m_last_signal = LastSignal::ours;
    return true;
}

// Ends the data of a transmission and waits while the modem sends what it
// has buffered; OK means the carrier is off.
bool ClassOneSession::finish_transmit(const char* what)
{
    if (!m_modem.end_data(Clock::now() + COMMAND_TIMEOUT)) {
        lose_line(ModemSessionEnd::device_gone, "cannot write to the modem");
        return false;
    }
    ModemReply reply = m_modem.wait_result(DRAIN_TIMEOUT);
    tick();
    if (reply.result != ModemResult::ok) {
        lose_line(reply.result == ModemResult::gone ? ModemSessionEnd::device_gone : ModemSessionEnd::line_lost,
                  std::string("after ") + what + ": " + modem_result_name(reply.result));
        return false;
    }
    return true;
}

void ClassOneSession::transmit_v21_frames()
{
    for (;;) {
        if (!m_carrier_ready_tx && !start_transmit("+FTH=3"))
            return;
        m_carrier_ready_tx = false;
        m_last_signal = LastSignal::ours;
        for (;;) {
            if (m_frames.empty()) {
                if (m_frames_end) {
                    m_frames_end = false;
                    return;
                }
                // T.30 hands its frames over at once; nothing more is coming.
                return;
            }
            std::vector<std::uint8_t> frame = std::move(m_frames.front());
            m_frames.pop_front();
            auto deadline = Clock::now() + FRAME_TIMEOUT;
            if (!m_modem.send_data(frame, deadline) || !m_modem.end_data(deadline)) {
                lose_line(ModemSessionEnd::device_gone, "cannot write to the modem");
                return;
            }
            ModemReply reply = m_modem.wait_result(FRAME_TIMEOUT);
            tick();
            if (reply.result == ModemResult::connect) {
                step_complete();  // T.30 hands over the next frame
                continue;
            }
            if (reply.result != ModemResult::ok) {
                lose_line(reply.result == ModemResult::gone ? ModemSessionEnd::device_gone : ModemSessionEnd::line_lost,
                          std::string("sending a frame: ") + modem_result_name(reply.result));
                return;
            }
            // The final frame went out and the carrier is off.
            step_complete();
            if (m_frames_end) {
                m_frames_end = false;
                step_complete();
                return;
            }
            if (!m_frames.empty())
                break;  // more frames after a final one: a new carrier
            return;
        }
    }
}

void ClassOneSession::transmit_image_data(int modulation)
{
    // T.30 hands the training check (zeros for 1.5 s) or the page, its rows
    // already padded to the far end's minimum scan line time.
    if (!start_transmit("+FTM=" + std::to_string(modulation)))
        return;
    std::uint8_t chunk[CHUNK];
    for (;;) {
        int length = t30_non_ecm_get_chunk(m_endpoint->t30(), chunk, CHUNK);
        if (length > 0 && !m_modem.send_data(std::span(chunk, static_cast<std::size_t>(length)), Clock::now() + DATA_SILENCE)) {
            lose_line(ModemSessionEnd::device_gone, "the modem takes no image data");
            return;
        }
        tick();
        if (length < CHUNK || m_stop)
            break;
    }
    if (finish_transmit("image data"))
        step_complete();
}

void ClassOneSession::transmit_ecm_frames(int modulation)
{
    // T.30 handed the first frames over with the mode; they wait in the
    // framer, which asks T.30 for more as it runs dry.
    if (!start_transmit("+FTM=" + std::to_string(modulation)))
        return;
    // Flags first, so the far end's deframer is in step, then the frames
    // T.30 has handed over so far; the framer asks for the rest.
    hdlc_tx_restart(m_ecm_tx);
    hdlc_tx_flags(m_ecm_tx, 32);
    m_ecm_sending = true;
    for (const auto& frame : m_frames)
        hdlc_tx_frame(m_ecm_tx, frame.data(), frame.size());
    m_frames.clear();
    if (m_frames_end) {
        m_frames_end = false;
        hdlc_tx_frame(m_ecm_tx, nullptr, 0);
    }
    std::uint8_t chunk[CHUNK];
    bool done = false;
    // At V.17 14400 a block of 256 frames takes about 40 s.
    auto deadline = Clock::now() + std::chrono::minutes(3);
    while (!done && !m_ended) {
        if (Clock::now() > deadline) {
            m_ecm_sending = false;
            lose_line(ModemSessionEnd::line_lost, "error correction frames do not end");
            return;
        }
        int length = 0;
        while (length < CHUNK) {
            int byte = hdlc_tx_get_byte(m_ecm_tx);
            if (byte < 0) {
                done = true;
                break;
            }
            chunk[length++] = reversed(static_cast<std::uint8_t>(byte));
        }
        if (length > 0 && !m_modem.send_data(std::span(chunk, static_cast<std::size_t>(length)), Clock::now() + DATA_SILENCE)) {
            m_ecm_sending = false;
            lose_line(ModemSessionEnd::device_gone, "the modem takes no image data");
            return;
        }
        tick();
        if (m_stop)
            break;
    }
    m_ecm_sending = false;
    if (finish_transmit("image frames"))
        step_complete();
}

// Starts a receive command and waits for its carrier, T.30's timers running
// meanwhile. When T.30 turns to sending (its timer ran out) the receive is
// cancelled; the reply then reads as a timeout.
ModemReply ClassOneSession::start_receive(const std::string& command)
{
    ModemReply reply;
    if (!m_modem.send_command(command, Clock::now() + COMMAND_TIMEOUT)) {
        reply.result = ModemResult::gone;
        return reply;
    }
    Mode asked = m_rx;
    auto deadline = Clock::now() + CARRIER_WAIT;
    for (;;) {
        reply = m_modem.wait_result(SLICE);
        tick();
        if (reply.result != ModemResult::timeout)
            return reply;
        bool changed = m_rx.modem != asked.modem || m_rx.bit_rate != asked.bit_rate || m_rx.hdlc != asked.hdlc;
        if (m_stop || transmit_wanted() || changed || m_endpoint->finished() || Clock::now() > deadline) {
            ModemReply cancel = m_modem.cancel_receive(COMMAND_TIMEOUT);
            if (cancel.result == ModemResult::gone)
                reply.result = ModemResult::gone;
            return reply;
        }
    }
}

void ClassOneSession::receive()
{
    Mode mode = m_rx;
    if (mode.modem == T30_MODEM_V21) {
        receive_v21_frames();
        return;
    }
    int modulation = class1_modulation(mode.modem, mode.bit_rate, mode.short_train != 0);
    if (modulation == 0) {
        std::this_thread::sleep_for(SLICE);
        return;
    }
    receive_image_data(modulation);
}

void ClassOneSession::receive_v21_frames()
{
    t30_state_t* t30 = m_endpoint->t30();
    Mode asked = m_rx;
    ModemReply reply;
    if (m_carrier_ready_rx) {
        m_carrier_ready_rx = false;
        reply.result = ModemResult::connect;
    } else {
        reply = start_receive("+FRH=3");
    }
    for (;;) {
        if (reply.result == ModemResult::gone) {
            lose_line(ModemSessionEnd::device_gone, "the modem went away");
            return;
        }
        if (reply.result != ModemResult::connect)
            return;  // no carrier, wrong carrier or cancelled: T.30 decides what next
        // The far end's flags are on the line: T.30 holds its response
        // timer while the frame comes in.
        t30_front_end_status(t30, T30_FRONT_END_SIGNAL_PRESENT);
        t30_hdlc_accept(t30, nullptr, SIG_STATUS_CARRIER_UP, 1);

        std::vector<std::uint8_t> frame;
        auto deadline = Clock::now() + FRAME_TIMEOUT;
        DataRead read = DataRead::more;
        while (read != DataRead::end) {
            read = m_modem.receive_data(frame, FRAME_MAX, SLICE);
            tick();
            if (read == DataRead::gone) {
                lose_line(ModemSessionEnd::device_gone, "the modem went away");
                return;
            }
            if (read == DataRead::overflow || Clock::now() > deadline || m_stop) {
                m_modem.cancel_receive(COMMAND_TIMEOUT);
                t30_hdlc_accept(t30, nullptr, SIG_STATUS_CARRIER_DOWN, 1);
                m_last_signal = LastSignal::theirs;
                return;
            }
        }
        reply = m_modem.wait_result(COMMAND_TIMEOUT);
        tick();
        bool good = reply.result == ModemResult::ok;
        bool final_frame = false;
        // The modem passes the two FCS octets on; T.30 wants the frame alone.
        if (frame.size() > 2 && (reply.result == ModemResult::ok || reply.result == ModemResult::error)) {
            int length = static_cast<int>(frame.size()) - 2;
            final_frame = frame.size() >= 3 && (frame[1] & 0x10) != 0;
            t30_hdlc_accept(t30, frame.data(), length, good ? 1 : 0);
        }
        if (reply.result == ModemResult::gone) {
            lose_line(ModemSessionEnd::device_gone, "the modem went away");
            return;
        }
        if (final_frame || (reply.result != ModemResult::ok && reply.result != ModemResult::error)) {
            t30_hdlc_accept(t30, nullptr, SIG_STATUS_CARRIER_DOWN, 1);
            m_last_signal = LastSignal::theirs;
            return;
        }
        // More frames follow on the same carrier.
        if (transmit_wanted() || m_rx.modem != asked.modem || m_rx.bit_rate != asked.bit_rate || m_endpoint->finished())
            return;
        reply = start_receive("+FRH=3");
    }
}

void ClassOneSession::receive_image_data(int modulation)
{
    t30_state_t* t30 = m_endpoint->t30();
    bool ecm = m_rx.hdlc;
    ModemReply reply = start_receive("+FRM=" + std::to_string(modulation));
    if (reply.result == ModemResult::gone) {
        lose_line(ModemSessionEnd::device_gone, "the modem went away");
        return;
    }
    if (reply.result == ModemResult::fcerror) {
        // The far end talks V.21 where its image carrier was expected (it
        // repeats a command whose answer it missed): take its frames; the
        // image carrier is listened for again while T.30 still wants it.
        receive_v21_frames();
        return;
    }
    if (reply.result != ModemResult::connect)
        return;  // no carrier or cancelled: T.30's timers decide
    t30_front_end_status(t30, T30_FRONT_END_SIGNAL_PRESENT);
    if (ecm) {
        hdlc_rx_restart(m_ecm_rx);
        t30_hdlc_accept(t30, nullptr, SIG_STATUS_TRAINING_SUCCEEDED, 1);
    } else {
        t30_non_ecm_put_bit(t30, SIG_STATUS_TRAINING_SUCCEEDED);
    }
    std::size_t total = 0;
    auto last_data = Clock::now();
    std::vector<std::uint8_t> data;
    DataRead read = DataRead::more;
    while (read != DataRead::end) {
        data.clear();
        read = m_modem.receive_data(data, 4096, SLICE);
        tick();
        if (!data.empty()) {
            last_data = Clock::now();
            total += data.size();
            if (ecm) {
                for (std::uint8_t byte : data)
                    hdlc_rx_put_byte(m_ecm_rx, reversed(byte));
            } else {
                t30_non_ecm_put_chunk(t30, data.data(), static_cast<int>(data.size()));
            }
        }
        if (read == DataRead::gone) {
            lose_line(ModemSessionEnd::device_gone, "the modem went away");
            return;
        }
        if (total > IMAGE_DATA_MAX || Clock::now() - last_data > DATA_SILENCE || m_stop) {
            m_modem.cancel_receive(COMMAND_TIMEOUT);
            break;
        }
    }
    if (read == DataRead::end)
        m_modem.wait_result(COMMAND_TIMEOUT);  // NO CARRIER: the sender's carrier dropped
    tick();
    if (ecm)
        t30_hdlc_accept(t30, nullptr, SIG_STATUS_CARRIER_DOWN, 1);
    else
        t30_non_ecm_put_bit(t30, SIG_STATUS_CARRIER_DOWN);
    m_last_signal = LastSignal::theirs;
}
