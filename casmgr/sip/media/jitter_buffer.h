// The far end's audio, played out 20 ms at a time in timestamp order:
// packets that arrive out of order take their place, late ones are dropped,
// and a block that no packet filled is concealed (SpanDSP's packet loss
// concealment) instead of left silent.
#pragma once

#include "fax_endpoint.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct JitterCounts {
    long packets = 0;    // packets taken in
    long late = 0;       // dropped: their time had already been played
    long too_early = 0;  // dropped: further ahead than the buffer holds
    long concealed = 0;  // blocks made up because nothing arrived for them
    long restarts = 0;   // the stream jumped (new source, or far off) and play restarted
};

class JitterBuffer {
public:
    // Plays `depth_samples` behind the first packet of a stream, and holds
    // up to `capacity_samples` ahead of the playing point.
    explicit JitterBuffer(int depth_samples = 3 * BLOCK_SAMPLES, int capacity_samples = SAMPLE_RATE / 2);
    ~JitterBuffer();
    JitterBuffer(const JitterBuffer&) = delete;
    JitterBuffer& operator=(const JitterBuffer&) = delete;

    // The decoded samples of one packet, with its RTP timestamp and source.
    void put(std::uint32_t ssrc, std::uint32_t timestamp, std::span<const std::int16_t> samples);
    // The next block to hear: silence before the first packet.
    void take(std::span<std::int16_t, BLOCK_SAMPLES> block);

    const JitterCounts& counts() const { return m_counts; }

private:
    void restart(std::uint32_t ssrc, std::uint32_t timestamp);

    int m_depth;
    std::vector<std::int16_t> m_samples;  // a ring, indexed from m_play_index
    std::vector<std::uint8_t> m_present;
    std::size_t m_play_index = 0;
    std::uint32_t m_play_timestamp = 0;  // RTP time of the next sample to play
    std::uint32_t m_ssrc = 0;
    bool m_started = false;
    bool m_played_audio = false;  // before that, silence: nothing to conceal from
    int m_outside_run = 0;  // packets in a row too late or too early
    struct Concealment;  // SpanDSP's state, whose type has no name to declare here
    std::unique_ptr<Concealment> m_plc;
    JitterCounts m_counts;
};
