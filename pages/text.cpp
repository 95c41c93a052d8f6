// Text pages, page headers and the cover page, drawn with FreeType in a
// monospace font.
#include "page_tools.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cmath>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>

// Passed to posix_spawnp so that fc-match runs with this process's environment.
extern char** environ;

namespace {

constexpr const char* FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The font fontconfig offers for "DejaVu Sans Mono", or for any monospace
// font, when the usual path is missing. Runs fc-match without a shell.
std::string ask_fontconfig(const char* pattern)
{
    int pipe_ends[2];
    // O_CLOEXEC keeps both pipe ends out of the child, apart from the write end that is duplicated
    // onto its standard output.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    const char* argv[] = { "fc-match", "--format=%{file}", pattern, nullptr };
    pid_t child = -1;
    // posix_spawnp searches PATH for fc-match. The cast only fits the argv array to the POSIX
    // signature.
    int spawned = posix_spawnp(&child, "fc-match", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    std::string path;
    if (spawned == 0) {
        char buffer[512];
        ssize_t got;
        // Reads until end of file or a read error, and stops collecting once more than 4096 bytes
        // are held.
        while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0 && path.size() < 4096)
            path.append(buffer, static_cast<std::size_t>(got));
        int status = 0;
        // The wait is retried after a signal interruption, so the child is always reaped.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // An abnormal or non-zero exit discards the output, so find_font then sees no font.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            path.clear();
    }
    ::close(pipe_ends[0]);
    return path;
}

// Tries the fixed path first, then fontconfig's DejaVu Sans Mono, then any monospace font. Each
// candidate must be readable. An empty string means that no font was found.
std::string find_font()
{
    if (::access(FONT_PATH, R_OK) == 0)
        return FONT_PATH;
    std::string path = ask_fontconfig("DejaVu Sans Mono");
    if (path.empty() || ::access(path.c_str(), R_OK) != 0)
        path = ask_fontconfig("monospace");
    if (!path.empty() && ::access(path.c_str(), R_OK) == 0)
        return path;
    return {};
}

// The offsets follow FreeType's bitmap_left and bitmap_top: image columns from the pen position,
// and rows above the baseline. The advance is in whole pixels.
struct Glyph {
    Bitmap image;
    int left = 0;
    int top = 0;
    int advance = 0;
};

// One monospace face at one size, with its rendered glyphs cached.
class MonoFont {
public:
    MonoFont() = default;
    // Copying is disabled because the destructor frees the FreeType handles; a copy would free
    // them a second time.
    MonoFont(const MonoFont&) = delete;
    MonoFont& operator=(const MonoFont&) = delete;
    ~MonoFont()
    {
        // The face is released before the library that owns it.
        if (face_ != nullptr)
            FT_Done_Face(face_);
        if (library_ != nullptr)
            FT_Done_FreeType(library_);
    }

    // Must succeed before any sizing or drawing, since those use face_ directly.
    PageStatus open()
    {
        std::string path = find_font();
        if (path.empty())
            return { PAGE_FILE_NOT_FOUND, "no monospace font (DejaVu Sans Mono) found" };
        if (FT_Init_FreeType(&library_) != 0)
            return { PAGE_NO_MEMORY, "FreeType did not start" };
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0)
            return { PAGE_BAD_HEADER, "font " + path + " could not be loaded" };
        return PageStatus::success();
    }

    // Sets the size so that one character advance is `pitch_inches` wide.
    PageStatus set_pitch(double pitch_inches, int x_dpi, int y_dpi)
    {
        // The face's widest advance as a fraction of the em. For a monospace face it is the
        // advance of every glyph; 0.6 is used when the face reports none. For example, a pitch of
        // 0.1 inch with 0.6 em gives 72 × 0.1 / 0.6 = 12 points.
        double advance_em = static_cast<double>(face_->max_advance_width) / face_->units_per_EM;
        if (advance_em <= 0.0)
            advance_em = 0.6;
        return set_points(72.0 * pitch_inches / advance_em, x_dpi, y_dpi);
    }

