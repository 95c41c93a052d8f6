// The wire format between the tools and casmgr: one fixed request and one
// fixed reply per CAS call over a Unix stream socket per multiplex number.
// Both sides encode and decode here, byte by byte, little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cas {

// CAS function numbers (AL).
enum Function : std::uint8_t {
    FN_INSTALL_CHECK = 0x00,
    // Payload: the control file's path, then a station ID for the queued
    // task of DL bytes (DL = 0: none), stored by the manager as it queues.
    FN_SUBMIT_TASK = 0x01,
    FN_ABORT_EVENT = 0x02,
    // Both answer with the found event's control file as a descriptor too
    // (when it can be opened), so that a walk needs no open request per event.
    FN_FIND_FIRST = 0x05,
    FN_FIND_NEXT = 0x06,
    FN_OPEN_FILE = 0x07,
    FN_DELETE_FILE = 0x08,
    FN_EXTERNAL_DATA = 0x0E,
    FN_AUTORECEIVE = 0x0F,
    FN_EVENT_STATUS = 0x10,
    FN_QUEUE_STATUS = 0x11,
    FN_HARDWARE_STATUS = 0x12,
    FN_MOVE_RECEIVED_FILE = 0x14,
    // Not a CAS function: one document of the task about to be submitted,
    // passed as a descriptor opened with the client's own rights. CX = its
    // record number (0: the cover logo), payload = the path the control file
    // names. BX = 0 in the reply: the manager reads documents by their paths
    // for this client, and needs no more of them.
    FN_ATTACH_DOCUMENT = 0x7A,
};

// The record number of an attached document that is a group send's group
// control file (payload: its path in the CAS directory).
constexpr std::uint16_t ATTACHED_GROUP_FILE = 0xFFFF;

constexpr std::uint8_t QUEUE_PENDING = 0;
constexpr std::uint8_t QUEUE_RECEIVE = 1;
constexpr std::uint8_t QUEUE_LOG = 2;
constexpr std::uint8_t QUEUE_GROUP_LIST = 3;  // cas_open_file only

// Largest payload either way (a path, or a reply buffer).
constexpr std::size_t MAX_PAYLOAD = 1024;

constexpr std::size_t REQUEST_HEADER_SIZE = 12;
constexpr std::size_t REPLY_HEADER_SIZE = 10;
constexpr std::uint16_t REQUEST_MAGIC = 0x4B43;  // "CK"

// The registers a call passes, plus a path or nothing as payload.
// A descriptor travels beside the bytes (SCM_RIGHTS) when `has_descriptor`.
struct Request {
    std::uint8_t function = 0;  // AL
    std::uint8_t dl = 0;
    std::uint8_t dh = 0;
    bool has_descriptor = false;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::vector<std::uint8_t> payload;
};

// The registers a call returns, plus a filled buffer or nothing.
struct Reply {
    std::int16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    bool has_descriptor = false;
    std::vector<std::uint8_t> payload;
};

// Layout (request): 0 function, 1 DL, 2 DH, 3 flags (bit 0: descriptor
// attached), 4 BX, 6 CX, 8 payload length, 10 magic "CK"; payload follows.
std::array<std::uint8_t, REQUEST_HEADER_SIZE> encode_request_header(const Request& request);
// Decodes a request header; the payload length is returned through
// `payload_length`. Returns nothing for a bad magic or an oversized payload.
std::optional<Request> decode_request_header(std::span<const std::uint8_t, REQUEST_HEADER_SIZE> bytes,
                                             std::size_t& payload_length);

// Layout (reply): 0 AX (signed), 2 BX, 4 CX, 6 flags (bit 0: descriptor
// attached), 7 zero, 8 payload length; payload follows.
std::array<std::uint8_t, REPLY_HEADER_SIZE> encode_reply_header(const Reply& reply);
std::optional<Reply> decode_reply_header(std::span<const std::uint8_t, REPLY_HEADER_SIZE> bytes,
                                         std::size_t& payload_length);

// Path payloads are NUL-free bytes; these convert both ways.
std::vector<std::uint8_t> path_payload(const std::string& path);
std::string payload_path(const std::vector<std::uint8_t>& payload);

// Where the socket of a multiplex number lives: $CASMGR_RUNDIR, else
// $XDG_RUNTIME_DIR/kestro, else /tmp/kestro-<uid>.
std::string run_directory();
std::string socket_path(std::uint8_t multiplex);
// "/cas-XX.sock" for a multiplex number.
std::string socket_name(std::uint8_t multiplex);
// Where the system-wide service (casmgr@N) keeps its sockets; clients look
// there when the user's own run directory has no socket for the board.
inline const std::string SYSTEM_RUN_DIRECTORY = "/run/kestro";

} // namespace cas
