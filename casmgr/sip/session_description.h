// The media of a SIP call as its SDP says it: where to send, and whether it
// is G.711 audio over RTP or T.38 over UDPTL. We write our own offers and
// answers (a fixed, small form); the far end's SDP is read with sofia-sip's
// SDP parser and only what a fax call needs is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class MediaKind { audio, t38 };

// G.711 payload types (static in RTP/AVP).
inline constexpr int SDP_PCMU = 0;
inline constexpr int SDP_PCMA = 8;

struct SdpT38 {
    int version = 0;
    int max_bit_rate = 14400;
    bool transferred_tcf = true;  // T38FaxRateManagement: transferredTCF (else localTCF)
    int max_buffer = 2000;
    int max_datagram = 400;
    bool redundancy = true;       // T38FaxUdpEC: t38UDPRedundancy
};

struct SessionDescription {
    MediaKind kind = MediaKind::audio;
    std::string address;        // IPv4 or IPv6 literal of the c= line
    bool ipv6 = false;
    std::uint16_t port = 0;     // 0: the media was refused
    int payload = SDP_PCMU; // audio: the G.711 law to use (first of ours that the SDP lists)
    bool pcmu = false;          // audio: which laws the SDP lists
    bool pcma = false;
    SdpT38 t38;
    // Ours only: the UDPTL port that a switch to T.38 takes (answers to
    // the far end's re-INVITE); 0: the call cannot switch.
    std::uint16_t t38_port = 0;
};

// Our SDP: audio offers PCMU and PCMA (an answer names the one chosen) and
// telephone-event is not offered; T.38 carries the Annex D attributes.
std::string write_sdp(const SessionDescription& local, std::uint64_t session_id, std::uint64_t version);

// The far end's SDP, read with sofia-sip's parser. Takes the first media
// line that is G.711 audio over RTP/AVP or T.38 over UDPTL (audio when
// prefer_t38 is false and both are there). nullopt with `error` when there
// is none, when the address or port is missing or when the text is not SDP.
std::optional<SessionDescription> read_sdp(const char* text, std::size_t size, bool prefer_t38, std::string& error);
