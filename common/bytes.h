// Little-endian integers and fixed-width texts inside byte buffers.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

inline std::uint16_t get_u16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // Low byte first: bytes 0x34 then 0x12 give 0x1234.
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::int16_t get_i16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // The cast takes the top bit as the sign, so 0xFFFF reads as -1.
    return static_cast<std::int16_t>(get_u16(bytes, offset));
}

inline std::uint32_t get_u32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // Each byte is widened to 32 bits before shifting, so the top byte shifted by 24 cannot
    // overflow an int.
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8)
        | (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) | (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

inline std::int32_t get_i32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(get_u32(bytes, offset));
}

inline void put_u16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put_u32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    // Writes the four bytes lowest first, the same order get_u32 reads them.
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A NUL-terminated text inside a field of `width` bytes; never reads past it.
inline std::string get_text(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width)
{
    std::size_t length = 0;
    // Without a NUL the whole field is taken, so a full field yields width characters.
    while (length < width && bytes[offset + length] != 0)
        ++length;
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset), length);
}

// Stores at most width-1 characters, then NUL-pads the rest of the field.
inline void put_text(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width, std::string_view text)
{
    // Width must be at least 1, and the text always leaves room for a NUL: with width 4, "abc" is
    // kept whole while "abcdef" stores "abc".
    std::size_t length = text.size() < width ? text.size() : width - 1;
    std::memcpy(bytes.data() + offset, text.data(), length);
    // The padding runs to the field's end, so no stale bytes remain after the text.
    std::memset(bytes.data() + offset + length, 0, width - length);
}
