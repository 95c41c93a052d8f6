// Binary PBM and PGM, as Ghostscript and ImageMagick write them.
#include "page_tools.h"

#include <algorithm>
#include <cctype>

namespace {

// Reads the header fields after the magic: width, height and (for PGM)
// the largest value, skipping blanks and comments. Returns false when the
// header is cut short or not a number.
class PnmHeaderReader {
public:
    // The offset is where reading starts, just past the two-byte magic; the reader moves its own
    // cursor through the span and never reads past its end.
    PnmHeaderReader(std::span<const std::uint8_t> bytes, std::size_t offset) : bytes_(bytes), at_(offset) {}

    // Skips blanks and '#' comments, then reads a run of decimal digits. A sign, a letter or the
    // end of the bytes gives false. For example, "  # note\n1728" yields 1728.
    bool number(long& value)
    {
        skip_blanks_and_comments();
        if (at_ >= bytes_.size() || !std::isdigit(bytes_[at_]))
            return false;
        value = 0;
        while (at_ < bytes_.size() && std::isdigit(bytes_[at_])) {
            value = value * 10 + (bytes_[at_++] - '0');
            // Checked after each digit, so a digit run such as 99999999999 stops at its seventh
            // digit long before the long could overflow.
            if (value > 1000000)
                return false;
        }
        return true;
    }

    // Exactly one blank separates the header from the data.
    bool end_of_header()
    {
        // Only one byte is consumed here, so a first data byte that happens to look like a blank
        // is not eaten as part of the header.
        if (at_ >= bytes_.size() || !std::isspace(bytes_[at_]))
            return false;
        ++at_;
        return true;
    }

    std::size_t offset() const { return at_; }

private:
    void skip_blanks_and_comments()
    {
        while (at_ < bytes_.size()) {
            if (std::isspace(bytes_[at_])) {
                ++at_;
            } else if (bytes_[at_] == '#') {
                // A comment runs to the newline; the newline itself is then skipped as a blank on
                // the next turn of the outer loop.
                while (at_ < bytes_.size() && bytes_[at_] != '\n')
                    ++at_;
            } else {
                break;
            }
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_;
};

bool size_in_range(long width, long height)
{
    return width > 0 && height > 0 && width <= PAGE_MAX_SIDE && height <= PAGE_MAX_SIDE;
}

} // namespace

PageResult<std::vector<Bitmap>> decode_pbm_pages(std::span<const std::uint8_t> bytes)
{
    std::vector<Bitmap> pages;
    std::size_t at = 0;
    // Several P4 images may follow one another in one stream; each becomes one page, and any bytes
    // that are not a P4 magic fail the whole decode.
    while (at < bytes.size()) {
        if (at + 2 > bytes.size() || bytes[at] != 'P' || bytes[at + 1] != '4')
            return PageStatus { PAGE_BAD_HEADER, "not a binary PBM image" };
        PnmHeaderReader header(bytes, at + 2);
        long width = 0, height = 0;
        if (!header.number(width) || !header.number(height) || !header.end_of_header())
            return PageStatus { PAGE_END_OF_FILE, "PBM header cut short" };
        // Rows are rounded up to whole bytes: a width of 1728 gives 216 bytes per row, and that
        // size times the height is checked before any allocation.
        if (!size_in_range(width, height)
            || static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height) > PAGE_MAX_BYTES)
            return PageStatus { PAGE_BAD_HEADER, "PBM image size out of range" };
        Bitmap page = Bitmap::blank(static_cast<int>(width), static_cast<int>(height));
        std::size_t size = page.bits.size();
        // The page's bit buffer size is taken as the count of data bytes this image must supply.
        if (header.offset() + size > bytes.size())
            return PageStatus { PAGE_END_OF_FILE, "PBM data cut short" };
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(header.offset()), size, page.bits.begin());
        // PBM pads each row to a whole byte; the padding bits are cleared. A width of 1725 needs
        // 216 bytes, leaving 3 spare bits, so the mask is 0xF8.
        if (int spare = page.bytes_per_row * 8 - page.width; spare > 0)
            for (int y = 0; y < page.height; ++y)
                page.row(y)[page.bytes_per_row - 1] &= static_cast<std::uint8_t>(0xFF << spare);
        at = header.offset() + size;
        pages.push_back(std::move(page));
        // Blanks between images are skipped, and trailing blanks after the last image simply end
        // the loop.
        while (at < bytes.size() && std::isspace(bytes[at]))
            ++at;
    }
    return pages;
}

PageResult<GreyImage> decode_pgm(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '5')
        return PageStatus { PAGE_BAD_HEADER, "not a binary PGM image" };
    PnmHeaderReader header(bytes, 2);
    long width = 0, height = 0, maximum = 0;
    if (!header.number(width) || !header.number(height) || !header.number(maximum) || !header.end_of_header())
        return PageStatus { PAGE_END_OF_FILE, "PGM header cut short" };
    if (!size_in_range(width, height) || maximum < 1 || maximum > 65535)
        return PageStatus { PAGE_BAD_HEADER, "PGM header out of range" };
    std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The limit on the sample count is twice PAGE_MAX_BYTES.
    if (count > PAGE_MAX_BYTES * 2)
        return PageStatus { PAGE_BAD_HEADER, "PGM image too large" };
    // A maximum above 255 means two bytes per sample, read big-endian on the line below.
    std::size_t sample = maximum > 255 ? 2 : 1;
    if (header.offset() + count * sample > bytes.size())
        return PageStatus { PAGE_END_OF_FILE, "PGM data cut short" };
    GreyImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(count);
    const std::uint8_t* data = bytes.data() + header.offset();
    for (std::size_t i = 0; i < count; ++i) {
        long value = sample == 2 ? (data[2 * i] << 8 | data[2 * i + 1]) : data[i];
        // Scales each sample to 0..255. With a maximum of 15, a value of 15 gives 255 and a value
        // of 7 gives 119.
        image.pixels[i] = static_cast<std::uint8_t>(value * 255 / maximum);
    }
    return image;
}
