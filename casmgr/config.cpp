/*
 * Loads CASMGR.CFG through StoreFiles and decodes it with config_of_file; a file that decodes is
 * used, except that a log limit below 1 becomes 100. A file that can be read but does not decode
 * is moved into the quarantine directory. Then, as when the file is missing, defaults are written
 * in its place. save_ring_count rebuilds the file from the bytes on disk at the time of the call.
 */
#include "config.h"

#include "log.h"
#include "store_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

bool load_config(StoreFiles& files, int cas_directory, int quarantine_directory, ManagerConfig& config,
                 std::string& error)
{
    auto bytes = files.read_whole(cas_directory, CONFIG_FILE_NAME, CONFIG_READ_LIMIT);
    if (auto on_disk = bytes ? config_of_file(*bytes) : std::nullopt) {
        config = *on_disk;
        if (config.log_limit < 1) {
            log_line("log entry limit %d in %s is not usable; keeping 100 entries", config.log_limit, CONFIG_FILE_NAME);
            config.log_limit = 100;
        }
        return true;
    }
    if (bytes) {
        std::string target = std::string(CONFIG_FILE_NAME) + ".short";
        // Tries CASMGR.CFG.short, then .short.1, .short.2 and so on while the target exists, so
        // earlier quarantined copies are never overwritten.
        for (int attempt = 1; files.move(cas_directory, CONFIG_FILE_NAME, quarantine_directory, target) == EEXIST;
             ++attempt)
            target = std::string(CONFIG_FILE_NAME) + ".short." + std::to_string(attempt);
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
    auto bytes = files.read_whole(cas_directory, CONFIG_FILE_NAME, CONFIG_READ_LIMIT);
    // When the file cannot be read, config_with_ring_count gets empty bytes to build from; the
    // result is 0 or the write's errno.
    return files.write_atomically(cas_directory, CONFIG_FILE_NAME,
                                  config_with_ring_count(bytes ? *bytes : Bytes {}, config));
}