    PageStatus set_points(double points, int x_dpi, int y_dpi)
    {
        // Glyphs cached at the old size would be wrong at the new one.
        cache_.clear();
        // FreeType takes 26.6 fixed point, hence the factor of 64. A width of 0 means the same as
        // the height. The separate x and y dpi allow fax pixels that are not square.
        if (FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(points * 64)), static_cast<FT_UInt>(x_dpi),
                             static_cast<FT_UInt>(y_dpi)) != 0)
            return { PAGE_BAD_HEADER, "font size not available" };
        return PageStatus::success();
    }

    // In a monospace face the advance of 'M' stands for every character's.
    int advance() { return glyph(U'M').advance; }

    // Draws one character with its pen position at x on the baseline;
    // returns the advance in pixels.
    int draw(Bitmap& page, int x, int baseline, char32_t code)
    {
        const Glyph& g = glyph(code);
        // Glyphs with no pixels, such as a space, only advance the pen.
        if (g.image.width > 0)
            page.draw(g.image, x + g.left, baseline - g.top);
        return g.advance;
    }

    int draw_string(Bitmap& page, int x, int baseline, std::u32string_view text)
    {
        for (char32_t code : text)
            x += draw(page, x, baseline, code);
        return x;
    }

private:
    // Looks the code point up in the cache, or renders and caches it. A glyph that fails to load
    // is cached empty with a zero advance, so it takes no room and is not retried. The returned
    // reference stays valid until the next set_points clears the cache, since unordered_map nodes
    // do not move.
    const Glyph& glyph(char32_t code)
    {
        auto found = cache_.find(code);
        if (found != cache_.end())
            return found->second;
        Glyph g;
        if (FT_Load_Char(face_, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
            const FT_GlyphSlot slot = face_->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            // The advance is in 26.6 units; adding 32 rounds to the nearest pixel: 620 + 32 = 652,
            // shifted right by 6 gives 10.
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
            g.image = Bitmap::blank(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
            for (unsigned y = 0; y < bitmap.rows; ++y) {
                // Pitch is FreeType's byte stride between rows.
                const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                for (unsigned x = 0; x < bitmap.width; ++x) {
                    // Mono mode packs eight pixels per byte, most significant bit first. Any other
                    // mode is read as one grey byte per pixel and thresholded at 128.
                    bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((source[x >> 3] >> (7 - (x & 7))) & 1) != 0
                                                                      : source[x] >= 128;
                    if (on)
                        g.image.set_black(static_cast<int>(x), static_cast<int>(y));
                }
            }
        }
        return cache_.emplace(code, std::move(g)).first->second;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::unordered_map<char32_t, Glyph> cache_;
};

// The upper half of code page 437, for text that is not UTF-8.
constexpr char16_t CP437_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The length of a valid UTF-8 sequence at text[i], or 0.
std::size_t utf8_length(std::string_view text, std::size_t i, char32_t& code)
{
    // The caller only passes an i whose byte is at least 0x80.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // The length comes from the lead byte. Leads from 0x80 to 0xC1 (continuation bytes and
    // overlong two-byte forms) and leads above 0xF4 are rejected just below, as is a sequence cut
    // off at the end.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || i + length > text.size())
        return 0;
    // 0x7F >> length keeps the lead's payload bits: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for 4.
    // For example, E2 82 AC builds 2, then 0x82, then 0x20AC.
    code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Two-byte overlong forms are already excluded by the lead check. Here the three- and
    // four-byte ones are caught, along with surrogates and values past 0x10FFFF.
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Text as code points: UTF-8 when the whole text is valid UTF-8, else
// code page 437 (DOS text) for every byte above 7Fh.
std::u32string decode_text(std::string_view text)
{
    std::u32string codes;
    codes.reserve(text.size());
    // Walks the text as UTF-8. At the first byte that does not start a valid sequence, the result
    // is thrown away and the whole text is read again as code page 437, so one text never mixes
    // the two. For example, "caf" followed by byte E9 at the end falls back to 437 for every byte.
    for (std::size_t i = 0; i < text.size();) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        char32_t code = 0;
        if (byte < 0x80) {
            codes.push_back(byte);
            ++i;
        } else if (std::size_t length = utf8_length(text, i, code); length > 0) {
            codes.push_back(code);
            i += length;
        } else {
            codes.clear();
            for (char c : text) {
                unsigned char b = static_cast<unsigned char>(c);
                codes.push_back(b < 0x80 ? char32_t { b } : char32_t { CP437_HIGH[b - 0x80] });
            }
            return codes;
        }
    }
    return codes;
}

// A tab pads with spaces to the next multiple of 8 output characters: "ab" then a tab gives 2
// characters plus 6 spaces. Other control characters and DEL are dropped.
std::u32string expand_tabs(std::u32string_view line)
{
    std::u32string out;
    for (char32_t code : line) {
        if (code == U'\t')
            out.append(8 - out.size() % 8, U' ');
        else if (code >= 0x20 && code != 0x7F)
            out.push_back(code);
    }
    return out;
}

// Strips every trailing CR and LF, so both DOS and Unix line ends disappear.
std::string_view trim_line_end(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// Lays text out on pages: a page at a time, line by line, column by column.
class TextPager {
public:
    TextPager(MonoFont& font, const TextLayout& layout) : font_(font)
    {
        // Wide layout uses 16 characters and 8 lines per inch with 132 columns; otherwise it uses
        // 10, 6 and 80.
        cpi_ = layout.wide ? 16 : 10;
        lpi_ = layout.wide ? 8 : 6;
        columns_ = layout.wide ? 132 : 80;
        y_dpi_ = fax_y_dpi(layout.resolution);
        // A page length of zero or less means 11 inches. Otherwise the eighths, clamped to 0..7,
        // are added to the inches.
        double inches = layout.page_inches <= 0 ? 11.0 : layout.page_inches + std::clamp(layout.page_eighths, 0, 7) / 8.0;
        inches = std::min(inches, 100.0);
        page_height_ = static_cast<int>(std::lround(inches * y_dpi_));
        margin_lines_ = lpi_ / 2;
        // Half an inch of lines is kept at the top and again at the bottom. For 11 inches at 6
        // lines per inch, 66 − 6 = 60 lines. The 1e-9 keeps floor from dropping a line to
        // rounding, and at least one line always remains.
        lines_per_page_ = std::max(1, static_cast<int>(std::floor(inches * lpi_ + 1e-9)) - 2 * margin_lines_);
        // Centres the text block: 80 columns at 10 per inch make an 8-inch block, and half the
        // remaining fax width goes to its left.
        left_ = (FAX_WIDTH - static_cast<int>(std::lround(columns_ * static_cast<double>(FAX_X_DPI) / cpi_))) / 2;
    }

    // Must be called before put, since it is the only place the pager sets the font size.
    PageStatus start() { return font_.set_pitch(1.0 / cpi_, FAX_X_DPI, y_dpi_); }

    void put(char32_t code)
    {
        switch (code) {
        case U'\n':
            new_line();
            return;
        case U'\r':
            // Moving back to column 0 makes the following characters print over the start of the
            // same line.
            column_ = 0;  // a bare carriage return overprints the line
            return;
        case U'\f':
            finish_page();
            return;
        case U'\t':
            // Tab stops are every 8 columns: column 5 goes to 8, and column 8 goes to 16. Passing
            // the last column starts a new line.
            column_ = (column_ / 8 + 1) * 8;
            if (column_ >= columns_)
                new_line();
            return;
        default:
            break;
        }
        if (code < 0x20 || code == 0x7F)
            return;
        // Lines longer than the column count wrap onto the next line.
        if (column_ >= columns_)
            new_line();
        ensure_page();
        // x comes from the column at the character pitch, and the line's top from the line at the
        // line pitch, offset by the top margin. The baseline sits 0.78 of a line below that top.
        int x = left_ + static_cast<int>(std::lround(column_ * static_cast<double>(FAX_X_DPI) / cpi_));
        int top = static_cast<int>(std::lround(static_cast<double>(margin_lines_ + line_) * y_dpi_ / lpi_));
        int baseline = top + static_cast<int>(std::lround(0.78 * y_dpi_ / lpi_));
        // Spaces only move the column on; nothing is drawn for them.
        if (code != U' ')
            font_.draw(current_, x, baseline, code);
        ++column_;
    }

    // True once the pages take more memory than one document may.
    bool too_long() const
    {
        // Counts only finished pages, at FAX_WIDTH / 8 bytes per row; the page still being filled
        // is not included.
        return pages_.size() * static_cast<std::size_t>(page_height_) * (FAX_WIDTH / 8) > DOCUMENT_MAX_BYTES;
    }

    // A page in progress is added last. Text that drew nothing still gives one blank page.
    std::vector<Bitmap> finish()
    {
        if (has_page_)
            pages_.push_back(std::move(current_));
        if (pages_.empty())
            pages_.push_back(Bitmap::blank(FAX_WIDTH, page_height_, FAX_X_DPI, y_dpi_));
        return std::move(pages_);
    }

private:
    // Pages are made on demand, so text that ends just after a full page or a form feed leaves no
    // empty page at the end.
    void ensure_page()
    {
        if (!has_page_) {
            current_ = Bitmap::blank(FAX_WIDTH, page_height_, FAX_X_DPI, y_dpi_);
            has_page_ = true;
        }
    }

    void new_line()
    {
        // Calling ensure_page here means that a run of empty lines still produces pages.
        ensure_page();
        column_ = 0;
        if (++line_ >= lines_per_page_)
            finish_page();
    }

    // The page in hand goes out (a blank one too, so that two form feeds in
    // a row give a blank page); the next character starts a new page.
    void finish_page()
    {
        ensure_page();
        pages_.push_back(std::move(current_));
        has_page_ = false;
        line_ = 0;
        column_ = 0;
    }

    MonoFont& font_;
    int cpi_ = 10, lpi_ = 6, columns_ = 80, y_dpi_ = 196;
    int page_height_ = 0, margin_lines_ = 3, lines_per_page_ = 60, left_ = 0;
    int line_ = 0, column_ = 0;
    bool has_page_ = false;
    Bitmap current_;
    std::vector<Bitmap> pages_;
};

} // namespace

PageResult<std::vector<Bitmap>> render_text_pages(std::string_view text, const TextLayout& layout)
{
    // A DOS end-of-file mark ends the text.
    if (std::size_t end = text.find('\x1A'); end != std::string_view::npos)
        text = text.substr(0, end);
    MonoFont font;
    if (PageStatus status = font.open(); !status.ok())
        return status;
    TextPager pager(font, layout);
    if (PageStatus status = pager.start(); !status.ok())
        return status;
    std::u32string codes = decode_text(text);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Only the CR of a CR LF pair is skipped; the LF that follows does the line end.
        if (codes[i] == U'\r' && i + 1 < codes.size() && codes[i + 1] == U'\n')
            continue;  // CR LF ends a line like LF
        pager.put(codes[i]);
        // Checked after every character, so an overlong text stops as soon as it passes the limit.
        if (pager.too_long())
            return PageStatus { PAGE_NO_MEMORY, "text document too long" };
    }
    return pager.finish();
}

PageResult<std::vector<Bitmap>> render_text_file(const std::string& path, const TextLayout& layout)
{
    // The file is read in one piece, up to 64 MiB (64 << 20 bytes).
    auto bytes = read_whole_file(path, 64u << 20);
    if (!bytes.ok())
        return bytes.error();
    const auto& data = bytes.value();
    return render_text_pages(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), layout);
}

