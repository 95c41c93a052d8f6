// Converting a document before it is queued: with the DCX converter that
// sits beside kssend, or with the user's command template "cmd $I $O".
// Commands run without a shell, so no file name can change what runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The words of a template (cut at blanks and tabs) with every "$I" replaced
// by the input path and every "$O" by the output path; each word stays one
// argument whatever the paths hold.
std::vector<std::string> template_arguments(const std::string& command_template, const std::string& input,
                                            const std::string& output);

// The output file's extension: what follows "$O." in the template, else "dcx".
// With an extension written after "$O" the template itself supplies it, and
// "$O" then stands for the path without it.
std::string template_output_extension(const std::string& command_template);

// Runs a program with its arguments (the program searched in PATH when its
// name has no "/"), its standard output going to standard error; true when
// it exits with status 0.
bool run_program(const std::vector<std::string>& arguments);

// Converts `input` with the template into a new file in `output_directory`;
// the new file's path, or nothing when the command fails or leaves no file
// (any partial output is removed).
std::optional<std::string> convert_with_template(const std::string& command_template, const std::string& input,
                                                 const std::string& output_directory);

// Converts `input` to a new DCX file in `output_directory` with the
// converter program `converter` (called as: converter IN OUT [options]).
std::optional<std::string> convert_to_dcx(const std::string& converter, const std::string& input,
                                          const std::string& output_directory,
                                          const std::vector<std::string>& options = {});

// The DCX converter's path: "cnvdcx" in the directory of the running program.
std::string dcx_converter_path();
