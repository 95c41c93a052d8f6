// cnvdcx end to end: documents made by other tools in, DCX out, read back by
// netpbm.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fs = std::filesystem;

namespace {

// A letter page of 612 x 792 points rendered by Ghostscript's fit: scaled by
// 1728 / 1734 and centred down the page.
constexpr double GS_SCALE = 1728.0 / (8.5 * 204);

// Inches to output columns at 204 dpi, shrunk by GS_SCALE. gs_x(1) = round(204 × 0.99654) = 203
// and gs_x(2) = 407.
int gs_x(double inches)
{
    return static_cast<int>(std::lround(inches * 204 * GS_SCALE));
}

// Adds half the rows left over after the scaled 11-inch page. For fine letter (196 dpi, 2156 rows)
// the offset is (2156 − 2148.54) / 2 = 3.73, so gs_y(1) = round(3.73 + 195.32) = 199.
int gs_y(double inches, int y_dpi, int page_rows)
{
    double offset = (page_rows - 11.0 * y_dpi * GS_SCALE) / 2;
    return static_cast<int>(std::lround(offset + inches * y_dpi * GS_SCALE));
}

// Two letter pages: a 1-inch square 1 inch from the top left corner, then
// a 2 x 0.5 inch bar at 4 inches across and 5 down.
constexpr const char* TWO_PAGES_PS =
    "%!PS\n<< /PageSize [612 792] >> setpagedevice\n"
    "/box { newpath moveto 1 index 0 rlineto 0 exch neg rlineto neg 0 rlineto closepath fill } def\n"
    "72 72 72 720 box showpage\n"
    "144 36 288 432 box showpage\n";

// pages stays empty unless cnvdcx exited with 0.
struct Conversion {
    RunResult result;
    std::vector<Bitmap> pages;
};

class Cnvdcx : public ::testing::Test {
protected:
    TempDir dir;
    TempDir scratch;  // TMPDIR of cnvdcx: must be empty after every run

    // Each run writes dir/out.dcx and so replaces the previous output. The scratch check runs
    // before the exit code is looked at, so failed runs must clean up too.
    Conversion convert(const fs::path& input, std::vector<std::string> options = {})
    {
        std::vector<std::string> args { input.string(), (dir / "out.dcx").string() };
        args.insert(args.end(), options.begin(), options.end());
        RunOptions run_options;
        run_options.env["TMPDIR"] = scratch.path().string();
        Conversion conversion;
        conversion.result = run("cnvdcx", args, run_options);
        EXPECT_TRUE(fs::is_empty(scratch.path())) << "scratch files left behind";
        if (conversion.result.code == 0)
            conversion.pages = dcx_pages_by_netpbm(dir / "out.dcx", dir);
        return conversion;
    }

    // Ghostscript's ps2pdf makes the PDF; each call rewrites pages.ps and report.pdf.
    fs::path pdf_file()
    {
        write_file(dir / "pages.ps", TWO_PAGES_PS);
        shell("ps2pdf " + (dir / "pages.ps").string() + " " + (dir / "report.pdf").string());
        return dir / "report.pdf";
    }

