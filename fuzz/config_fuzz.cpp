// CASMGR.CFG as KSLOG or a user may leave it: any length, any bytes. The
// manager reads it at start through the store's file layer; a short file is
// quarantined and replaced, any other gives settings that survive a round
// trip and texts that fit their fields.
#include "config.h"
#include "fuzz_check.h"
#include "store_files.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Scratch {
    int cas = -1;
    int quarantine = -1;
    std::string path;

    ~Scratch()
    {
        ::close(cas);
        ::close(quarantine);
        std::filesystem::remove_all(path);
    }
};

Scratch& scratch()
{
    static Scratch s = [] {
        Scratch made;
        char pattern[] = "/tmp/config-fuzz-XXXXXX";
        made.path = ::mkdtemp(pattern);
        ::mkdir((made.path + "/QUARANTINE").c_str(), 0700);
        made.cas = ::open(made.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        made.quarantine = ::open((made.path + "/QUARANTINE").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return made;
    }();
    return s;
}

void empty_quarantine(Scratch& s, StoreFiles& files)
{
    if (auto names = files.list(s.quarantine))
        for (const auto& name : *names)
            ::unlinkat(s.quarantine, name.c_str(), 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;

    // The block decoder alone, on the input padded or cut to the block size.
    ConfigBlock block {};
    std::copy_n(data, std::min(size, CONFIG_SIZE), block.begin());
    ManagerConfig decoded = decode_config(block);
    // A text that fills its field has no NUL; it never reads past the field.
    FUZZ_CHECK(decoded.default_sender.size() <= 32 && decoded.ccitt_id.size() <= 21 && decoded.default_logo.size() <= 13);
    // Written back, the settings read the same (texts cut to fit their NUL).
    ManagerConfig again = decode_config(encode_config(decoded));
    FUZZ_CHECK(decoded.default_sender.starts_with(again.default_sender) && decoded.ccitt_id.starts_with(again.ccitt_id));
    FUZZ_CHECK(decoded.default_logo.starts_with(again.default_logo) && again.ring_count == decoded.ring_count);
    FUZZ_CHECK(again.log_limit == decoded.log_limit && again.retry_minutes == decoded.retry_minutes);
    FUZZ_CHECK(again.board_kind == decoded.board_kind && again.dial_retries == decoded.dial_retries);

    // The file as the manager finds it at start.
    Scratch& s = scratch();
    StoreFiles files;
    FUZZ_CHECK(files.write_atomically(s.cas, CONFIG_FILE_NAME, std::span(data, size)) == 0);
    ManagerConfig loaded;
    std::string error;
    bool ok = load_config(files, s.cas, s.quarantine, loaded, error);
    FUZZ_CHECK(ok && loaded.log_limit >= 1);
    auto kept = files.read_whole(s.cas, CONFIG_FILE_NAME, 1 << 20);
    FUZZ_CHECK(kept.has_value() && kept->size() >= CONFIG_SIZE);
    if (size >= CONFIG_SIZE)
        FUZZ_CHECK(kept->size() == size && std::equal(kept->begin(), kept->end(), data));
    FUZZ_CHECK(ok && save_ring_count(files, s.cas, loaded) == 0);
    empty_quarantine(s, files);
    return 0;
}
