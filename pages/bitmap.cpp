// The page image, fax geometry, scaling and dithering.
#include "page_tools.h"

#include <algorithm>
#include <cmath>

// Negative sizes become 0. Rows are padded to whole bytes, so a width of 10 takes 2 bytes per row;
// every bit starts at 0, which is white.
Bitmap Bitmap::blank(int width, int height, int x_dpi, int y_dpi)
{
    Bitmap page;
    page.width = std::max(width, 0);
    page.height = std::max(height, 0);
    page.bytes_per_row = (page.width + 7) / 8;
    page.x_dpi = x_dpi;
    page.y_dpi = y_dpi;
    page.bits.assign(static_cast<std::size_t>(page.bytes_per_row) * page.height, 0);
    return page;
}

bool Bitmap::black(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    // Bits are most significant first: x = 10 reads byte 1 with mask 0x80 >> 2 = 0x20. Positions
    // outside the page read as white.
    return (row(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

void Bitmap::set_black(int x, int y)
{
    // Writes outside the page are dropped, which is what lets draw clip.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
}

void Bitmap::fill_rect(int x, int y, int w, int h)
{
    // The rectangle is clipped to the page; a zero or negative w or h gives an empty range and
    // draws nothing.
    int x0 = std::max(x, 0), x1 = std::min(x + w, width);
    int y0 = std::max(y, 0), y1 = std::min(y + h, height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx)
            row(yy)[xx >> 3] |= static_cast<std::uint8_t>(0x80 >> (xx & 7));
}

// Black pixels are ORed onto this page, so black already present stays black; white pixels of
// image change nothing.
void Bitmap::draw(const Bitmap& image, int x, int y)
{
    for (int sy = 0; sy < image.height; ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= height)
            continue;
        for (int sx = 0; sx < image.width; ++sx)
            if (image.black(sx, sy))
                set_black(x + sx, ty);
    }
}

int fax_y_dpi(FaxResolution resolution)
{
    return resolution == FaxResolution::fine ? 196 : 98;
}

// Lengths are 11 inches for letter, 14 for legal and 297 mm for A4. For example, letter at fine is
// 11 × 196 = 2156 lines, and A4 at standard is 11.69 × 98, which rounds to 1146.
int paper_lines(PaperSize paper, FaxResolution resolution)
{
    double inches = 11.0;
    if (paper == PaperSize::legal)
        inches = 14.0;
    else if (paper == PaperSize::a4)
        inches = 297.0 / 25.4;
    return static_cast<int>(std::lround(inches * fax_y_dpi(resolution)));
}

namespace {

bool plausible_dpi(int dpi)
{
    return dpi >= 20 && dpi <= 4800;
}

// Source rows or columns [first, last) under each of `count` target ones.
struct SourceSpan {
    int first;
    int last;
};

// Every target position gets at least one source position. For source 5 and target 2 the spans are
// [0,2) and [2,5). For source 2 and target 5 they are [0,1) three times, then [1,2) twice. The
// products use long long so large sides cannot overflow int.
std::vector<SourceSpan> source_spans(int source, int target)
{
    std::vector<SourceSpan> spans(static_cast<std::size_t>(std::max(target, 0)));
    for (int i = 0; i < target; ++i) {
        int first = static_cast<int>(static_cast<long long>(i) * source / target);
        int last = static_cast<int>(static_cast<long long>(i + 1) * source / target);
        first = std::min(first, source - 1);
        spans[static_cast<std::size_t>(i)] = { first, std::max(last, first + 1) };
    }
    return spans;
}

} // namespace

PageFit fit_to_page(int width, int height, int x_dpi, int y_dpi, FaxResolution resolution, PaperSize paper)
{
    // If either dpi is implausible, both are replaced by 200 so the page keeps square pixels.
    if (!plausible_dpi(x_dpi) || !plausible_dpi(y_dpi))
        x_dpi = y_dpi = 200;
    PageFit fit;
    fit.page_height = paper_lines(paper, resolution);
    // With an empty image only page_height is set; the width of 0 tells callers to draw nothing.
    if (width <= 0 || height <= 0)
        return fit;
    double target_dpi = fax_y_dpi(resolution);
    double width_inches = static_cast<double>(width) / x_dpi;
    double height_inches = static_cast<double>(height) / y_dpi;
    // The smaller of the width ratio and the height ratio is taken, so the image keeps its shape
    // and fits both the fax width and the paper length.
    double scale = std::min((static_cast<double>(FAX_WIDTH) / FAX_X_DPI) / width_inches,
                            (fit.page_height / target_dpi) / height_inches);
    fit.width = std::clamp(static_cast<int>(std::lround(width_inches * scale * FAX_X_DPI)), 1, FAX_WIDTH);
    fit.height = std::clamp(static_cast<int>(std::lround(height_inches * scale * target_dpi)), 1, fit.page_height);
    // The image is centred; an odd leftover column goes to the right margin.
    fit.left = (FAX_WIDTH - fit.width) / 2;
    return fit;
}

Bitmap scale_bitmap(const Bitmap& page, int width, int height)
{
    // A copy of the page is returned as it is, dpi included.
    if (width == page.width && height == page.height)
        return page;
    Bitmap scaled = Bitmap::blank(width, height, page.x_dpi, page.y_dpi);
    if (page.width <= 0 || page.height <= 0)
        return scaled;
    std::vector<SourceSpan> columns = source_spans(page.width, width);
    std::vector<SourceSpan> rows = source_spans(page.height, height);
    for (int y = 0; y < height; ++y) {
        const SourceSpan& rs = rows[static_cast<std::size_t>(y)];
        std::uint8_t* out = scaled.row(y);
        for (int x = 0; x < width; ++x) {
            const SourceSpan& cs = columns[static_cast<std::size_t>(x)];
            int area = (rs.last - rs.first) * (cs.last - cs.first);
            int black = 0;
            for (int sy = rs.first; sy < rs.last; ++sy) {
                const std::uint8_t* in = page.row(sy);
                for (int sx = cs.first; sx < cs.last; ++sx)
                    black += (in[sx >> 3] >> (7 - (sx & 7))) & 1;
            }
            // For example, reducing 3×3 source pixels to one target pixel needs 3 of the 9 to be
            // black.
            if (black * 3 >= area && black > 0)
                out[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
    }
    return scaled;
}

namespace {

// The rows of a page that is FAX_WIDTH wide once its rows are rescaled.
// Fax boards label the fax line 200 or 204 dpi: their rows scale by dpi
// alone. Other resolutions keep the page's shape.
long long fax_page_rows(const Bitmap& page, int target_y_dpi)
{
    double rows_factor = 1.0;
    // A page 195–210 dpi wide is taken as a fax line, so its rows scale by dpi alone: 98 to 196
    // doubles them. Other pages use (target/FAX_X_DPI) / (y_dpi/x_dpi) so their shape is kept.
    if (page.x_dpi >= 195 && page.x_dpi <= 210 && plausible_dpi(page.y_dpi))
        rows_factor = static_cast<double>(target_y_dpi) / page.y_dpi;
    else if (plausible_dpi(page.x_dpi) && plausible_dpi(page.y_dpi))
        rows_factor = (static_cast<double>(target_y_dpi) / FAX_X_DPI) / (static_cast<double>(page.y_dpi) / page.x_dpi);
    // A factor within 3% of 1, such as 196/200 = 0.98, leaves the rows alone rather than
    // resampling them.
    if (std::fabs(rows_factor - 1.0) < 0.03)
        return page.height;
    return std::max(1LL, std::llround(page.height * rows_factor));
}

} // namespace

// Gives the row count normalise_page would produce without building the page: the rescaled rows
// for a fax-width page, otherwise the full paper length.
long long normalised_rows(const Bitmap& page, FaxResolution resolution, PaperSize paper)
{
    if (page.width == FAX_WIDTH)
        return fax_page_rows(page, fax_y_dpi(resolution));
    return fit_to_page(page.width, page.height, page.x_dpi, page.y_dpi, resolution, paper).page_height;
}

Bitmap normalise_page(const Bitmap& page, FaxResolution resolution, PaperSize paper)
{
    int target_y_dpi = fax_y_dpi(resolution);
    if (page.width == FAX_WIDTH) {
        // A fax page already: only the vertical resolution may change.
        int rows = static_cast<int>(fax_page_rows(page, target_y_dpi));
        Bitmap result = scale_bitmap(page, FAX_WIDTH, rows);
        result.x_dpi = FAX_X_DPI;
        result.y_dpi = target_y_dpi;
        return result;
    }
    PageFit fit = fit_to_page(page.width, page.height, page.x_dpi, page.y_dpi, resolution, paper);
    // The result is always the full paper length; the scaled image is drawn at the top and centred
    // across the page.
    Bitmap result = Bitmap::blank(FAX_WIDTH, fit.page_height, FAX_X_DPI, target_y_dpi);
    if (fit.width > 0)
        result.draw(scale_bitmap(page, fit.width, fit.height), fit.left, 0);
    return result;
}

Bitmap threshold_grey(const GreyImage& image)
{
    // A dpi of 0 or less falls back to 200.
    Bitmap page = Bitmap::blank(image.width, image.height,
                                image.x_dpi > 0 ? image.x_dpi : 200, image.y_dpi > 0 ? image.y_dpi : 200);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[static_cast<std::size_t>(y) * image.width + x] < 128)
                page.set_black(x, y);
    return page;
}

Bitmap dither_to_fax(const GreyImage& image, FaxResolution resolution, PaperSize paper)
{
    int target_y_dpi = fax_y_dpi(resolution);
    PageFit fit = fit_to_page(image.width, image.height, image.x_dpi, image.y_dpi, resolution, paper);
    Bitmap page = Bitmap::blank(FAX_WIDTH, fit.page_height, FAX_X_DPI, target_y_dpi);
    if (fit.width <= 0)
        return page;

    // Area-average the grey levels onto the target grid.
    std::vector<SourceSpan> columns = source_spans(image.width, fit.width);
    std::vector<SourceSpan> rows = source_spans(image.height, fit.height);
    // Each level is the average grey under a target pixel; for example, a 2×2 span of 0, 0, 255
    // and 255 averages 127.5.
    std::vector<float> levels(static_cast<std::size_t>(fit.width) * fit.height);
    for (int y = 0; y < fit.height; ++y) {
        const SourceSpan& rs = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < fit.width; ++x) {
            const SourceSpan& cs = columns[static_cast<std::size_t>(x)];
            long sum = 0;
            for (int sy = rs.first; sy < rs.last; ++sy)
                for (int sx = cs.first; sx < cs.last; ++sx)
                    sum += image.pixels[static_cast<std::size_t>(sy) * image.width + sx];
            levels[static_cast<std::size_t>(y) * fit.width + x] =
                static_cast<float>(sum) / static_cast<float>((rs.last - rs.first) * (cs.last - cs.first));
        }
    }

    // Floyd-Steinberg, serpentine, error carried within the fitted area.
    for (int y = 0; y < fit.height; ++y) {
        // Even rows go left to right and odd rows right to left; step mirrors the kernel so error
        // always moves ahead of the scan.
        bool left_to_right = (y % 2) == 0;
        for (int i = 0; i < fit.width; ++i) {
            int x = left_to_right ? i : fit.width - 1 - i;
            int step = left_to_right ? 1 : -1;
            float& level = levels[static_cast<std::size_t>(y) * fit.width + x];
            float chosen = level < 128.0f ? 0.0f : 255.0f;
            // For example, a level of 200 becomes white with an error of −55, so the next pixel is
            // darkened by about 24.
            float error = level - chosen;
            if (chosen == 0.0f)
                page.set_black(fit.left + x, y);
            auto spread = [&](int dx, int dy, float share) {
                int nx = x + dx, ny = y + dy;
                // Error that would reach past the fitted area is dropped, so the margins stay
                // white; dy is never negative, so no row above is touched.
                if (nx >= 0 && nx < fit.width && ny < fit.height)
                    levels[static_cast<std::size_t>(ny) * fit.width + nx] += error * share;
            };
            // The weights 7, 3, 5 and 1 sixteenths add up to 1, so all of the error is passed on
            // wherever the neighbours exist.
            spread(step, 0, 7.0f / 16);
            spread(-step, 1, 3.0f / 16);
            spread(0, 1, 5.0f / 16);
            spread(step, 1, 1.0f / 16);
        }
    }
    return page;
}
