/*
 * Runs one SpanDSP T.30 fax session over one of three carriers: SpanDSP's own audio fax modems, a
 * T.38 terminal whose IFP packets go to an IfpSink, or a T30FrontEnd of the caller's, which gets
 * modem and HDLC requests through static trampolines. Each constructor builds its carrier and
 * takes the T.30 state from it, or allocates one. configure_t30 then applies the shared options
 * and installs the phase and frame handlers with `this` as user data. As the session runs, those
 * handlers keep m_progress, m_sending, m_more_pages and m_finished current for the line to read.
 * SpanDSP holds `this`, so the object must stay at one address for the whole session.
 */
#include "fax_endpoint.h"

#include "printable.h"

#include <tiffio.h>  // SpanDSP's header needs libtiff's first
#include <spandsp.h>

#include <algorithm>
#include <array>

namespace {

// Frame control fields, without the X bit that tells which end sent them.
constexpr int FCF_DCS = T30_DCS & 0xFE;
constexpr int FCF_CFR = T30_CFR & 0xFE;
constexpr int FCF_FTT = T30_FTT & 0xFE;
constexpr int FCF_MPS = T30_MPS & 0xFE;
constexpr int FCF_EOP = T30_EOP & 0xFE;
constexpr int FCF_EOM = T30_EOM & 0xFE;
constexpr int FCF_PPS = T30_PPS & 0xFE;
constexpr int FCF_MCF = T30_MCF & 0xFE;
constexpr int FCF_RTP = T30_RTP & 0xFE;
constexpr int FCF_RTN = T30_RTN & 0xFE;
constexpr int FCF_DCN = T30_DCN & 0xFE;

int modems_up_to(int max_bit_rate)
{
    int modems = T30_SUPPORT_V27TER;
    if (max_bit_rate >= 7200)
        modems |= T30_SUPPORT_V29;
    if (max_bit_rate > 9600)
        modems |= T30_SUPPORT_V17;
    return modems;
}

} // namespace

FaxEndpoint::FaxEndpoint(const FaxOptions& options)
{
    // With a null state SpanDSP allocates one, which the destructor frees with fax_free; the T.30
    // state lives inside it.
    m_fax = fax_init(nullptr, options.calling ? 1 : 0);
    m_t30 = fax_get_t30_state(m_fax);
    // Quiet: SpanDSP logs nothing unless asked, and the manager logs outcomes.
    span_log_set_level(fax_get_logging_state(m_fax), 0);
    // With transmit-on-idle, fax_tx keeps producing samples when T.30 has nothing to send, rather
    // than returning short.
    fax_set_transmit_on_idle(m_fax, 1);
    fax_set_tep_mode(m_fax, 0);
    configure_t30(options);
}

FaxEndpoint::FaxEndpoint(const FaxOptions& options, IfpSink sink, bool paced)
    : m_sink(std::move(sink))
{
    // Each IFP packet the terminal builds reaches on_ifp, which passes it to m_sink.
    m_t38 = t38_terminal_init(nullptr, options.calling ? 1 : 0, &FaxEndpoint::on_ifp, this);
    m_t30 = t38_terminal_get_t30_state(m_t38);
    t38_core_state_t* core = t38_terminal_get_t38_core_state(m_t38);
    span_log_set_level(t38_terminal_get_logging_state(m_t38), 0);
    span_log_set_level(t38_core_get_logging_state(core), 0);
    // Unpaced, the terminal does not hold image data back to the trained modem rate.
    t38_terminal_set_config(m_t38, paced ? 0 : T38_TERMINAL_OPTION_NO_PACING);
    t38_terminal_set_tep_mode(m_t38, 0);
    // UDPTL redundancy covers a lost packet as long as more follow. Control
    // messages and indicators, after which the line may stay quiet for a
    // while, go out three times as well; image data does not: every ECM
    // frame ends as image data end, and the frames follow one another.
    t38_set_redundancy_control(core, T38_PACKET_CATEGORY_INDICATOR, 3);
    t38_set_redundancy_control(core, T38_PACKET_CATEGORY_CONTROL_DATA, 1);
    t38_set_redundancy_control(core, T38_PACKET_CATEGORY_CONTROL_DATA_END, 3);
    t38_set_redundancy_control(core, T38_PACKET_CATEGORY_IMAGE_DATA, 1);
    t38_set_redundancy_control(core, T38_PACKET_CATEGORY_IMAGE_DATA_END, 1);
    configure_t30(options);
}

FaxEndpoint::FaxEndpoint(const FaxOptions& options, T30FrontEnd& front_end)
{
    // T.30 is allocated on its own, and its receive, transmit and HDLC requests go to the front
    // end through the three trampolines. m_own_t30 makes the destructor free this state, because
    // no carrier owns it.
    m_t30 = t30_init(nullptr, options.calling ? 1 : 0, &FaxEndpoint::on_set_receive, &front_end,
                     &FaxEndpoint::on_set_transmit, &front_end, &FaxEndpoint::on_send_hdlc, &front_end);
    m_own_t30 = true;
    configure_t30(options);
}

