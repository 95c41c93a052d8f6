// KSSEND's text files as a user may write them: the phone book, phone files
// and list files ("|"-separated fields, ";" comments) and the argument file
// (words, double quotes), each read in pieces through the send tool's own
// text file reader from a real file. The walks over the lines that submit
// tasks end the program, so the harness repeats their field access on the
// library's parts: split, comment, field, abbreviation, time and date.
#include "argument_file.h"
#include "control_file.h"
#include "fuzz_check.h"
#include "option_values.h"
#include "phone_entries.h"
#include "text_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A scratch file for the whole run, removed at exit.
struct ScratchFile {
    std::string path;
    ScratchFile()
    {
        char pattern[] = "/tmp/send-files-fuzz-XXXXXX";
        ::close(::mkstemp(pattern));
        path = pattern;
    }
    ~ScratchFile() { ::unlink(path.c_str()); }
};

const std::string& scratch_file()
{
    static const ScratchFile file;
    return file.path;
}

std::vector<std::string> pieces(const std::string& path, std::size_t length)
{
    std::vector<std::string> read;
    TextFile file(path);
    FUZZ_CHECK(file.is_open());
    while (auto piece = file.read_piece(length)) {
        FUZZ_CHECK(piece->size() <= length);
        FUZZ_CHECK(piece->find('\0') == std::string::npos);
        read.push_back(*piece);
        FUZZ_CHECK(read.size() < 1000000);
    }
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    // The first byte is the abbreviation's length for the phone-book walk.
    std::string abbreviation(reinterpret_cast<const char*>(data) + 1, std::min<std::size_t>(data[0] % 8, size - 1));
    FILE* out = std::fopen(scratch_file().c_str(), "wb");
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);

    DosDate today { 2026, 12, 12 };
    for (const std::string& piece : pieces(scratch_file(), PHONE_LINE_LENGTH)) {
        // Phone book: every line, first field the key.
        std::vector<std::string> book = split_fields(trim(piece));
        FUZZ_CHECK(!book.empty());
        abbreviation_matches(book[0], abbreviation);
        // Phone and list files: lines without comments, two fields required.
        if (auto text = without_comment(piece)) {
            FUZZ_CHECK(!text->empty() && text->front() != ';');
            std::vector<std::string> fields = split_fields(*text);
            FUZZ_CHECK(!fields.empty());
            for (std::size_t i = 0; i < 5; ++i)
                if (auto value = field(fields, i)) {
                    FUZZ_CHECK(i < fields.size() && !value->empty());
                    first_chars(*value, 47);
                    parse_time_value(*value);
                    parse_date_value(*value, today);
                }
        }
    }

    std::vector<std::string> lines;
    for (const std::string& piece : pieces(scratch_file(), ARGUMENT_LINE_LENGTH))
        lines.push_back(without_line_feed(piece));
    ArgumentWords words = gather_argument_words(lines);
    if (words.error == ArgumentFileError::none)
        for (const std::string& word : words.words)
            FUZZ_CHECK(!word.empty() && word.find('"') == std::string::npos);
    return 0;
}
