/*
 * Encodes and decodes the fixed request and reply headers exchanged between the tools and the
 * manager, and works out where each multiplex number's socket lives. A sender builds the header
 * from a Request or Reply and takes the payload length from its payload vector. A receiver decodes
 * the header first, which refuses malformed ones, and then reads exactly the payload length it
 * returned. Path payloads are the string's bytes with no terminator.
 */
#include "cas_protocol.h"

#include "bytes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace cas {

std::array<std::uint8_t, REQUEST_HEADER_SIZE> encode_request_header(const Request& request)
{
    std::array<std::uint8_t, REQUEST_HEADER_SIZE> bytes {};
    bytes[0] = request.function;
    bytes[1] = request.dl;
    bytes[2] = request.dh;
    bytes[3] = request.has_descriptor ? 1 : 0;
    put_u16(bytes, 4, request.bx);
    put_u16(bytes, 6, request.cx);
    put_u16(bytes, 8, static_cast<std::uint16_t>(request.payload.size()));
    put_u16(bytes, 10, REQUEST_MAGIC);
    return bytes;
}

std::optional<Request> decode_request_header(std::span<const std::uint8_t, REQUEST_HEADER_SIZE> bytes,
                                             std::size_t& payload_length)
{
    // A flag bit other than bit 0 makes the header invalid, as a wrong magic does.
    if (get_u16(bytes, 10) != REQUEST_MAGIC || (bytes[3] & ~1u) != 0)
        return std::nullopt;
    // payload_length is written before the size check, so it is set even when the header is then
    // refused for an oversized payload.
    payload_length = get_u16(bytes, 8);
    if (payload_length > MAX_PAYLOAD)
        return std::nullopt;
    Request request;
    request.function = bytes[0];
    request.dl = bytes[1];
    request.dh = bytes[2];
    request.has_descriptor = bytes[3] & 1;
    request.bx = get_u16(bytes, 4);
    request.cx = get_u16(bytes, 6);
    return request;
}

std::array<std::uint8_t, REPLY_HEADER_SIZE> encode_reply_header(const Reply& reply)
{
    // Value-initialisation leaves byte 7 zero, which decode_reply_header requires.
    std::array<std::uint8_t, REPLY_HEADER_SIZE> bytes {};
    put_u16(bytes, 0, static_cast<std::uint16_t>(reply.ax));
    put_u16(bytes, 2, reply.bx);
    put_u16(bytes, 4, reply.cx);
    bytes[6] = reply.has_descriptor ? 1 : 0;
    put_u16(bytes, 8, static_cast<std::uint16_t>(reply.payload.size()));
    return bytes;
}

std::optional<Reply> decode_reply_header(std::span<const std::uint8_t, REPLY_HEADER_SIZE> bytes,
                                         std::size_t& payload_length)
{
    payload_length = get_u16(bytes, 8);
    if (payload_length > MAX_PAYLOAD || (bytes[6] & ~1u) != 0 || bytes[7] != 0)
        return std::nullopt;
    Reply reply;
    // AX travels as raw 16 bits and the signed cast restores negated codes: -0x0302 is sent as
    // 0xFCFE and read back as -770.
    reply.ax = static_cast<std::int16_t>(get_u16(bytes, 0));
    reply.bx = get_u16(bytes, 2);
    reply.cx = get_u16(bytes, 4);
    reply.has_descriptor = bytes[6] & 1;
    return reply;
}

std::vector<std::uint8_t> path_payload(const std::string& path)
{
    return std::vector<std::uint8_t>(path.begin(), path.end());
}

std::string payload_path(const std::vector<std::uint8_t>& payload)
{
    return std::string(payload.begin(), payload.end());
}

std::string run_directory()
{
    // An empty variable counts as unset and falls through to the next choice.
    if (const char* explicit_dir = std::getenv("CASMGR_RUNDIR"); explicit_dir && *explicit_dir)
        return explicit_dir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/kestro";
    return "/tmp/kestro-" + std::to_string(::getuid());
}

std::string socket_name(std::uint8_t multiplex)
{
    // Two uppercase hex digits, high nibble first: multiplex 0xC5 gives /cas-C5.sock.
    static const char HEX[] = "0123456789ABCDEF";
    std::string name = "/cas-";
    name += HEX[multiplex >> 4];
    name += HEX[multiplex & 15];
    name += ".sock";
    return name;
}

std::string socket_path(std::uint8_t multiplex)
{
    return run_directory() + socket_name(multiplex);
}

} // namespace cas
