// KSLOG: shows and changes how many entries the manager keeps in its log
// queue (CASMGR.CFG, read by the manager when it starts).
#include "cas.h"
#include "cas_errors.h"
#include "fd.h"
#include "frame.h"
#include "manager_config.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long SMALLEST_LIMIT = 100;
constexpr std::size_t LONGEST_ANSWER = 3;
constexpr int FILE_FAILED = 1;

// KSLOG has no banner, help screen or options.
const ToolInfo KSLOG { "KSLog", HelpForm::whole, "", {} };

std::string config_path()
{
    ExternalDataBytes buffer {};
    CasResult result = cas_get_external_data(buffer);
    if (!result.ok())
        fatal_error("CAS Error: %s", cas_error_text(result.code(), CasMessageTable::early).c_str());
    return decode_external_data(buffer).cas_directory + CONFIG_FILE_NAME;
}

// The whole file: the settings block and whatever follows it.
bool read_config(int fd, std::vector<std::uint8_t>& bytes)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(CONFIG_SIZE)
        || static_cast<std::size_t>(info.st_size) > CONFIG_READ_LIMIT)
        return false;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    ssize_t got = read_all(fd, bytes.data(), bytes.size());
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes.size() >= CONFIG_SIZE;
}

// At most three characters of one line; end of input is Enter.
std::string read_answer()
{
    std::string line;
    int c;
    while ((c = std::getchar()) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line.substr(0, LONGEST_ANSWER);
}

// Replaces the file as a whole (see FileReplacement), so that a failed write
// leaves the manager's settings as they were. The temporary name starts
// ".tmp-", which the manager removes at its start should KSLOG die half-way.
bool replace_config(const std::string& path, const std::vector<std::uint8_t>& bytes, mode_t mode)
{
    std::size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    Fd directory_fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return directory_fd && replace_file(directory_fd.get(), name, bytes, ".tmp-kslog-", mode & 07777) == 0;
}

int change_log_limit()
{
    std::string path = config_path();
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::printf("Failed to open %s\n", path.c_str());
        return FILE_FAILED;
    }
    std::vector<std::uint8_t> bytes;
    struct stat info {};
    bool read = read_config(fd, bytes) && ::fstat(fd, &info) == 0;
    ::close(fd);
    std::optional<ManagerConfig> config = read ? config_of_file(bytes) : std::nullopt;
    if (!config) {
        std::printf("read failed\n");
        return FILE_FAILED;
    }
    std::printf("\nYour CASMGR is currently configured to allow %d log entries\n", config->log_limit);
    std::printf("\nEnter new number (100 or more, ENTER to leave unchanged): ");
    std::fflush(stdout);
    std::string answer = read_answer();
    if (answer.empty())
        return 0;
    long limit = leading_number(answer);
    if (limit < SMALLEST_LIMIT)
        return 0;
    if (!replace_config(path, config_with_log_limit(bytes, static_cast<std::int16_t>(limit)), info.st_mode)) {
        std::printf("Write error on file!\n");
        return FILE_FAILED;
    }
    std::printf("Number changed to %ld. You MUST reboot to activate the change\n", limit);
    return 0;
}

} // namespace

int main()
{
    frame_init(KSLOG);
    select_board(0xCB);
    require_installed_board();
    return change_log_limit();
}
