// DCXEXPORT: a received fax (DCX or PCX) as a PDF document, a multi-page
// Group 4 TIFF or PNG pages, for people and archives that do not read DCX.
#include "frame.h"
#include "page_export.h"
#include "pages.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads a DCX or PCX fax with read_fax_file and writes its pages as one PDF, one Group 4 TIFF or
// numbered PNG files. read_command_line settles the format before any reading starts, from -f
// first and otherwise from the output's extension, so a bad format fails without touching the
// input. PDF and PNG bytes are encoded in memory and written by write_file_atomically, while TIFF
// is written by write_fax_tiff itself. Each failure goes to fatal_error naming the path.
constexpr const char* HELP_TEXT =
    "Exports a DCX or PCX fax as PDF, TIFF or PNG\n"
    "\n"
    "Usage:\n"
    "   DCXEXPORT input output [-f format]  --  writes the fax input to output\n"
    "   DCXEXPORT ?                         --  display help screen\n"
    "\n"
    "Formats (by default from the output's extension):\n"
    "   pdf    one PDF document, each page at the fax's size, Group 4 images\n"
    "   tiff   one multi-page TIFF, CCITT Group 4, the fax's resolution\n"
    "   png    one PNG file per page: output name.png gives name-1.png, ...\n"
    "\n"
    "Options:\n"
    "   -f format   pdf, tiff (or tif) or png";

const ToolInfo DCXEXPORT { "DCXExport", HelpForm::whole, HELP_TEXT, {}, true };

enum class Format { unknown, pdf, tiff, png };

struct Settings {
    Format format = Format::unknown;
    std::string input;
    std::string output;
};

std::string lower_case(const std::string& text)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

// Returns unknown instead of failing, so the -f value and the output's extension can share it,
// each caller giving its own message.
Format format_named(const std::string& name)
{
    std::string lower = lower_case(name);
    if (lower == "pdf")
        return Format::pdf;
    if (lower == "tiff" || lower == "tif")
        return Format::tiff;
    if (lower == "png")
        return Format::png;
    return Format::unknown;
}

// The part of a path's last name after its last dot; "" when it has none.
std::string extension_of(const std::string& path)
{
    // Example: "out.v2/fax" has its last dot before the last slash and gives ""; "fax.PDF" gives
    // "PDF", which format_named folds to pdf; "fax." gives an empty extension too.
    std::string::size_type slash = path.rfind('/');
    std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return path.substr(dot + 1);
}

// Options may stand anywhere (see anywhere_options).
Settings read_command_line(int argc, char** argv)
{
    Settings settings;
    std::vector<std::string> plain = anywhere_options(argc, argv, [&](const DashOption& option) {
        // Only -f is taken here; value_or("") makes a missing value and an empty one fail alike.
        if (option.letter != 'f')
            return false;
        std::string name = option.value().value_or("");
        if (name.empty())
            fatal_error("Value required after -f option");
        settings.format = format_named(name);
        if (settings.format == Format::unknown)
            fatal_error("Unknown format '%s' (pdf, tiff or png)", name.c_str());
        return true;
    });
    if (plain.size() != 2)
        fatal_error("Input and output file names required (DCXEXPORT ? for help)");
    settings.input = plain[0];
    settings.output = plain[1];
    // An explicit -f wins over the extension: "fax.tif -f pdf" writes PDF bytes under the .tif
    // name.
    if (settings.format == Format::unknown) {
        settings.format = format_named(extension_of(settings.output));
        if (settings.format == Format::unknown)
            fatal_error("No format for '%s': name it .pdf, .tif or .png, or give -f", settings.output.c_str());
    }
    return settings;
}

std::vector<Bitmap> read_fax(const std::string& path)
{
    auto pages = read_fax_file(path);
    if (!pages.ok())
        fatal_error("Cannot read '%s': %s", path.c_str(), pages.error().detail.c_str());
    if (pages.value().empty())
        fatal_error("Cannot read '%s': the fax has no pages", path.c_str());
    return std::move(pages.value());
}

void write_or_fail(const std::string& path, const PageResult<std::vector<std::uint8_t>>& bytes)
{
    // An encoding failure is reported as the write's failure, with the output path, and
    // write_file_atomically is not called.
    PageStatus status = bytes.ok() ? write_file_atomically(path, bytes.value()) : bytes.error();
    if (!status.ok())
        fatal_error("Cannot write '%s': %s", path.c_str(), status.detail.c_str());
}

// "fax.png" with page 3 of 12 is "fax-03.png": numbers as wide as the
// largest, so the pages sort in order.
std::string png_page_name(const std::string& output, std::size_t number, std::size_t count)
{
    std::string extension = extension_of(output);
    // The extension and its dot are cut off and replaced by .png, so "scan.tif -f png" with one
    // page gives "scan-1.png"; a name without an extension keeps all of it as the stem.
    std::string stem = extension.empty() ? output : output.substr(0, output.size() - extension.size() - 1);
    std::string digits = std::to_string(number);
    // Pads to the digit count of the page total: 3 of 12 becomes "03", 3 of 9 stays "3". The pad
    // count never goes negative because number never exceeds count here.
    digits.insert(0, std::to_string(count).size() - digits.size(), '0');
    return stem + "-" + digits + ".png";
}

void export_pages(const Settings& settings, const std::vector<Bitmap>& pages)
{
    switch (settings.format) {
    case Format::pdf:
        write_or_fail(settings.output, encode_pdf(pages));
        break;
    case Format::tiff:
        if (PageStatus status = write_fax_tiff(settings.output, pages, TiffCompression::g4); !status.ok())
            fatal_error("Cannot write '%s': %s", settings.output.c_str(), status.detail.c_str());
        break;
    case Format::png:
        // Page numbers start at 1, and each page has its own atomic write, so files for pages
        // before a failing one are already in place.
        for (std::size_t i = 0; i < pages.size(); ++i)
            write_or_fail(png_page_name(settings.output, i + 1, pages.size()), encode_png(pages[i]));
        break;
    case Format::unknown:
        break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    frame_init(DCXEXPORT);
    Settings settings = read_command_line(argc, argv);
    std::vector<Bitmap> pages = read_fax(settings.input);
    export_pages(settings, pages);
    return 0;
}
