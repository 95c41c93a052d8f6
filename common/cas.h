// The CAS request layer: one operation per manager function, the board
// selection, the board probe and the records the manager fills. It never
// prints and never ends the program; every request comes back as a CasResult.
#pragma once

#include "cas_codes.h"
#include "status_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a request came back with: on success its value (the handle found or
// queued, a descriptor the caller then closes, the ring setting, the event
// status word; 0 for requests without one), else the CAS code it failed with
// (the value is then -1).
class CasResult {
public:
    static constexpr CasResult success(int value = 0) { return CasResult(value, CasCode::none); }
    static constexpr CasResult failure(CasCode code) { return CasResult(-1, code); }
    constexpr bool ok() const { return m_code == CasCode::none; }
    constexpr int value() const { return m_value; }
    constexpr CasCode code() const { return m_code; }

private:
    constexpr CasResult(int value, CasCode code)
        : m_value(value)
        , m_code(code)
    {
    }
    int m_value;
    CasCode m_code;
};

// Selection of the board every request goes to (multiplex 0CAh + board).
void select_board(std::uint8_t multiplex);
std::uint8_t selected_multiplex();

// The AL byte of the install check: 0xFF when a manager serves the board.
int cas_installed();
// The frame's install check: fatal "No fax board found ..." without one.
void require_installed_board();

// Queues the task of a control file; a station ID, when given, is stored in
// the queued task by the manager (at most 20 characters are kept).
CasResult cas_submit_task(const std::string& control_file_path, const std::string& station_id = {});
CasResult cas_abort_event();
CasResult cas_find_first(std::uint16_t status, std::uint8_t order, std::uint8_t queue);
CasResult cas_find_next(std::uint8_t queue);
// A file descriptor open for reading at offset 0; the caller closes it.
CasResult cas_open_file(std::uint16_t handle, std::uint16_t file_number, std::uint8_t queue);
// The control file of an event (file 0) read through cas_open_file; nothing
// when it cannot be opened or holds no whole header.
std::optional<ControlFile> cas_read_control_file(std::uint16_t handle, std::uint8_t queue);
CasResult cas_delete_file(std::uint16_t handle, std::uint16_t file_number, std::uint8_t queue);
CasResult cas_get_external_data(ExternalDataBytes& buffer);
CasResult cas_autoreceive_query();
CasResult cas_autoreceive_set(std::uint8_t rings);
CasResult cas_event_status(EventStatusBytes& buffer);
CasResult cas_queue_status(std::uint8_t queue, std::uint16_t& count, std::uint16_t& cx);
CasResult cas_hardware_status(HardwareStatusBytes& buffer);
// Creates the destination exclusively with the caller's rights and has the
// manager copy the received file into it; an existing file is never
// overwritten (0x020C "File already exists").
CasResult cas_move_received_file(std::uint16_t handle, std::uint16_t file_number, const std::string& destination);

// BoardTable: installed count, selected count, eight multiplex slots.
struct BoardTable {
    std::uint8_t installed = 0;
    std::uint8_t selected = 0;
    std::array<std::uint8_t, 8> slots {};
};
int enumerate_boards(BoardTable& table);
int parse_board_list(std::string_view digits, BoardTable& table);

struct BoardState {
    char board_type = 0;
    int current_action = 0;  // 0 idle .. 7 disconnect
    int line_speed = 0;      // bits per second
    CasCode last_result = CasCode::none;
};
// Reads the hardware status into the program's BoardState; a failed read
// keeps the previous values and records the failure.
const BoardState& decode_hardware_status();
// The pure decoding step, for a buffer already read.
void decode_hardware_bytes(const HardwareStatusBytes& buffer, BoardState& state);
