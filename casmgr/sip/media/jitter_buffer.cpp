/*
 * Keeps a ring of samples with a presence flag per slot, addressed from the playing point. put()
 * writes each packet's samples at their offset from m_play_timestamp, and take() reads the next
 * BLOCK_SAMPLES slots, clears their flags and moves the point on. A new SSRC, or RESTART_RUN
 * packets in a row outside the window, restarts play m_depth samples behind the packet that caused
 * it. Blocks with any sample present feed SpanDSP's concealment as real audio, and empty blocks
 * after audio has been heard are filled in by it.
 */
#include "jitter_buffer.h"

#include <tiffio.h>  // SpanDSP's header needs libtiff's first
#include <spandsp.h>

#include <algorithm>

namespace {

// This many packets in a row outside the window mean the far end's clock
// really moved (a new talk spurt, a restarted sender): play follows it.
constexpr int RESTART_RUN = 3;

} // namespace

struct JitterBuffer::Concealment {
    plc_state_t state;
};

JitterBuffer::JitterBuffer(int depth_samples, int capacity_samples)
    : m_depth(depth_samples)
    , m_samples(static_cast<std::size_t>(capacity_samples))
    , m_present(static_cast<std::size_t>(capacity_samples))
    , m_plc(std::make_unique<Concealment>())
{
    plc_init(&m_plc->state);
}

JitterBuffer::~JitterBuffer() = default;

void JitterBuffer::restart(std::uint32_t ssrc, std::uint32_t timestamp)
{
    if (m_started)
        ++m_counts.restarts;
    // Clearing every flag throws away what the old stream had buffered; the stale sample values
    // are never read unless they are written again.
    std::fill(m_present.begin(), m_present.end(), std::uint8_t { 0 });
    m_ssrc = ssrc;
    // Play starts m_depth samples before this packet's time, so the packet lands at offset
    // m_depth; with the default 3 * BLOCK_SAMPLES it is heard three blocks later.
    m_play_timestamp = timestamp - static_cast<std::uint32_t>(m_depth);
    m_play_index = 0;
    m_outside_run = 0;
    m_started = true;
}

void JitterBuffer::put(std::uint32_t ssrc, std::uint32_t timestamp, std::span<const std::int16_t> samples)
{
    // An empty packet, or one longer than the whole ring, is ignored and not counted.
    if (samples.empty() || samples.size() > m_samples.size())
        return;
    if (!m_started || ssrc != m_ssrc)
        restart(ssrc, timestamp);
    ++m_counts.packets;

    const long capacity = static_cast<long>(m_samples.size());
    // The signed 32-bit difference survives timestamp wraparound: with the play point at
    // 0xFFFFFFF0 and a timestamp of 10, the offset is 26.
    long offset = static_cast<std::int32_t>(timestamp - m_play_timestamp);
    long end = offset + static_cast<long>(samples.size());
    // A packet is outside the window when all of it is already played (end <= 0) or when it starts
    // beyond the ring. A packet that straddles the play point is kept, and only its unplayed tail
    // is written.
    if (end <= 0 || offset >= capacity) {
        ++(end <= 0 ? m_counts.late : m_counts.too_early);
        if (++m_outside_run < RESTART_RUN)
            return;
        // The third stray packet in a row restarts play on that packet and places it at offset
        // m_depth, as if it were a first packet.
        restart(ssrc, timestamp);
        offset = m_depth;
        end = offset + static_cast<long>(samples.size());
    }
    m_outside_run = 0;
    for (long i = std::max(offset, 0L); i < std::min(end, capacity); ++i) {
        std::size_t at = (m_play_index + static_cast<std::size_t>(i)) % m_samples.size();
        m_samples[at] = samples[static_cast<std::size_t>(i - offset)];
        m_present[at] = 1;
    }
}

void JitterBuffer::take(std::span<std::int16_t, BLOCK_SAMPLES> block)
{
    if (!m_started) {
        std::fill(block.begin(), block.end(), std::int16_t { 0 });
        return;
    }
    int present = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
        std::size_t at = (m_play_index + i) % m_samples.size();
        block[i] = m_present[at] ? m_samples[at] : std::int16_t { 0 };
        present += m_present[at];
        m_present[at] = 0;
    }
    // A partly filled block still counts as received audio. Before any audio has played, an empty
    // block stays silent and is not counted as concealed.
    if (present > 0) {
        plc_rx(&m_plc->state, block.data(), BLOCK_SAMPLES);
        m_played_audio = true;
    } else if (m_played_audio) {
        plc_fillin(&m_plc->state, block.data(), BLOCK_SAMPLES);
        ++m_counts.concealed;
    }
    m_play_index = (m_play_index + block.size()) % m_samples.size();
    m_play_timestamp += BLOCK_SAMPLES;
}
