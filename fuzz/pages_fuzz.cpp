// PCX and DCX files as the manager's page library reads them (documents to
// send, logos, received faxes): every page it returns is whole and inside
// its own buffer, and a page written back reads back the same.
#include "fuzz_check.h"
#include "pages.h"

#include <span>

namespace {

void check_page(const Bitmap& page)
{
    FUZZ_CHECK(page.width > 0 && page.height > 0);
    FUZZ_CHECK(page.bytes_per_row == (page.width + 7) / 8);
    FUZZ_CHECK(page.bits.size() == static_cast<std::size_t>(page.height) * static_cast<std::size_t>(page.bytes_per_row));
    // Bits past the width in the last byte of a row stay white.
    int spare = page.bytes_per_row * 8 - page.width;
    if (spare > 0)
        for (int y = 0; y < page.height; ++y)
            FUZZ_CHECK((page.row(y)[page.bytes_per_row - 1] & ((1u << spare) - 1)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    auto decoded = decode_fax_image(bytes);
    if (!decoded) {
        std::uint16_t code = decoded.error().code;
        FUZZ_CHECK(code == PAGE_BAD_HEADER || code == PAGE_END_OF_FILE || code == PAGE_NO_MEMORY);
        return 0;
    }
    const auto& pages = decoded.value();
    // A DCX whose page table ends at once is a document of no pages; a PCX
    // file is always one page.
    FUZZ_CHECK(!pages.empty() || is_dcx(bytes));
    std::size_t pixels = 0;
    for (const Bitmap& page : pages) {
        check_page(page);
        pixels += page.bits.size();
    }
    // Our own writer's output of small results must read back pixel for pixel.
    if (pixels <= (1u << 20)) {
        auto again = decode_fax_image(encode_dcx(pages));
        FUZZ_CHECK(again.ok() && again.value().size() == pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            FUZZ_CHECK(again.value()[i].width == pages[i].width && again.value()[i].height == pages[i].height);
            FUZZ_CHECK(again.value()[i].bits == pages[i].bits);
        }
    }
    return 0;
}
