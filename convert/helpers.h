// What cnvdcx needs from the system: a private scratch directory and other
// programs run without a shell.
#pragma once

#include <string>
#include <vector>

// A directory only this process can use, removed with everything in it when
// the object goes (and by remove_scratch_directory at exit).
class ScratchDirectory {
public:
    ScratchDirectory() = default;
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    // False when no directory could be made.
    bool create();
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// What became of a program run.
struct ProgramRun {
    bool started = false;
    int exit_status = -1;  // -1: ended by a signal
};

// Runs argv[0] (found on PATH) with these arguments and no shell; standard
// input from input_fd (or /dev/null when -1), standard output to /dev/null,
// standard error shared with ours. Waits for it to end.
ProgramRun run_program(const std::vector<std::string>& argv, int input_fd = -1);
