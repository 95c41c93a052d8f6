#include "config.h"

#include "config_files.h"
#include "log.h"
#include "store_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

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
    if (auto on_disk = bytes ? config_of_file(*bytes) : std::nullopt) {
        config = *on_disk;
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
    return files.write_atomically(cas_directory, CONFIG_FILE_NAME,
                                  config_with_ring_count(bytes ? *bytes : Bytes {}, config));
}
