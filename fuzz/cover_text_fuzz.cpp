// Cover text and plain text documents as the page library renders them:
// any bytes (broken UTF-8, control characters, form feeds, long lines) give
// whole pages of the layout's geometry.
#include "fuzz_check.h"
#include "pages.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    // The first byte picks the layout, the rest is the text.
    TextLayout layout;
    layout.wide = data[0] & 1;
    layout.resolution = (data[0] & 2) ? FaxResolution::standard : FaxResolution::fine;
    layout.page_inches = (data[0] >> 2) & 0x0F;
    layout.page_eighths = data[0] >> 6;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto pages = render_text_pages(text, layout);
    if (!pages) {
        FUZZ_CHECK(pages.error().code != 0);
        return 0;
    }
    FUZZ_CHECK(!pages.value().empty());
    for (const Bitmap& page : pages.value()) {
        FUZZ_CHECK(page.width == FAX_WIDTH);
        FUZZ_CHECK(page.bits.size() == static_cast<std::size_t>(page.height) * static_cast<std::size_t>(page.bytes_per_row));
    }
    return 0;
}
