// The UUCP lock file that every serial program on Linux honours
// (/var/lock/LCK..ttyACM0 holding the owner's process id as ten ASCII
// digits), so that a fax manager, a getty and a terminal program never
// drive one modem at once. A lock whose process is gone is stale and taken
// over; a live one is left alone.
#pragma once

#include <string>
#include <sys/types.h>

inline constexpr const char* DEFAULT_LOCK_DIRECTORY = "/var/lock";

// The lock file's path for a device: its real path (a symlink to a pty is
// locked as the pty), less "/dev/", with further slashes as underscores.
std::string uucp_lock_path(const std::string& lock_directory, const std::string& device);

enum class LockResult { taken, held, failed };

class UucpLock {
public:
    UucpLock() = default;
    ~UucpLock();
    UucpLock(UucpLock&& other) noexcept;
    UucpLock& operator=(UucpLock&& other) noexcept;
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;

    // Takes the lock for this process. `held`: another live process has it
    // (its id in holder()); `failed`: the reason is in `error`.
    LockResult take(const std::string& lock_directory, const std::string& device, std::string& error);
    void release();
    bool is_held() const { return !m_path.empty(); }
    pid_t holder() const { return m_holder; }

private:
    std::string m_path;
    pid_t m_holder = 0;
};
