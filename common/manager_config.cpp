/*
 * Converts between ManagerConfig and the 576-byte block at the start of the settings file. It also
 * builds whole-file images that change only the bytes being edited, so bytes written by others
 * survive.
 */
#include "manager_config.h"

#include "bytes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t MAGIC[4] = { 'K', 'C', 'F', '1' };
constexpr std::size_t RING_COUNT_OFFSET = 70;
constexpr std::size_t LOG_LIMIT_OFFSET = 574;

// Callers must pass at least CONFIG_SIZE bytes; only the first block is copied and anything after
// it is ignored.
ConfigBlock first_block(std::span<const std::uint8_t> file)
{
    ConfigBlock block {};
    std::copy_n(file.begin(), CONFIG_SIZE, block.begin());
    return block;
}

bool has_magic(std::span<const std::uint8_t> block)
{
    return std::memcmp(block.data(), MAGIC, sizeof MAGIC) == 0;
}

} // namespace

ConfigBlock encode_config(const ManagerConfig& config)
{
    ConfigBlock block {};
    std::memcpy(block.data(), MAGIC, sizeof MAGIC);
    put_text(block, 4, 32, config.default_sender);
    put_text(block, 36, 21, config.ccitt_id);
    put_text(block, 57, 13, config.default_logo);
    block[RING_COUNT_OFFSET] = config.ring_count;
    block[71] = static_cast<std::uint8_t>(config.board_kind);
    block[72] = config.dial_retries;
    put_u16(block, 73, config.retry_minutes);
    put_u16(block, LOG_LIMIT_OFFSET, static_cast<std::uint16_t>(config.log_limit));
    return block;
}

ManagerConfig decode_config(const ConfigBlock& block)
{
    ManagerConfig config;
    config.log_limit = get_i16(block, LOG_LIMIT_OFFSET);
    if (!has_magic(block))
        return config;
    config.default_sender = get_text(block, 4, 32);
    config.ccitt_id = get_text(block, 36, 21);
    config.default_logo = get_text(block, 57, 13);
    config.ring_count = block[RING_COUNT_OFFSET];
    config.board_kind = static_cast<char>(block[71]);
    config.dial_retries = block[72];
    config.retry_minutes = get_u16(block, 73);
    return config;
}

std::optional<ManagerConfig> config_of_file(std::span<const std::uint8_t> file)
{
    if (file.size() < CONFIG_SIZE)
        return std::nullopt;
    return decode_config(first_block(file));
}

std::vector<std::uint8_t> config_with_ring_count(std::span<const std::uint8_t> file, const ManagerConfig& config)
{
    std::vector<std::uint8_t> updated;
    // With a valid block only byte 70 changes below; every other byte, including the log limit at
    // 574 and any trailing bytes, comes from the file as read.
    if (file.size() >= CONFIG_SIZE) {
        updated.assign(file.begin(), file.end());
        if (!has_magic(file)) {
            // A foreign block: write our settings below the log limit.
            ManagerConfig rewritten = config;
            // Decoding the foreign block first and feeding its log limit into the rewritten block
            // keeps the stored limit across the rewrite.
            rewritten.log_limit = decode_config(first_block(file)).log_limit;
            ConfigBlock block = encode_config(rewritten);
            std::copy(block.begin(), block.end(), updated.begin());
        }
    } else {
        // A short file is replaced entirely; none of its bytes are kept.
        ConfigBlock block = encode_config(config);
        updated.assign(block.begin(), block.end());
    }
    // Written in every branch; in the two encoded cases it only repeats what encode_config stored.
    updated[RING_COUNT_OFFSET] = config.ring_count;
    return updated;
}

std::vector<std::uint8_t> config_with_log_limit(std::span<const std::uint8_t> file, std::int16_t log_limit)
{
    std::vector<std::uint8_t> updated(file.begin(), file.end());
    // Stored as the 16-bit two's-complement pattern, so -1 becomes FF FF and reads back as -1
    // through get_i16.
    put_u16(updated, LOG_LIMIT_OFFSET, static_cast<std::uint16_t>(log_limit));
    return updated;
}
