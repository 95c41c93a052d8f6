#include "conversion.h"

#include "converted_file.h"

#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One pass over the template word, so that a path that itself holds "$I" or
// "$O" is never substituted again.
std::string substitute_paths(const std::string& word, const std::string& input, const std::string& output)
{
    std::string result;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '$' && i + 1 < word.size() && (word[i + 1] == 'I' || word[i + 1] == 'O')) {
            result += word[i + 1] == 'I' ? input : output;
            ++i;
        } else {
            result += word[i];
        }
    }
    return result;
}

std::vector<std::string> split_words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        // Only blanks and tabs separate words, and quotes have no meaning here, so a template
        // cannot pass an argument that contains a blank.
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The first converted-file name of today in the directory, taken at once as
// an empty file (O_EXCL) so that two runs never convert into the same name;
// the manager recognises the name and removes the file with its event.
std::optional<std::string> free_output_name(const std::string& directory, const std::string& extension)
{
    std::time_t now = std::time(nullptr);
    std::tm today {};
    ::localtime_r(&now, &today);
    // Counters 0 to 4095 are tried, each turned into another name for today's date by
    // converted_file_name.
    for (int counter = 0; counter < 4096; ++counter) {
        std::string path = directory + converted_file_name(today, counter, extension);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Any failure other than a name already taken ends the search at once, rather than trying
        // the remaining counters.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool is_regular_file(const std::string& path, bool with_data)
{
    struct stat status;
    // lstat does not follow links, so a symbolic link at the output path never counts as a regular
    // file. with_data also requires a size above 0.
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (!with_data || status.st_size > 0);
}

// Success is exit status 0 and an output file with data in it (the name was
// taken as an empty file); anything else removes what the command left.
std::optional<std::string> finish_conversion(bool ran, const std::string& output)
{
    // The reserved name starts out empty, so a command that exits with 0 but writes nothing still
    // fails here.
    if (ran && is_regular_file(output, true))
        return output;
    // Only a regular file is unlinked; anything else at that path stays.
    if (is_regular_file(output, false))
        ::unlink(output.c_str());
    return std::nullopt;
}

} // namespace

std::vector<std::string> template_arguments(const std::string& command_template, const std::string& input,
                                            const std::string& output)
{
    std::vector<std::string> arguments;
    for (const std::string& word : split_words(command_template))
        arguments.push_back(substitute_paths(word, input, output));
    return arguments;
}

std::string template_output_extension(const std::string& command_template)
{
    std::size_t at = command_template.find("$O.");
    if (at == std::string::npos)
        return "dcx";
    std::string extension;
    // The extension is the run of letters and digits after "$O.". "conv $I $O.pcx -q" gives "pcx",
    // and "$O." followed by a blank gives the default.
    for (std::size_t i = at + 3; i < command_template.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(command_template[i]);
        if (!std::isalnum(c))
            break;
        extension += static_cast<char>(c);
    }
    return extension.empty() ? "dcx" : extension;
}

bool run_program(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = ::fork();
    if (child < 0)
        return false;
    // In the child, standard output is pointed at standard error. If execvp returns, the child
    // exits with 127, which the parent reads as failure.
    if (child == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other error counts as failure.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A child that a signal ended, or that exited with a nonzero status, counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<std::string> convert_with_template(const std::string& command_template, const std::string& input,
                                                 const std::string& output_directory)
{
    std::string extension = template_output_extension(command_template);
    auto output = free_output_name(output_directory, extension);
    if (!output)
        return std::nullopt;
    // With "$O.pcx" in the template and a reserved path "dir/name.pcx", $O becomes "dir/name", so
    // the template's ".pcx" rebuilds the reserved path. When the extension was defaulted, $O is
    // the whole path.
    bool extension_in_template = command_template.find("$O." + extension) != std::string::npos;
    std::string placeholder_value =
        extension_in_template ? output->substr(0, output->size() - extension.size() - 1) : *output;
    bool ran = run_program(template_arguments(command_template, input, placeholder_value));
    return finish_conversion(ran, *output);
}

std::optional<std::string> convert_to_dcx(const std::string& converter, const std::string& input,
                                          const std::string& output_directory,
                                          const std::vector<std::string>& options)
{
    auto output = free_output_name(output_directory, "dcx");
    if (!output)
        return std::nullopt;
    std::vector<std::string> arguments { converter, input, *output };
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::error_code error;
    // The converter must be an existing regular file. The error_code form of is_regular_file
    // reports a missing file as false instead of throwing, and finish_conversion still removes the
    // reserved name.
    bool ran = std::filesystem::is_regular_file(converter, error) && run_program(arguments);
    return finish_conversion(ran, *output);
}

std::string dcx_converter_path()
{
    std::error_code error;
    // On Linux, /proc/self/exe links to the running executable; when it cannot be read, the result
    // is an empty path.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return (self.parent_path() / "cnvdcx").string();
}