// These trampolines turn the C callback's user pointer back into the front end and its int flag
// into a bool.
void FaxEndpoint::on_set_receive(void* user, int modem, int bit_rate, int short_train, int hdlc)
{
    static_cast<T30FrontEnd*>(user)->set_receive(modem, bit_rate, short_train, hdlc != 0);
}

void FaxEndpoint::on_set_transmit(void* user, int modem, int bit_rate, int short_train, int hdlc)
{
    static_cast<T30FrontEnd*>(user)->set_transmit(modem, bit_rate, short_train, hdlc != 0);
}

void FaxEndpoint::on_send_hdlc(void* user, const std::uint8_t* frame, int length)
{
    static_cast<T30FrontEnd*>(user)->send_hdlc(frame, length);
}

void FaxEndpoint::configure_t30(const FaxOptions& options)
{
    t30_state_t* t30 = m_t30;
    span_log_set_level(t30_get_logging_state(t30), 0);
    // T.30 idents hold at most 20 characters; substr leaves a shorter ident as it is.
    t30_set_tx_ident(t30, options.local_ident.substr(0, 20).c_str());
    t30_set_ecm_capability(t30, options.ecm ? 1 : 0);
    t30_set_supported_modems(t30, modems_up_to(options.max_bit_rate));
    // Pages may be offered or accepted in T.4 1D, T.4 2D or T.6 coding.
    t30_set_supported_compressions(t30, T30_SUPPORT_T4_1D_COMPRESSION | T30_SUPPORT_T4_2D_COMPRESSION
                                            | T30_SUPPORT_T6_COMPRESSION);
    if (!options.page_header.empty())
        t30_set_tx_page_header_info(t30, options.page_header.substr(0, T30_MAX_PAGE_HEADER_INFO).c_str());
    if (!options.send_file.empty())
        t30_set_tx_file(t30, options.send_file.c_str(), -1, -1);
    if (!options.receive_file.empty())
        t30_set_rx_file(t30, options.receive_file.c_str(), -1);

    // The handlers are installed last, after the files, with this endpoint as user data for each.
    t30_set_phase_b_handler(t30, &FaxEndpoint::on_phase_b, this);
    t30_set_phase_d_handler(t30, &FaxEndpoint::on_phase_d, this);
    t30_set_phase_e_handler(t30, &FaxEndpoint::on_phase_e, this);
    t30_set_real_time_frame_handler(t30, &FaxEndpoint::on_frame, this);
}

FaxEndpoint::~FaxEndpoint()
{
    // Closes the TIFF files; a session cut short still leaves its pages.
    if (m_t30)
        t30_terminate(m_t30);
    if (m_fax)
        fax_free(m_fax);
    if (m_t38)
        t38_terminal_free(m_t38);
    if (m_own_t30)
        t30_free(m_t30);
}

// An endpoint without audio modems (T.38 or a front end) puts silence on the line. A short or
// negative count from fax_tx leaves the rest of the block zeroed, not stale.
void FaxEndpoint::transmit(std::span<std::int16_t, BLOCK_SAMPLES> block)
{
    if (!m_fax) {
        std::fill(block.begin(), block.end(), std::int16_t { 0 });
        return;
    }
    int produced = fax_tx(m_fax, block.data(), BLOCK_SAMPLES);
    std::fill(block.begin() + std::max(produced, 0), block.end(), std::int16_t { 0 });
}

// fax_rx takes a non-const buffer, so the block is copied first.
void FaxEndpoint::receive(std::span<const std::int16_t, BLOCK_SAMPLES> block)
{
    if (!m_fax)
        return;
    std::array<std::int16_t, BLOCK_SAMPLES> samples;
    std::copy(block.begin(), block.end(), samples.begin());
    fax_rx(m_fax, samples.data(), BLOCK_SAMPLES);
}

// m_finished keeps the session from being terminated twice, once after phase E has run and again
// on a repeated drop.
void FaxEndpoint::line_dropped()
{
    if (!m_finished)
        t30_terminate(m_t30);
    m_finished = true;
}

t38_core_state_s* FaxEndpoint::t38_core() const
{
    return m_t38 ? t38_terminal_get_t38_core_state(m_t38) : nullptr;
}

// On audio or a front end there is no T.38 clock, so nothing happens.
void FaxEndpoint::advance(int samples)
{
    if (m_t38)
        t38_terminal_send_timeout(m_t38, samples);
}

