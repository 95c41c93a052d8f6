/*
 * Formats printf-style arguments into a string by first measuring the output, then writing into a
 * buffer of exactly that size.
 */
#include "format_text.h"

#include <cstdarg>
#include <cstdio>

std::string format_text(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // The measuring pass consumes its list, so it gets a copy and the original serves the second
    // pass.
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // One extra byte holds the NUL that vsnprintf writes, trimmed off afterwards; a length of
        // zero or below leaves the string empty.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(arguments);
    return text;
}
