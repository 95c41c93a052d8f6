/*
 * Stateless helpers. local_time uses the reentrant localtime_r, so callers on different threads
 * never share one static tm.
 */
#include "board_text.h"

#include <cctype>

std::tm local_time(std::time_t when)
{
    std::tm local {};
    ::localtime_r(&when, &local);
    return local;
}

std::string trimmed_upper(std::string text)
{
    text.erase(0, text.find_first_not_of(" \t"));
    // All-blank text: npos erases everything above, and npos + 1 wraps to 0 here, so an empty
    // string stays empty.
    text.erase(text.find_last_not_of(" \t") + 1);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string base_name(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
