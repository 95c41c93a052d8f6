// The argument file (KSSEND @file): the whole command line read from a text
// file, with double quotes holding blanks inside one word.
#pragma once

#include <string>
#include <vector>

constexpr std::size_t ARGUMENT_LINE_LENGTH = 127;
constexpr std::size_t ARGUMENT_TEXT_LIMIT = 1000;

enum class ArgumentFileError { none, too_long, missing_quote };

struct ArgumentWords {
    ArgumentFileError error = ArgumentFileError::none;
    std::vector<std::string> words;
};

// Joins the lines (line feeds already removed) after one blank each and cuts
// the text into words at blanks. A quoted stretch keeps its blanks and loses
// its quotes; the closing quote ends the word.
ArgumentWords gather_argument_words(const std::vector<std::string>& lines);