void FaxEndpoint::receive_ifp(std::uint16_t seq, std::span<const std::uint8_t> ifp)
{
    if (m_t38)
        t38_core_rx_ifp_packet(t38_terminal_get_t38_core_state(m_t38), ifp.data(), static_cast<int>(ifp.size()), seq);
}

// Empty packets are dropped, and a repeat count below one still sends the packet once.
int FaxEndpoint::on_ifp(t38_core_state_s*, void* user, const std::uint8_t* ifp, int length, int repeats)
{
    auto* self = static_cast<FaxEndpoint*>(user);
    if (self->m_sink && length > 0)
        self->m_sink(std::span(ifp, static_cast<std::size_t>(length)), std::max(repeats, 1));
    return 0;
}

// Pages are counted in the direction this end works: sent pages once it sent DCS, received pages
// otherwise. An empty remote ident leaves the last one seen in place.
void FaxEndpoint::take_statistics()
{
    t30_stats_t stats;
    t30_get_transfer_statistics(m_t30, &stats);
    m_progress.bit_rate = stats.bit_rate;
    m_progress.ecm = stats.error_correcting_mode != 0;
    m_progress.pages = m_sending ? stats.pages_tx : stats.pages_rx;
    const char* ident = t30_get_rx_ident(m_t30);
    // The far end chose it: kept as printable text only, at the 20
    // characters T.30 allows.
    if (ident && *ident)
        m_progress.remote_ident = printable_text(std::string_view(ident).substr(0, 20));
}

int FaxEndpoint::on_phase_b(t30_state_s*, void* user, int)
{
    auto* self = static_cast<FaxEndpoint*>(user);
    self->m_progress.action = LineAction::pre_message;
    self->take_statistics();
    return T30_ERR_OK;
}

// Example: page 1 has 3 bad rows and gets RTN, so the base becomes 4. Page 2 has none and the call
// so far has 2 ECM retries, so errors becomes 4 + 2 = 6.
int FaxEndpoint::on_phase_d(t30_state_s* t30, void* user, int result)
{
    auto* self = static_cast<FaxEndpoint*>(user);
    t30_stats_t stats;
    t30_get_transfer_statistics(t30, &stats);
    // Bad rows are per page and a retrain request is one more error; ECM
    // retries count up over the call.
    self->m_page_errors_base += stats.bad_rows;
    if ((result & 0xFE) == FCF_RTN)
        self->m_page_errors_base += 1;
    self->m_progress.errors = self->m_page_errors_base + stats.error_correcting_mode_retries;
    self->take_statistics();
    return T30_ERR_OK;
}

// Once phase E has run, completion() holds the final result and the line may close.
void FaxEndpoint::on_phase_e(t30_state_s*, void* user, int completion)
{
    auto* self = static_cast<FaxEndpoint*>(user);
    self->take_statistics();
    self->m_completion = completion;
    self->m_finished = true;
    self->m_progress.action = LineAction::disconnect;
}

// Follows the T.30 frames to tell which part of the call is on the line.
void FaxEndpoint::on_frame(t30_state_s*, void* user, int incoming, const std::uint8_t* msg, int len)
{
    auto* self = static_cast<FaxEndpoint*>(user);
    // Byte 2 is the control field after address and control, so shorter frames cannot be
    // classified.
    if (len < 3)
        return;
    int fcf = msg[2] & 0xFE;
    LineAction page_action = self->m_sending ? LineAction::transmit : LineAction::receive;
    if (fcf == FCF_DCS) {
        // Whoever sends DCS sends the pages, so a DCS that came in means this end receives.
        self->m_sending = !incoming;
        self->m_progress.action = LineAction::pre_message;
    } else if (fcf == FCF_CFR) {
        // CFR accepts the training, so image data follows in this end's direction.
        self->m_progress.action = self->m_sending ? LineAction::transmit : LineAction::receive;
        self->take_statistics();
    } else if (fcf == FCF_FTT) {
        self->m_progress.action = LineAction::pre_message;
    } else if (fcf == FCF_MPS || fcf == FCF_EOP || fcf == FCF_EOM) {
        self->m_more_pages = fcf == FCF_MPS;
        self->m_progress.action = LineAction::post_message;
    } else if (fcf == FCF_PPS) {
        // PPS carries the post-page command in byte 3. A zero there, or no byte 3, means the page
        // is not over yet.
        int next = len > 3 ? (msg[3] & 0xFE) : 0;
        self->m_more_pages = next == 0 || next == FCF_MPS;
        self->m_progress.action = LineAction::post_message;
    } else if (fcf == FCF_MCF || fcf == FCF_RTP || fcf == FCF_RTN) {
        // After the last page's confirmation the action stays at post_message until DCN.
        if (self->m_more_pages)
            self->m_progress.action = page_action;
    } else if (fcf == FCF_DCN) {
        self->m_progress.action = LineAction::disconnect;
    }
}
