// Fax pages as people read them: PDF documents whose pages keep the fax's
// physical size and carry each image Group 4 compressed, and PNG pages.
// (The multi-page Group 4 TIFF that fax archives keep is write_fax_tiff.)
#pragma once

#include "pages.h"

#include <cstdint>
#include <string>
#include <vector>

// One page as the data of a single CCITT Group 4 strip (libtiff's encoder,
// black runs as fax black, ending with EOFB), as a PDF CCITTFaxDecode
// filter with K -1 reads it.
PageResult<std::vector<std::uint8_t>> encode_g4_page(const Bitmap& page);

// A PDF document with one page per bitmap. Each page is as large as the
// image at its own dpi (1728 dots at 204 dpi are 8.47 inches) and holds the
// image as one Group 4 compressed image.
PageResult<std::vector<std::uint8_t>> encode_pdf(const std::vector<Bitmap>& pages);

// One page as a 1-bit greyscale PNG with its dpi in the pHYs chunk.
PageResult<std::vector<std::uint8_t>> encode_png(const Bitmap& page);

// Writes bytes atomically: a temporary file beside path, fsync, rename over
// path, fsync of the directory. No partial file is ever left at path.
PageStatus write_file_atomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
