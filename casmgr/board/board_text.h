// Small text and time helpers the board's units share.
#pragma once

#include <ctime>
#include <string>

std::tm local_time(std::time_t when);
// Without surrounding blanks, in capitals (phone "M", file extensions).
std::string trimmed_upper(std::string text);
// The last part of a path.
std::string base_name(const std::string& path);
