// PNG pages through libpng: 1-bit greyscale (0 black, as PNG has it), the
// page's dpi in the pHYs chunk so that viewers show the fax at its size.
#include "page_export.h"

#include <png.h>

#include <cmath>
#include <cstdio>

namespace {

struct PngOutput {
    std::vector<std::uint8_t>* bytes = nullptr;
    char error[128] = "";
};

void append_bytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    output->bytes->insert(output->bytes->end(), data, data + length);
}

void flush_nothing(png_structp) {}

// libpng reports errors by a long jump back here; this frame and the
// callbacks hold nothing with a destructor, the rows live with the caller.
bool write_png(png_structp png, png_infop info, const Bitmap& page, std::vector<std::uint8_t>& inverted_row,
               PngOutput& output)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &output, append_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    auto per_metre = [](int dpi) { return static_cast<png_uint_32>(std::lround(dpi / 0.0254)); };
    png_set_pHYs(png, info, per_metre(page.x_dpi), per_metre(page.y_dpi), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* row = page.row(y);
        for (int i = 0; i < page.bytes_per_row; ++i)
            inverted_row[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(~row[i]);
        png_write_row(png, inverted_row.data());
    }
    png_write_end(png, info);
    return true;
}

void keep_png_error(png_structp png, png_const_charp message)
{
    auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
    std::snprintf(output->error, sizeof output->error, "PNG not written: %s", message);
    png_longjmp(png, 1);
}

void ignore_png_warning(png_structp, png_const_charp) {}

} // namespace

PageResult<std::vector<std::uint8_t>> encode_png(const Bitmap& page)
{
    if (page.width <= 0 || page.height <= 0)
        return PageStatus { PAGE_BAD_HEADER, "empty page" };
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> inverted_row(static_cast<std::size_t>(page.bytes_per_row));
    PngOutput output;
    output.bytes = &bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, keep_png_error, ignore_png_warning);
    if (png == nullptr)
        return PageStatus { PAGE_NO_MEMORY, "PNG writer not available" };
    png_infop info = png_create_info_struct(png);
    bool written = info != nullptr && write_png(png, info, page, inverted_row, output);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!written)
        return PageStatus { PAGE_NO_MEMORY, output.error[0] ? output.error : "PNG not written" };
    return bytes;
}
