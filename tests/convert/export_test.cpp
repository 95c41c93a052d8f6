// dcxexport end to end: DCX faxes made by netpbm in, PDF, TIFF and PNG out,
// read back by poppler's pdftoppm, libtiff's tools and netpbm.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <regex>

namespace fs = std::filesystem;

namespace {

// A DCX file of the given PCX files.
std::string dcx_of(const std::vector<std::string>& pcx_pages)
{
    std::string bytes;
    auto put32 = [&bytes](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * i)));
    };
    put32(DCX_MAGIC);
    std::uint32_t offset = 4 + 4 * static_cast<std::uint32_t>(pcx_pages.size() + 1);
    for (const std::string& page : pcx_pages) {
        put32(offset);
        offset += static_cast<std::uint32_t>(page.size());
    }
    put32(0);
    for (const std::string& page : pcx_pages)
        bytes += page;
    return bytes;
}

struct Fax {
    fs::path dcx;
    std::vector<Bitmap> pages;  // as netpbm drew them
};

class Export : public ::testing::Test {
protected:
    TempDir dir;

    // Two pages of a fax drawn by netpbm: a line of text, and a black box.
    // ppmtopcx leaves the resolution out (a 1728-dot page reads as fine,
    // 204 x 196 dpi); a standard fax carries 204 x 98 in its PCX headers.
    Fax make_fax(const std::string& name, int rows, int y_dpi)
    {
        std::vector<std::string> commands {
            "pbmtext -builtin fixed 'Invoice 4711: 3 pallets' | pnmpad -white -width 1728 -height "
                + std::to_string(rows) + " -left 150 -top 120",
            "pbmmake -black 300 200 | pnmpad -white -width 1728 -height " + std::to_string(rows)
                + " -left 500 -top " + std::to_string(rows / 2),
        };
        Fax fax;
        std::vector<std::string> pcx_pages;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            fs::path pbm = dir / (name + std::to_string(i) + ".pbm");
            fs::path pcx = dir / (name + std::to_string(i) + ".pcx");
            shell(commands[i] + " > " + pbm.string() + " && ppmtopcx " + pbm.string() + " > " + pcx.string()
                  + " 2>/dev/null");
            std::string bytes = read_file(pcx);
            if (y_dpi != 196) {
                bytes[12] = static_cast<char>(204), bytes[13] = 0;
                bytes[14] = static_cast<char>(y_dpi), bytes[15] = 0;
            }
            pcx_pages.push_back(bytes);
            fax.pages.push_back(pbm_file_pages(pbm).at(0));
        }
        fax.dcx = dir / (name + ".dcx");
        write_file(fax.dcx, dcx_of(pcx_pages));
        return fax;
    }

    RunResult export_fax(const fs::path& input, const fs::path& output, std::vector<std::string> options = {})
    {
        std::vector<std::string> args { input.string(), output.string() };
        args.insert(args.end(), options.begin(), options.end());
        return run("dcxexport", args);
    }

    // pdftoppm at the fax's own resolution, thresholded: one bitmap a page.
    std::vector<Bitmap> render_pdf(const fs::path& pdf, int y_dpi)
    {
        fs::path prefix = dir / "rendered";
        shell("pdftoppm -mono -rx 204 -ry " + std::to_string(y_dpi) + " " + pdf.string() + " " + prefix.string());
        std::vector<Bitmap> pages;
        for (int n = 1; fs::exists(prefix.string() + "-" + std::to_string(n) + ".pbm"); ++n)
            pages.push_back(pbm_file_pages(prefix.string() + "-" + std::to_string(n) + ".pbm").at(0));
        return pages;
    }

    // Every page of a TIFF as tiffcp (decompressed) and netpbm's tifftopnm read it.
    std::vector<Bitmap> tiff_pages(const fs::path& tiff)
    {
        fs::path plain = dir / "plain.tif", pbm = dir / "tiff.pbm";
        shell("tiffcp -c none " + tiff.string() + " " + plain.string() + " && tifftopnm -quiet " + plain.string()
              + " > " + pbm.string());
        return pbm_file_pages(pbm);
    }
};

// "Page    1 size: 609.882 x 808.163 pts" from pdfinfo, for every page.
std::vector<std::string> pdf_page_sizes(const fs::path& pdf)
{
    std::string info = shell("pdfinfo -f 1 -l 99 " + pdf.string());
    std::vector<std::string> sizes;
    std::regex size_line(R"(Page +\d+ size: +([0-9.]+ x [0-9.]+) pts)");
    for (auto it = std::sregex_iterator(info.begin(), info.end(), size_line); it != std::sregex_iterator(); ++it)
        sizes.push_back((*it)[1]);
    return sizes;
}

void expect_same_pages(const std::vector<Bitmap>& got, const std::vector<Bitmap>& expected, const char* what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(same_pixels(got[i], expected[i])) << what << " page " << i + 1;
}

} // namespace