    // A fax page made by netpbm: a 300 x 200 black box at (100, 150).
    fs::path fax_page_pbm()
    {
        // The box covers columns 100 to 399 and rows 150 to 349 of a 1728 × 1100 white page, the
        // bounds checked in the TIFF test.
        fs::path pbm = dir / "page.pbm";
        shell("pbmmake -black 300 200 > " + (dir / "box.pbm").string() + " && pbmmake -white 1728 1100 | pnmpaste "
              + (dir / "box.pbm").string() + " 100 150 > " + pbm.string());
        return pbm;
    }
};

TEST_F(Cnvdcx, PdfPagesKeepTheirBlackAreas)
{
    fs::path pdf = pdf_file();
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int y_dpi;
        int rows;
    };
    // Expected rows per paper and resolution: standard halves the fine count, e.g. letter 2156
    // becomes 1078.
    const Case cases[] = {
        { "fine, letter", {}, 196, 2156 },
        { "standard", { "-s" }, 98, 1078 },
        { "A4 paper", { "-p", "a4" }, 196, 2292 },
        { "legal paper, standard", { "-s", "-plegal" }, 98, 1372 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conversion conversion = convert(pdf, c.options);
        ASSERT_EQ(conversion.result.code, 0) << conversion.result.out << conversion.result.err;
        ASSERT_EQ(conversion.pages.size(), 2u);
        for (const Bitmap& page : conversion.pages) {
            EXPECT_EQ(page.width, FAX_WIDTH);
            EXPECT_EQ(page.height, c.rows);
        }
        // box_near takes inclusive right and bottom edges, hence the −1. Fine letter page 1 spans
        // x 203 to 406 and y 199 to 394, each within 2 pixels.
        EXPECT_TRUE(box_near(black_box(conversion.pages[0]), gs_x(1), gs_y(1, c.y_dpi, c.rows), gs_x(2) - 1,
                             gs_y(2, c.y_dpi, c.rows) - 1, 2));
        // The second page's bar runs from 4 to 6 inches across and from 5 to 5.5 inches down.
        EXPECT_TRUE(box_near(black_box(conversion.pages[1]), gs_x(4), gs_y(5, c.y_dpi, c.rows), gs_x(6) - 1,
                             gs_y(5.5, c.y_dpi, c.rows) - 1, 2));
    }
}

TEST_F(Cnvdcx, PostScriptDirectly)
{
    write_file(dir / "pages.ps", TWO_PAGES_PS);
    Conversion conversion = convert(dir / "pages.ps");
    ASSERT_EQ(conversion.result.code, 0) << conversion.result.out << conversion.result.err;
    ASSERT_EQ(conversion.pages.size(), 2u);
    // With no options PostScript gets the fine letter geometry, 196 dpi and 2156 rows.
    EXPECT_TRUE(box_near(black_box(conversion.pages[1]), gs_x(4), gs_y(5, 196, 2156), gs_x(6) - 1,
                         gs_y(5.5, 196, 2156) - 1, 2));
}

TEST_F(Cnvdcx, TiffG3AndG4FromLibtiffTools)
{
    fs::path pbm = fax_page_pbm();
    // pnmtotiff writes a single page; tiffcp below joins three copies into one file and
    // recompresses them.
    shell("pnmtotiff -g4 -xresolution 204 -yresolution 196 " + pbm.string() + " > " + (dir / "one.tif").string());
    for (const char* compression : { "g3", "g4" }) {
        SCOPED_TRACE(compression);
        fs::path tiff = dir / (std::string("fax-") + compression + ".tif");
        shell(std::string("tiffcp -c ") + compression + " " + (dir / "one.tif").string() + " "
              + (dir / "one.tif").string() + " " + (dir / "one.tif").string() + " " + tiff.string());
        Conversion fine = convert(tiff);
        ASSERT_EQ(fine.result.code, 0) << fine.result.out << fine.result.err;
        ASSERT_EQ(fine.pages.size(), 3u);
        for (const Bitmap& page : fine.pages) {
            EXPECT_EQ(page.height, 1100);  // a fax page keeps its length
            // Tolerance 0: a fax-width TIFF is copied pixel for pixel, not rescaled.
            EXPECT_TRUE(box_near(black_box(page), 100, 150, 399, 349, 0));
        }
        Conversion standard = convert(tiff, { "-s" });
        ASSERT_EQ(standard.result.code, 0);
        ASSERT_EQ(standard.pages.size(), 3u);
        // Standard halves the rows: 1100 becomes 550, and box rows 150..349 become 75..174.
        EXPECT_EQ(standard.pages[0].height, 550);
        EXPECT_TRUE(box_near(black_box(standard.pages[2]), 100, 75, 399, 174, 1));
    }
}

TEST_F(Cnvdcx, PngAndJpegFromImageMagick)
{
    // 8.5 x 11 inches at 100 dpi with a black rectangle from (0.85, 1.1) to
    // (2.55, 2.2) inches: scaled by 1728/850 across and 2148.5/1100 down.
    for (const char* format : { "png", "jpg" }) {
        SCOPED_TRACE(format);
        fs::path image = dir / (std::string("scan.") + format);
        shell("convert -size 850x1100 xc:white -fill black -draw 'rectangle 85,110 254,219' " + image.string());
        Conversion conversion = convert(image);
        ASSERT_EQ(conversion.result.code, 0) << conversion.result.out << conversion.result.err;
        ASSERT_EQ(conversion.pages.size(), 1u);
        const Bitmap& page = conversion.pages[0];
        EXPECT_EQ(page.width, FAX_WIDTH);
        EXPECT_EQ(page.height, 2156);
        // across is 2.0329 and down is 2148.54 / 1100 = 1.9532.
        double across = 1728.0 / 850, down = 11 * 196 * GS_SCALE / 1100;
        // The rectangle's last pixel is 254, so its far edge 255 is scaled and then stepped back
        // one: left 172, right 517, top 214, bottom 428.
        int left = static_cast<int>(85 * across), right = static_cast<int>(255 * across) - 1;
        int top = static_cast<int>(110 * down), bottom = static_cast<int>(220 * down) - 1;
        if (std::string(format) == "png") {
            EXPECT_TRUE(box_near(black_box(page), left, top, right, bottom, 2));
        } else {
            // JPEG edges ring: most of the rectangle is black, little outside.
            Bitmap inside = Bitmap::blank(right - left - 3, bottom - top - 3);
            for (int y = 0; y < inside.height; ++y)
                for (int x = 0; x < inside.width; ++x)
                    if (page.black(left + 2 + x, top + 2 + y))
                        inside.set_black(x, y);
            EXPECT_GT(black_count(inside), static_cast<long>(inside.width) * inside.height * 95 / 100);
            // Black pixels outside the inset, including the 2-pixel border, must stay under 3000.
            EXPECT_LT(black_count(page) - black_count(inside), 3000);
        }
    }
}

TEST_F(Cnvdcx, PcxDcxAndTextDocuments)
{
    fs::path pbm = fax_page_pbm();
    shell("ppmtopcx " + pbm.string() + " > " + (dir / "page.pcx").string() + " 2>/dev/null");
    Conversion pcx = convert(dir / "page.pcx");
    ASSERT_EQ(pcx.result.code, 0) << pcx.result.out << pcx.result.err;
    ASSERT_EQ(pcx.pages.size(), 1u);
    // A PCX already at fax width comes out identical to the netpbm source page.
    EXPECT_TRUE(same_pixels(pcx.pages[0], pbm_file_pages(pbm).at(0)));

    // A DCX named .txt is still read as DCX: contents decide.
    shell("pbmmake -black 850 50 > " + (dir / "bar.pbm").string() + " && convert " + pbm.string() + " "
          + (dir / "bar.pbm").string() + " dcx:" + (dir / "pages.txt").string());
    Conversion dcx = convert(dir / "pages.txt");
    ASSERT_EQ(dcx.result.code, 0) << dcx.result.out << dcx.result.err;
    ASSERT_EQ(dcx.pages.size(), 2u);
    // The 850-pixel bar page is widened to the fax width.
    EXPECT_EQ(dcx.pages[1].width, FAX_WIDTH);

    // CRLF line ends and a form feed: the form feed starts the second page.
    write_file(dir / "memo", "First page\r\n\fSecond page\r\n");
    Conversion text = convert(dir / "memo");
    ASSERT_EQ(text.result.code, 0) << text.result.out << text.result.err;
    ASSERT_EQ(text.pages.size(), 2u);
    // A text page defaults to fine letter rows.
    EXPECT_EQ(text.pages[0].height, 2156);
    EXPECT_GT(black_count(text.pages[1]), 200);

    Conversion wide_legal = convert(dir / "memo", { "-w", "-l", "14+0", "-s" });
    ASSERT_EQ(wide_legal.result.code, 0) << wide_legal.result.out;
    ASSERT_EQ(wide_legal.pages.size(), 2u);
    // 1372 rows, the same as legal paper at standard resolution in the PDF cases.
    EXPECT_EQ(wide_legal.pages[0].height, 1372);
}

TEST_F(Cnvdcx, BadInputsFailCleanlyAndLeaveNoOutput)
{
    fs::path pdf = pdf_file();
    std::string whole_pdf = read_file(pdf);
    // Ghostscript rebuilds a PDF that lost only its tail; one cut before its
    // catalogue has nothing left to show.
    write_file(dir / "cut.pdf", whole_pdf.substr(0, 300));
    write_file(dir / "empty.txt", "");
    write_file(dir / "binary.bin", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16) + std::string(100, '\0'));
    write_file(dir / "printer.pcl", "\x1B" "E\x1B&l0O text");
    write_file(dir / "broken.pcx", std::string("\x0A\x05\x01\x01", 4) + std::string(124, '\x7F') + "\xC5");
    write_file(dir / "broken.tif", std::string("II*\0\x08\0\0\0\xFF\xFF", 10));
    write_file(dir / "broken.png", "\x89PNG\r\n\x1A\n garbage");
    struct Case {
        const char* name;
        fs::path input;
    };
    // Each case must fail with a message naming the input and leave no out.dcx.
    const Case cases[] = {
        { "missing input", dir / "nothing.pdf" },
        { "PDF cut short", dir / "cut.pdf" },
        { "empty file", dir / "empty.txt" },
        { "binary file", dir / "binary.bin" },
        { "PCL printer file", dir / "printer.pcl" },
        { "broken PCX", dir / "broken.pcx" },
        { "broken TIFF", dir / "broken.tif" },
        { "broken PNG", dir / "broken.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the output first makes the existence check below reflect this run only.
        fs::remove(dir / "out.dcx");
        Conversion conversion = convert(c.input);
        EXPECT_NE(conversion.result.code, 0);
        EXPECT_NE(conversion.result.out.find("Error: Cannot convert '" + c.input.string() + "'"), std::string::npos)
            << conversion.result.out;
        EXPECT_FALSE(fs::exists(dir / "out.dcx"));
    }

    // A failed conversion leaves an existing output file as it was.
    write_file(dir / "out.dcx", "keep me");
    EXPECT_NE(convert(dir / "binary.bin").result.code, 0);
    EXPECT_EQ(read_file(dir / "out.dcx"), "keep me");

    // The output's directory does not exist, so writing fails with "Cannot write".
    RunResult no_directory = run("cnvdcx", { pdf.string(), (dir / "missing" / "out.dcx").string() });
    EXPECT_NE(no_directory.code, 0);
    EXPECT_NE(no_directory.out.find("Cannot write"), std::string::npos) << no_directory.out;
}

TEST_F(Cnvdcx, NamesAreNeverInterpretedByAShell)
{
    fs::path pdf = pdf_file();
    // If this name went through a shell, the semicolon and $() would run touch and create pwned
    // and pwned2 in the working directory.
    fs::path odd = dir / "a b;touch pwned;$(touch pwned2).pdf";
    fs::copy_file(pdf, odd);
    RunOptions options;
    options.cwd = dir.path();
    // The relative output name with a space is resolved against cwd, which is dir.
    RunResult result = run("cnvdcx", { odd.string(), "out put.dcx" }, options);
    EXPECT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_TRUE(fs::exists(dir / "out put.dcx"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
}

// As with the other tools, help exits with 255 and usage errors exit with 250.
TEST(CnvdcxCommandLine, HelpAndUsage)
{
    RunResult help = run("cnvdcx", { "--help" });
    EXPECT_EQ(help.code, 255);
    EXPECT_NE(help.out.find("-s        standard resolution (204x98 dpi)"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("-p size"), std::string::npos);
    // A bare "?" is also taken as help.
    EXPECT_EQ(run("cnvdcx", { "?" }).code, 255);

    RunResult one_name = run("cnvdcx", { "only.pdf" });
    EXPECT_EQ(one_name.code, 250);
    EXPECT_NE(one_name.out.find("Input and output file names required"), std::string::npos);
    RunResult bad_paper = run("cnvdcx", { "a", "b", "-p", "tabloid" });
    EXPECT_EQ(bad_paper.code, 250);
    EXPECT_NE(bad_paper.out.find("Unknown page size 'tabloid'"), std::string::npos);
    EXPECT_EQ(run("cnvdcx", { "a", "b", "-x" }).code, 250);
}

} // namespace
