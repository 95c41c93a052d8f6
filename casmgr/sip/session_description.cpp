/*
 * Builds our SDP as plain strings and reads the far end's through sofia-sip's parser. The parser
 * allocates into a home that is freed before read_sdp() returns. read_sdp() walks the media lines
 * once and keeps the first usable G.711 audio line and the first usable T.38 line separately. It
 * then picks one of them by prefer_t38. Numeric T.38 attributes are held to a range and fall back
 * to the defaults of SdpT38 otherwise.
 */
#include "session_description.h"

#include <sofia-sip/sdp.h>
#include <sofia-sip/su_alloc.h>

#include <cstdlib>
#include <cstring>

namespace {

// An SDP body larger than this is not a fax call's.
constexpr std::size_t MAX_SDP_BYTES = 16 * 1024;

// A decimal attribute value within limits; `fallback` otherwise.
int attribute_number(const char* value, int low, int high, int fallback)
{
    // A null or empty value takes the fallback, so a bare a=T38FaxVersion reads as 0.
    if (!value || !*value)
        return fallback;
    char* end = nullptr;
    long number = std::strtol(value, &end, 10);
    // Trailing characters, values out of range and strtol's clamped overflow all give the
    // fallback: "33600 " with a trailing space yields 14400.
    if (*end != '\0' || number < low || number > high)
        return fallback;
    return static_cast<int>(number);
}

bool equal_nocase(const char* a, const char* b)
{
    return a && b && ::strcasecmp(a, b) == 0;
}

// A numeric IP address as a c= line gives it, nothing else (no names).
bool numeric_address(const char* text, bool& ipv6)
{
    // 45 characters is the longest textual form of an IPv6 address, including one with an embedded
    // IPv4 part.
    if (!text || !*text || std::strlen(text) > 45)
        return false;
    bool colon = false;
    // Only hex digits, dots and colons pass, so "fax.example" is refused for its x. Any colon
    // marks the text as IPv6.
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c == ':')
            colon = true;
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '.'))
            return false;
    }
    ipv6 = colon;
    return true;
}

void read_t38_attributes(const sdp_attribute_t* attributes, SdpT38& t38)
{
    for (const sdp_attribute_t* a = attributes; a; a = a->a_next) {
        const char* name = a->a_name;
        // A missing value reads as empty. The numeric attributes then take their fallbacks, and
        // both keyword attributes become false.
        const char* value = a->a_value ? a->a_value : "";
        // Keywords are matched whole, ignoring case. Anything but transferredTCF means localTCF,
        // and anything but t38UDPRedundancy means no redundancy, t38UDPFEC included.
        if (equal_nocase(name, "T38FaxVersion"))
            t38.version = attribute_number(value, 0, 3, 0);
        else if (equal_nocase(name, "T38MaxBitRate"))
            t38.max_bit_rate = attribute_number(value, 2400, 33600, 14400);
        else if (equal_nocase(name, "T38FaxRateManagement"))
            t38.transferred_tcf = equal_nocase(value, "transferredTCF");
        else if (equal_nocase(name, "T38FaxMaxBuffer"))
            t38.max_buffer = attribute_number(value, 72, 65535, 2000);
        else if (equal_nocase(name, "T38FaxMaxDatagram"))
            t38.max_datagram = attribute_number(value, 72, 65535, 400);
        else if (equal_nocase(name, "T38FaxUdpEC"))
            t38.redundancy = equal_nocase(value, "t38UDPRedundancy");
    }
}

} // namespace

std::string write_sdp(const SessionDescription& local, std::uint64_t session_id, std::uint64_t version)
{
    const char* family = local.ipv6 ? "IP6" : "IP4";
    std::string text = "v=0\r\n";
    text += "o=casmgr " + std::to_string(session_id) + " " + std::to_string(version) + " IN " + family + " "
        + local.address + "\r\n";
    text += "s=fax\r\n";
    text += std::string("c=IN ") + family + " " + local.address + "\r\n";
    text += "t=0 0\r\n";
    // A T.38 description ends after the image line and its attributes, with no audio line.
    if (local.kind == MediaKind::t38) {
        const SdpT38& t38 = local.t38;
        text += "m=image " + std::to_string(local.port) + " udptl t38\r\n";
        text += "a=T38FaxVersion:" + std::to_string(t38.version) + "\r\n";
        text += "a=T38MaxBitRate:" + std::to_string(t38.max_bit_rate) + "\r\n";
        text += std::string("a=T38FaxRateManagement:") + (t38.transferred_tcf ? "transferredTCF" : "localTCF") + "\r\n";
        text += "a=T38FaxMaxBuffer:" + std::to_string(t38.max_buffer) + "\r\n";
        text += "a=T38FaxMaxDatagram:" + std::to_string(t38.max_datagram) + "\r\n";
        text += std::string("a=T38FaxUdpEC:") + (t38.redundancy ? "t38UDPRedundancy" : "t38UDPFEC") + "\r\n";
        return text;
    }
    std::string formats;
    std::string maps;
    auto add = [&](int payload, const char* name) {
        formats += " " + std::to_string(payload);
        maps += "a=rtpmap:" + std::to_string(payload) + " " + name + "/8000\r\n";
    };
    // With both laws offered, the chosen one is listed first: a payload of SDP_PCMA gives "m=audio
    // PORT RTP/AVP 8 0" followed by the PCMA rtpmap, then the PCMU rtpmap.
    if (local.pcmu && local.pcma) {
        // Our preference first: the law already chosen, else PCMU.
        if (local.payload == SDP_PCMA) {
            add(SDP_PCMA, "PCMA");
            add(SDP_PCMU, "PCMU");
        } else {
            add(SDP_PCMU, "PCMU");
            add(SDP_PCMA, "PCMA");
        }
    } else if (local.payload == SDP_PCMA) {
        add(SDP_PCMA, "PCMA");
    } else {
        add(SDP_PCMU, "PCMU");
    }
    text += "m=audio " + std::to_string(local.port) + " RTP/AVP" + formats + "\r\n" + maps;
    text += "a=ptime:20\r\na=sendrecv\r\n";
    return text;
}