// Clears a band one eighth of an inch tall at the top of the page and writes the text into it at
// 16 characters per inch. A dpi outside 50..1200 is replaced by 196 vertically and by FAX_X_DPI
// horizontally.
PageStatus stamp_page_header(Bitmap& page, std::string_view text)
{
    MonoFont font;
    if (PageStatus status = font.open(); !status.ok())
        return status;
    int y_dpi = page.y_dpi >= 50 && page.y_dpi <= 1200 ? page.y_dpi : 196;
    int x_dpi = page.x_dpi >= 50 && page.x_dpi <= 1200 ? page.x_dpi : FAX_X_DPI;
    if (PageStatus status = font.set_pitch(1.0 / 16, x_dpi, y_dpi); !status.ok())
        return status;
    // The band is never taller than the page itself.
    int band = std::min(page.height, static_cast<int>(std::lround(y_dpi / 8.0)));
    // Zero bytes are white here: bits set by set_black mark black, and the PNG writer inverts them
    // for its 0-is-black greyscale.
    std::fill_n(page.bits.begin(), static_cast<std::size_t>(band) * page.bytes_per_row, 0);
    Bitmap header = Bitmap::blank(page.width, band, x_dpi, y_dpi);
    // The text starts one eighth of an inch from the left edge, with its baseline at 80% of the
    // band's height.
    font.draw_string(header, x_dpi / 8, static_cast<int>(std::lround(band * 0.8)), expand_tabs(decode_text(text)));
    page.draw(header, 0, 0);
    return PageStatus::success();
}

