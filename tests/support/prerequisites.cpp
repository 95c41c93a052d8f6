/*
 * Answers questions tests use to decide whether they can run: whether the CI variable is set and
 * not empty, whether the effective user is root, and whether a program can be executed.
 */
#include "prerequisites.h"

#include <cstdlib>
#include <sstream>
#include <unistd.h>

bool running_in_ci()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

bool is_root()
{
    return ::geteuid() == 0;
}

bool have_program(const std::string& program)
{
    // A name containing a slash is checked as a path. Otherwise each non-empty PATH entry is
    // tried, with /usr/bin:/bin used when PATH is unset.
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "/usr/bin:/bin");
    for (std::string directory; std::getline(directories, directory, ':');)
        if (!directory.empty() && ::access((directory + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}
