/*
 * Gives the converters a private scratch directory and a way to run Ghostscript or ImageMagick
 * without a shell. ScratchDirectory::create makes the directory with mkdtemp and the destructor
 * deletes it with everything inside; run_program spawns by PATH lookup and blocks until the child
 * ends.
 */
#include "helpers.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ScratchDirectory::~ScratchDirectory()
{
    if (!path_.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

bool ScratchDirectory::create()
{
    // Ghostscript reads "%" in its output name as a page number format.
    const char* base = std::getenv("TMPDIR");
    // TMPDIR counts only when absolute and free of '%'; otherwise /tmp is used, and mkdtemp makes
    // the directory with mode 0700.
    bool usable = base != nullptr && base[0] == '/' && std::string_view(base).find('%') == std::string_view::npos;
    std::string pattern = std::string(usable ? base : "/tmp") + "/cnvdcx-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    path_ = pattern;
    return true;
}

ProgramRun run_program(const std::vector<std::string>& argv, int input_fd)
{
    std::vector<char*> arguments;
    for (const std::string& word : argv)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, input_fd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    ProgramRun run;
    pid_t child = -1;
    int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    run.started = true;
    int status = 0;
    // Retries when a signal interrupts the wait; any other failure returns with started true and
    // exit_status still -1.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return run;
    }
    if (WIFEXITED(status))
        run.exit_status = WEXITSTATUS(status);
    return run;
}
