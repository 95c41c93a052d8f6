// Names of the documents kssend converts before queueing them (-y, -z).
// They live in the CAS directory under a pattern of their own, so that the
// manager can remove them once their event is done without ever taking a
// user's file for one: "CNV-YYMMDD-NNN.ext" (NNN a hex counter, ext 1 to 8
// letters or digits).
#pragma once

#include <ctime>
#include <string>

std::string converted_file_name(const std::tm& date, int counter, const std::string& extension);

// True only for a bare name (no directory) of exactly that pattern.
bool is_converted_file_name(const std::string& name);
