// CNVDCX: a document (PDF, PostScript, TIFF, PNG, JPEG, PCX, DCX or plain
// text) into a DCX fax document of 1728-pixel pages; KSSEND -y runs it.
#include "documents.h"
#include "frame.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reads the command line into Settings, converts the input through convert_document and writes the
// pages with write_dcx_file, in that order from main. Options change only the ConversionSettings
// handed to the converter, and the two plain words are the input and output paths. Every failure,
// from a bad option to an unwritable output, goes to fatal_error with the path and the library's
// detail text, so main itself has no error branch.
constexpr const char* HELP_TEXT =
    "Converts a document into a DCX fax document\n"
    "\n"
    "Usage:\n"
    "   CNVDCX input output [options]  --  converts input into the DCX file output\n"
    "   CNVDCX ?                       --  display help screen\n"
    "\n"
    "The input's kind is taken from its contents: PDF, PostScript, TIFF, PNG,\n"
    "JPEG, GIF, BMP, PCX, DCX or plain text.\n"
    "\n"
    "Options:\n"
    "   -s        standard resolution (204x98 dpi); default fine (204x196 dpi)\n"
    "   -p size   page size: letter (default), legal or a4\n"
    "   -w        text at 132 columns (16 characters per inch, 8 lines per inch)\n"
    "   -l n[+e]  text page length in inches and eighths (default 11)";

const ToolInfo CNVDCX { "CnvDCX", HelpForm::whole, HELP_TEXT, {}, true };

struct Settings {
    ConversionSettings conversion;
    std::string input;
    std::string output;
};

// Folds ASCII capitals only, so "A4" and "Legal" match; any other name goes to fatal_error.
PaperSize paper_named(const std::string& name)
{
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "letter")
        return PaperSize::letter;
    if (lower == "legal")
        return PaperSize::legal;
    if (lower == "a4")
        return PaperSize::a4;
    fatal_error("Unknown page size '%s' (letter, legal or a4)", name.c_str());
}

// "11", "11+2": whole inches and eighths of a text page.
void set_text_length(TextLayout& layout, const std::string& text)
{
    // Example: "11+2" gives inches 11 with end on '+', then eighths 2 with end on the closing NUL,
    // so it passes. "11+" also passes as 11 and 0, since strtol with no digits leaves end where it
    // began. "11.5" fails on the leftover '.'.
    char* end = nullptr;
    long inches = std::strtol(text.c_str(), &end, 10);
    long eighths = 0;
    if (end != nullptr && *end == '+')
        eighths = std::strtol(end + 1, &end, 10);
    if (text.empty() || end == nullptr || *end != '\0' || inches < 1 || inches > 99 || eighths < 0 || eighths > 7)
        fatal_error("Bad page length '%s' (inches 1 to 99, then +eighths 0 to 7)", text.c_str());
    layout.page_inches = static_cast<int>(inches);
    layout.page_eighths = static_cast<int>(eighths);
}

// Options may stand anywhere (see anywhere_options).
Settings read_command_line(int argc, char** argv)
{
    Settings settings;
    // The callback answers true for a letter it handled and false for any other, leaving that
    // option to anywhere_options.
    std::vector<std::string> plain = anywhere_options(argc, argv, [&](const DashOption& option) {
        // Called only by the options that take a value, so a bare -s or -w never asks for one.
        auto value = [&]() {
            std::optional<std::string> text = option.value();
            if (!text)
                fatal_error("Value required after -%c option", option.word[1]);
            return *text;
        };
        switch (option.letter) {
        case 's':
            settings.conversion.resolution = FaxResolution::standard;
            return true;
        case 'p':
            settings.conversion.paper = paper_named(value());
            return true;
        case 'w':
            settings.conversion.text.wide = true;
            return true;
        case 'l':
            set_text_length(settings.conversion.text, value());
            return true;
        default:
            return false;
        }
    });
    // Exactly two plain words are needed; fewer and more both stop here.
    if (plain.size() != 2)
        fatal_error("Input and output file names required (CNVDCX ? for help)");
    settings.input = plain[0];
    settings.output = plain[1];
    return settings;
}

std::vector<Bitmap> convert_input(const Settings& settings)
{
    auto pages = convert_document(settings.input, settings.conversion);
    if (!pages.ok())
        fatal_error("Cannot convert '%s': %s", settings.input.c_str(), pages.error().detail.c_str());
    if (pages.value().empty())
        fatal_error("Cannot convert '%s': the document has no pages", settings.input.c_str());
    return std::move(pages.value());
}

void write_output(const Settings& settings, const std::vector<Bitmap>& pages)
{
    PageStatus status = write_dcx_file(settings.output, pages);
    if (!status.ok())
        fatal_error("Cannot write '%s': %s", settings.output.c_str(), status.detail.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    frame_init(CNVDCX);
    Settings settings = read_command_line(argc, argv);
    std::vector<Bitmap> pages = convert_input(settings);
    write_output(settings, pages);
    return 0;
}
