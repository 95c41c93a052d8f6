// KSPRINT's own fax image reader, fed a PCX or DCX file as the printer path
// reads it (from a descriptor, page table, page header, run-length data):
// page table entries stay within the table, every scan line is whole and the
// bytes past the page's line width stay white.
#include "fax_image.h"
#include "fuzz_check.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace {

class CheckingSink : public ScanLineSink {
public:
    explicit CheckingSink(int bytes_per_line) : m_width(std::clamp(bytes_per_line, 0, SCAN_LINE_BYTES)) {}

    void write_scan_line(const ScanLine& line) override
    {
        for (int i = m_width; i < SCAN_LINE_BYTES; ++i)
            FUZZ_CHECK(line[static_cast<std::size_t>(i)] == 0);
        ++lines;
    }

    long lines = 0;

private:
    int m_width;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 200000)
        return 0;
    // The first byte picks how the file is named: .PCX (one page) or .DCX.
    std::string path = (data[0] & 1) ? "/fuzz/PAGE.PCX" : "/fuzz/FAX.DCX";
    int fd = ::memfd_create("print-reader-fuzz", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, data + 1, size - 1) == static_cast<ssize_t>(size - 1));
    ::lseek(fd, 0, SEEK_SET);

    FaxImage image;
    image.input = fd;
    if (fax_image_kind(image, path) == 0) {
        FUZZ_CHECK(image.pages_in_file >= 0 && image.pages_in_file <= MAX_DCX_PAGES);
        for (int page = 0; page < std::min<int>(image.pages_in_file, 20); ++page) {
            if (!seek_to_page(image, page) || !read_page_header(image))
                continue;
            page_summary(image, page);
            std::int32_t length = page_data_length(image, page);
            CheckingSink sink(image.bytes_per_line);
            decode_page(image, length, sink);
        }
    }
    // The run-length decoder alone, on the same bytes at a width from the input.
    int width = size > 2 ? data[1] | (data[2] & 1) << 8 : 0;
    CheckingSink sink(width);
    RunLengthDecoder decoder(width, sink);
    decoder.feed(data, size);
    ::close(fd);
    return 0;
}