// Formats the time in the local zone as day, abbreviated month name, four-digit year and 24-hour
// time.
std::string cover_date_text(std::time_t when)
{
    std::tm local {};
    localtime_r(&when, &local);
    char text[64];
    std::strftime(text, sizeof text, "%d %b %Y %H:%M", &local);
    return text;
}

// Draws from the top down, with y advancing as it goes: an optional logo, the title, the
// To/From/Date fields, a rule, and then the free lines until the bottom margin. Any failure to
// read the logo or open the font ends the whole page with an error.
PageResult<Bitmap> render_cover_page(const CoverSheet& cover, FaxResolution resolution, PaperSize paper)
{
    const int y_dpi = fax_y_dpi(resolution);
    Bitmap page = Bitmap::blank(FAX_WIDTH, paper_lines(paper, resolution), FAX_X_DPI, y_dpi);
    auto rows = [&](double inches) { return static_cast<int>(std::lround(inches * y_dpi)); };
    const int margin = FAX_X_DPI / 2;
    int y = rows(0.5);

    if (!cover.logo_path.empty()) {
        auto logo = read_fax_file(cover.logo_path);
        if (!logo.ok()) {
            std::uint16_t code = logo.error().code;
            // A missing, forbidden or out-of-memory logo read counts as unreadable. Every other
            // error marks the logo file as bad.
            bool unreadable = code == PAGE_FILE_NOT_FOUND || code == PAGE_ACCESS_DENIED || code == PAGE_NO_MEMORY;
            return PageStatus { unreadable ? PAGE_LOGO_UNREADABLE : PAGE_LOGO_BAD,
                                cover.logo_path + ": " + logo.error().detail };
        }
        if (logo.value().empty())
            return PageStatus { PAGE_LOGO_BAD, cover.logo_path + ": no page in the logo file" };
        const Bitmap& image = logo.value().front();
        // Keep the logo's printed size, within the margins and 2.5 inches.
        double width = static_cast<double>(image.width) * FAX_X_DPI / image.x_dpi;
        double height = static_cast<double>(image.height) * y_dpi / image.y_dpi;
        // The scale never exceeds 1, so a logo is only ever shrunk. For example, a 5-inch-tall
        // logo is scaled by 0.5 to fit 2.5 inches.
        double scale = std::min({ 1.0, (FAX_WIDTH - 2.0 * margin) / width, rows(2.5) / height });
        int logo_width = std::max(1, static_cast<int>(std::lround(width * scale)));
        int logo_height = std::max(1, static_cast<int>(std::lround(height * scale)));
        page.draw(scale_bitmap(image, logo_width, logo_height), (FAX_WIDTH - logo_width) / 2, y);
        y += logo_height + rows(0.25);
    }

    MonoFont font;
    if (PageStatus status = font.open(); !status.ok())
        return status;
    // A 0.25-inch pitch gives the title four characters per inch.
    if (PageStatus status = font.set_pitch(0.25, FAX_X_DPI, y_dpi); !status.ok())
        return status;
    const std::u32string title = U"FACSIMILE";
    int title_width = static_cast<int>(title.size()) * font.advance();
    // y is a baseline here, so the move down makes room for the title's height.
    y += rows(0.45);
    font.draw_string(page, (FAX_WIDTH - title_width) / 2, y, title);
    y += rows(0.4);

    // A pitch of 0.1 inch gives ten characters per inch for the fields and the free lines.
    if (PageStatus status = font.set_pitch(0.1, FAX_X_DPI, y_dpi); !status.ok())
        return status;
    const std::pair<const char*, const std::string*> fields[] = {
        { "To:    ", &cover.to }, { "From:  ", &cover.from }, { "Date:  ", &cover.date_time }
    };
    for (const auto& [label, value] : fields) {
        y += rows(0.3);
        font.draw_string(page, margin, y, expand_tabs(decode_text(std::string(label) + *value)));
    }
    y += rows(0.2);
    // The rule is at least 2 rows thick at any resolution.
    page.fill_rect(margin, y, FAX_WIDTH - 2 * margin, std::max(2, rows(0.02)));
    y += rows(0.2);

    // Free lines are set 1/6 inch apart. Any that would fall within the last half inch are dropped
    // without error.
    const int bottom = page.height - rows(0.5);
    for (const std::string& line : cover.lines) {
        y += rows(1.0 / 6);
        if (y > bottom)
            break;
        font.draw_string(page, margin, y, expand_tabs(decode_text(trim_line_end(line))));
    }
    return page;
}
