#include "config.h"

#include "bytes.h"
#include "config_files.h"
#include "log.h"
#include "store_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::uint8_t MAGIC[4] = { 'K', 'C', 'F', '1' };

} // namespace

ConfigBlock encode_config(const ManagerConfig& config)
{
    ConfigBlock block {};
    std::memcpy(block.data(), MAGIC, sizeof MAGIC);
    put_text(block, 4, 32, config.default_sender);
    put_text(block, 36, 21, config.ccitt_id);
    put_text(block, 57, 13, config.default_logo);
    block[CONFIG_RING_COUNT_OFFSET] = config.ring_count;
    block[71] = static_cast<std::uint8_t>(config.board_kind);
    block[72] = config.dial_retries;
    put_u16(block, 73, config.retry_minutes);
    put_u16(block, CONFIG_LOG_LIMIT_OFFSET, static_cast<std::uint16_t>(config.log_limit));
    return block;
}

ManagerConfig decode_config(const ConfigBlock& block)
{
    ManagerConfig config;
    config.log_limit = get_i16(block, CONFIG_LOG_LIMIT_OFFSET);
    if (std::memcmp(block.data(), MAGIC, sizeof MAGIC) != 0)
        return config;
    config.default_sender = get_text(block, 4, 32);
    config.ccitt_id = get_text(block, 36, 21);
    config.default_logo = get_text(block, 57, 13);
    config.ring_count = block[CONFIG_RING_COUNT_OFFSET];
    config.board_kind = static_cast<char>(block[71]);
    config.dial_retries = block[72];
    config.retry_minutes = get_u16(block, 73);
    return config;
}

namespace {

constexpr std::size_t CONFIG_READ_LIMIT = 1u << 20;

ConfigBlock first_block(const Bytes& bytes)
{
    ConfigBlock block {};
    std::copy_n(bytes.begin(), CONFIG_SIZE, block.begin());
    return block;
}

// Moves CASMGR.CFG aside into QUARANTINE/ under the first free name with the
// suffix; the name it got.
std::string quarantine_config(StoreFiles& files, int cas_directory, int quarantine_directory, const std::string& suffix)
{
    std::string target = std::string(CONFIG_FILE_NAME) + suffix;
    for (int attempt = 1; files.move(cas_directory, CONFIG_FILE_NAME, quarantine_directory, target) == EEXIST;
         ++attempt)
        target = std::string(CONFIG_FILE_NAME) + suffix + "." + std::to_string(attempt);
    return target;
}

} // namespace

bool load_config(StoreFiles& files, int cas_directory, int quarantine_directory, ManagerConfig& config,
                 std::string& error)
{
    // Settings another user planted or may change are not the manager's: they
    // are moved aside and replaced by the defaults.
    std::optional<Bytes> bytes;
    if (std::string fault = configuration_file_fault(cas_directory, CONFIG_FILE_NAME); !fault.empty()) {
        std::string target = quarantine_config(files, cas_directory, quarantine_directory, ".untrusted");
        log_line("%s %s: not used, quarantined as QUARANTINE/%s; the default settings apply", CONFIG_FILE_NAME,
                 fault.c_str(), target.c_str());
        errno = ENOENT;
    } else {
        bytes = files.read_whole(cas_directory, CONFIG_FILE_NAME, CONFIG_READ_LIMIT);
    }
    if (bytes && bytes->size() >= CONFIG_SIZE) {
        config = decode_config(first_block(*bytes));
        if (config.log_limit < 1) {
            log_line("log entry limit %d in %s is not usable; keeping 100 entries", config.log_limit, CONFIG_FILE_NAME);
            config.log_limit = 100;
        }
        return true;
    }
    if (bytes) {
        std::string target = quarantine_config(files, cas_directory, quarantine_directory, ".short");
        log_line("%s is too short; quarantined as QUARANTINE/%s", CONFIG_FILE_NAME, target.c_str());
    } else if (errno != ENOENT) {
        error = std::string("cannot read ") + CONFIG_FILE_NAME + ": " + std::strerror(errno);
        return false;
    }
    config = ManagerConfig {};
    ConfigBlock block = encode_config(config);
    if (int failure = files.write_atomically(cas_directory, CONFIG_FILE_NAME, block); failure != 0) {
        error = std::string("cannot write ") + CONFIG_FILE_NAME + ": " + std::strerror(failure);
        return false;
    }
    log_line("created %s with the default settings", CONFIG_FILE_NAME);
    return true;
}

int save_ring_count(StoreFiles& files, int cas_directory, const ManagerConfig& config)
{
    // Bytes of a file that is not the manager's own are not kept.
    std::optional<Bytes> bytes;
    if (configuration_file_fault(cas_directory, CONFIG_FILE_NAME).empty())
        bytes = files.read_whole(cas_directory, CONFIG_FILE_NAME, CONFIG_READ_LIMIT);
    Bytes updated;
    if (bytes && bytes->size() >= CONFIG_SIZE) {
        updated = *bytes;
        ConfigBlock block = first_block(updated);
        ManagerConfig on_disk = decode_config(block);
        bool ours = std::equal(block.begin(), block.begin() + 4, encode_config(config).begin());
        if (!ours) {
            // A foreign block: write our settings below the log limit.
            ManagerConfig rewritten = config;
            rewritten.log_limit = on_disk.log_limit;
            block = encode_config(rewritten);
            std::copy(block.begin(), block.end(), updated.begin());
        }
    } else {
        ConfigBlock block = encode_config(config);
        updated.assign(block.begin(), block.end());
    }
    updated[CONFIG_RING_COUNT_OFFSET] = config.ring_count;
    return files.write_atomically(cas_directory, CONFIG_FILE_NAME, updated);
}
