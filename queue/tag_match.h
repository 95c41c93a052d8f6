// The `-u text` test that the queue tools share.
#pragma once

#include <string_view>

// True when the match text is empty or occurs anywhere in the tag, with the
// letters A to Z compared without case (other bytes as they are).
bool tag_matches(std::string_view match_text, std::string_view tag);
