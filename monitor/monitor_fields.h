// What the monitor writes in its value column: the name tables and the text
// of each field, from an EventStatus buffer and the board's state.
#pragma once

#include "cas.h"
#include "status_records.h"

#include <array>
#include <cstdint>
#include <string>

// Fixed-width names; a code outside a table shows as its number, padded to
// the table's width so that it overwrites a longer name completely.
std::string transfer_type_name(int code);
std::string event_type_name(int code);
std::string current_action_name(int code);

// Screen rows of the value fields (1-based, on the 80x25 screen).
constexpr int ROW_TO = 4;
constexpr int ROW_FROM = 5;
constexpr int ROW_PHONE = 6;
constexpr int ROW_TYPE = 7;
constexpr int ROW_CURRENT_FILE = 8;
constexpr int ROW_CURRENT_ACTION = 9;
constexpr int ROW_SPEED = 10;
constexpr int ROW_ERRORS = 11;
constexpr int ROW_REMOTE_ID = 12;
constexpr int ROW_TAG = 13;
constexpr int ROW_CONNECT_TIME = 14;
constexpr int ROW_PENDING = 16;
constexpr int ROW_RECEIVED = 17;
constexpr int ROW_LOG = 18;
constexpr int VALUE_COLUMN = 20;

struct FieldText {
    int row;
    std::string text;
};

// The event's fields in the order they are written: connect time, current
// action, speed, errors, To, From, Phone #, Type, Current file, Remote ID,
// Tag Field.
std::array<FieldText, 11> running_event_fields(const EventStatus& event, const BoardState& board);

// "%3d" of a queue count.
std::string count_text(int count);
// "%02d:%02d:%02d".
std::string clock_text(int hour, int minute, int second);

// Texts from the manager (a remote station's ID above all) are shown with
// anything but printable ASCII replaced, so no byte reaches the terminal as
// a control sequence.
std::string printable(const std::string& text);
