/*
 * Writes timestamped log lines to standard error: the printf-style arguments are formatted into a
 * buffer sized by a first measuring pass, then escaped through escaped_text before output;
 * printable forwards to printable_text.
 */
#include "log.h"

#include "printable.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

void log_line(const char* format, ...)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf consumes args, so a copy is kept for the second pass.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A formatting error gives a negative length; the buffer then holds only the terminator and an
    // empty message is logged.
    std::vector<char> message(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
    std::vsnprintf(message.data(), message.size(), format, again);
    va_end(again);
    std::string line = escaped_text(std::string_view(message.data(), message.size() - 1));
    std::fprintf(stderr, "%s casmgr: %s\n", stamp, line.c_str());
    std::fflush(stderr);
}

std::string printable(const std::string& text)
{
    return printable_text(text);
}