// A page keeps its physical size: 1728 dots at 204 dpi are 8.47 inches
// (609.882 points), 2200 rows at 196 lines per inch and 1100 rows at 98 are
// both 11.22 inches (808.163 points).
TEST_F(Export, PdfPagesHaveTheFaxPixelsAndSize)
{
    struct Case {
        const char* name;
        int rows;
        int y_dpi;
    };
    for (const Case& c : { Case { "fine", 2200, 196 }, Case { "standard", 1100, 98 } }) {
        SCOPED_TRACE(c.name);
        Fax fax = make_fax(c.name, c.rows, c.y_dpi);
        fs::path pdf = dir / (std::string(c.name) + ".pdf");
        RunResult result = export_fax(fax.dcx, pdf);
        ASSERT_EQ(result.code, 0) << result.out << result.err;
        EXPECT_EQ(pdf_page_sizes(pdf), (std::vector<std::string> { "609.882 x 808.163", "609.882 x 808.163" }));
        expect_same_pages(render_pdf(pdf, c.y_dpi), fax.pages, "pdftoppm");
        // Group 4 keeps a page of text to a few kilobytes.
        EXPECT_LT(fs::file_size(pdf), 8000u);
        EXPECT_NE(read_file(pdf).find("/CCITTFaxDecode"), std::string::npos);
    }
}

TEST_F(Export, TiffIsGroup4WithTheFaxResolution)
{
    for (int y_dpi : { 196, 98 }) {
        SCOPED_TRACE(y_dpi);
        Fax fax = make_fax("fax" + std::to_string(y_dpi), y_dpi == 196 ? 2200 : 1100, y_dpi);
        fs::path tiff = dir / "fax.tiff";
        RunResult result = export_fax(fax.dcx, tiff);
        ASSERT_EQ(result.code, 0) << result.out << result.err;
        std::string info = shell("tiffinfo " + tiff.string());
        std::regex directory("TIFF Directory at offset");
        EXPECT_EQ(std::distance(std::sregex_iterator(info.begin(), info.end(), directory), std::sregex_iterator()), 2);
        std::regex compression("Compression Scheme: CCITT Group 4");
        EXPECT_EQ(std::distance(std::sregex_iterator(info.begin(), info.end(), compression), std::sregex_iterator()), 2);
        EXPECT_NE(info.find("Resolution: 204, " + std::to_string(y_dpi) + " pixels/inch"), std::string::npos) << info;
        expect_same_pages(tiff_pages(tiff), fax.pages, "tiffcp and tifftopnm");
    }
}

TEST_F(Export, PngPagesAndSinglePcx)
{
    Fax fax = make_fax("fine", 2200, 196);
    RunResult result = export_fax(fax.dcx, dir / "page.png");
    ASSERT_EQ(result.code, 0) << result.out << result.err;
    std::vector<Bitmap> pages;
    for (const char* name : { "page-1.png", "page-2.png" }) {
        shell("pngtopnm " + (dir / name).string() + " > " + (dir / "png.pbm").string() + " 2>/dev/null");
        pages.push_back(pbm_file_pages(dir / "png.pbm").at(0));
    }
    expect_same_pages(pages, fax.pages, "pngtopnm");
    // ImageMagick reads the resolution back from the pHYs chunk.
    EXPECT_EQ(shell("identify -units PixelsPerInch -format '%[fx:round(resolution.x)] %[fx:round(resolution.y)]' "
                    + (dir / "page-2.png").string()),
              "204 196");

    // A PCX fax is a document of one page; -f picks the format whatever the name.
    result = export_fax(dir / "fine0.pcx", dir / "one.out", { "-f", "pdf" });
    ASSERT_EQ(result.code, 0) << result.out << result.err;
    expect_same_pages(render_pdf(dir / "one.out", 196), { fax.pages[0] }, "PCX to PDF");
}

TEST_F(Export, BadInputFailsAndLeavesNoOutput)
{
    Fax fax = make_fax("fine", 2200, 196);
    std::string whole = read_file(fax.dcx);
    write_file(dir / "cut.dcx", whole.substr(0, whole.size() / 2));
    write_file(dir / "letter.txt", "Dear customer,\n");
    write_file(dir / "table-only.dcx", std::string("\xB1\x68\xDE\x3A\0\0\0\0", 8));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        { "missing input", { (dir / "none.dcx").string(), (dir / "out.pdf").string() }, "Cannot read" },
        { "DCX cut short", { (dir / "cut.dcx").string(), (dir / "out.pdf").string() }, "Cannot read" },
        { "text, not a fax", { (dir / "letter.txt").string(), (dir / "out.pdf").string() }, "Cannot read" },
        { "fax of no pages", { (dir / "table-only.dcx").string(), (dir / "out.pdf").string() }, "no pages" },
        { "unknown extension", { fax.dcx.string(), (dir / "out.doc").string() }, "No format" },
        { "unknown format", { fax.dcx.string(), (dir / "out.pdf").string(), "-f", "jpeg" }, "Unknown format" },
        { "one file name", { fax.dcx.string() }, "file names required" },
        { "no such directory", { fax.dcx.string(), (dir / "no" / "out.pdf").string() }, "Cannot write" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = run("dcxexport", c.args);
        EXPECT_NE(result.code, 0);
        EXPECT_NE((result.out + result.err).find(c.message), std::string::npos) << result.out << result.err;
        EXPECT_FALSE(fs::exists(dir / "out.pdf"));
    }
    // Nothing half-written either: the directory holds only the fixtures.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".out"), std::string::npos) << entry.path();
}