std::optional<SessionDescription> read_sdp(const char* text, std::size_t size, bool prefer_t38, std::string& error)
{
    if (!text || size == 0) {
        error = "no SDP";
        return std::nullopt;
    }
    if (size > MAX_SDP_BYTES) {
        error = "SDP too large";
        return std::nullopt;
    }
    // Every allocation of the parse lives in this home, and unreferencing it frees the parsed
    // session too. Anything kept must therefore be copied out first, as the address is into a
    // std::string.
    su_home_t* home = static_cast<su_home_t*>(su_home_new(sizeof(su_home_t)));
    if (!home) {
        error = "out of memory";
        return std::nullopt;
    }
    sdp_parser_t* parser = sdp_parse(home, text, static_cast<issize_t>(size), 0);
    sdp_session_t* session = parser ? sdp_session(parser) : nullptr;
    std::optional<SessionDescription> audio, t38;
    if (!session) {
        error = "malformed SDP";
    } else {
        for (const sdp_media_t* m = session->sdp_media; m; m = m->m_next) {
            // Refused media (port 0) and ports that do not fit in 16 bits are skipped before their
            // connection is looked at.
            if (m->m_rejected || m->m_port == 0 || m->m_port > 65535)
                continue;
            // A media-level c= line takes precedence over the session-level one; a multicast or
            // non-numeric address skips the line.
            const sdp_connection_t* c = m->m_connections ? m->m_connections : session->sdp_connection;
            SessionDescription found;
            if (!c || c->c_mcast || !numeric_address(c->c_address, found.ipv6))
                continue;
            found.address = c->c_address;
            found.port = static_cast<std::uint16_t>(m->m_port);
            // Only the first usable line of each kind is kept, and later audio or T.38 lines are
            // ignored.
            if (m->m_type == sdp_media_audio && m->m_proto == sdp_proto_rtp && !audio) {
                found.kind = MediaKind::audio;
                // The static payload types; the far end's first listed law is its preference.
                for (const sdp_rtpmap_t* map = m->m_rtpmaps; map; map = map->rm_next) {
                    // Each law is taken once and only at 8000 Hz; any other rtpmap skips the
                    // preference update.
                    if (map->rm_pt == SDP_PCMU && !found.pcmu && map->rm_rate == 8000)
                        found.pcmu = true;
                    else if (map->rm_pt == SDP_PCMA && !found.pcma && map->rm_rate == 8000)
                        found.pcma = true;
                    else
                        continue;
                    // payload records the law listed first. After PCMA alone it is 8, and when
                    // PCMU follows, both flags are set and it stays 8.
                    if (found.pcmu != found.pcma)
                        found.payload = map->rm_pt;
                }
                if (found.pcmu || found.pcma)
                    audio = found;
            } else if (m->m_type == sdp_media_image && m->m_proto == sdp_proto_udptl && !t38) {
                // Only an image line whose first format is t38 counts.
                const sdp_list_t* format = m->m_format;
                if (!format || !equal_nocase(format->l_text, "t38"))
                    continue;
                found.kind = MediaKind::t38;
                read_t38_attributes(m->m_attributes, found.t38);
                t38 = found;
            }
        }
        if (!audio && !t38)
            error = "no G.711 audio or T.38 media in the SDP";
    }
    // The parser and the home are freed on every path, malformed SDP included.
    if (parser)
        sdp_parser_free(parser);
    su_home_unref(home);
    // With prefer_t38, a T.38 line wins; otherwise audio wins and T.38 is the fallback. When
    // neither was found, nullopt is returned with error already set.
    if (prefer_t38 && t38)
        return t38;
    return audio ? audio : t38;
}
