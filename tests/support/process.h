// Running the built programs from tests.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct RunResult {
    std::string out;
    std::string err;
    int code = -1;  // exit code, or 128 + signal
};

struct RunOptions {
    std::string input;                            // standard input
    std::map<std::string, std::string> env;       // set for the child
    std::vector<std::string> unset_env;           // removed for the child
    std::filesystem::path cwd;                    // empty: the test's own
    int timeout_seconds = 60;                     // then SIGKILL
};

// The path of a program in build/bin.
std::filesystem::path bin(const std::string& program);

// Runs a program (a name in build/bin or a path) with arguments; collects
// standard output, standard error and the exit code.
RunResult run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& input);

// A program's output as its non-empty lines.
std::vector<std::string> non_empty_lines(const std::string& text);

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
