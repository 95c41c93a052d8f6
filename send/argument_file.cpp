/*
 * Joins the argument file's lines into one text, marks for each character whether it is a blank
 * inside quotes, then cuts the text at the unmarked blanks. Quote state does not carry from one
 * line to the next: a line that ends inside quotes stops everything with missing_quote, and the
 * length limit is checked before each line is added.
 */
#include "argument_file.h"

namespace {

// The gathered text, with a mark on every blank that a pair of quotes protects.
struct GatheredText {
    std::string text;
    // Holds one flag per character of text, so it always has the same length as text.
    std::vector<bool> protected_blank;

    void append(char c, bool is_protected)
    {
        text += c;
        protected_blank.push_back(is_protected);
    }
};

bool append_line(GatheredText& gathered, const std::string& line)
{
    // The leading unprotected blank separates this line's first word from the previous line's last
    // word.
    gathered.append(' ', false);
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            // A closing quote appends an unprotected blank, so the line `"a b"c` gives the two
            // words `a b` and `c`.
            if (quoted)
                gathered.append(' ', false);
            quoted = !quoted;
        } else {
            gathered.append(c, quoted && c == ' ');
        }
    }
    return !quoted;
}

} // namespace

ArgumentWords gather_argument_words(const std::vector<std::string>& lines)
{
    ArgumentWords result;
    GatheredText gathered;
    for (const std::string& line : lines) {
        // The check adds the raw line to the text gathered so far, inserted blanks included,
        // before that line is appended.
        if (line.size() + gathered.text.size() > ARGUMENT_TEXT_LIMIT) {
            result.error = ArgumentFileError::too_long;
            return result;
        }
        if (!append_line(gathered, line)) {
            result.error = ArgumentFileError::missing_quote;
            return result;
        }
    }
    std::string word;
    for (std::size_t i = 0; i < gathered.text.size(); ++i) {
        if (gathered.text[i] == ' ' && !gathered.protected_blank[i]) {
            if (!word.empty())
                result.words.push_back(word);
            word.clear();
        } else {
            word += gathered.text[i];
        }
    }
    if (!word.empty())
        result.words.push_back(word);
    return result;
}
