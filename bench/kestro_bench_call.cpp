// The sides of the call benchmark:
//   kestro-bench-call pages DIR N          N fine text pages as PCX files and one TIFF
//   kestro-bench-call pair TIFF            SpanDSP's two endpoints wired together in
//                                          this process: "line-seconds wall-seconds bit-rate"
//   kestro-bench-call answer BOARD RINGS   set a board's ring count
//   kestro-bench-call submit DIR N NUMBER  a fax of DIR's N pages from board 1 to NUMBER
#include "cas.h"
#include "control_file.h"
#include "fax_endpoint.h"
#include "pages.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds DIR/pageNN.pcx with the page number zero-padded to two digits, so page 3 of "/tmp/b"
// becomes "/tmp/b/page03.pcx"; submit uses the same names, so both modes must be given the same
// DIR.
std::string page_name(const std::string& dir, int page)
{
    char name[32];
    std::snprintf(name, sizeof name, "/page%02d.pcx", page);
    return dir + name;
}

// Business-letter pages: 50 lines of text each, as a fax usually carries.
int make_pages(const std::string& dir, int count)
{
    // All pages go into one string with a form feed between pages and none after the last, so
    // count pages of text should render as exactly count pages.
    std::string text;
    for (int page = 1; page <= count; ++page) {
        for (int line = 1; line <= 50; ++line)
            text += "Page " + std::to_string(page) + " line " + std::to_string(line)
                + ": the quarterly figures, as agreed on the telephone.\n";
        if (page < count)
            text += '\f';
    }
    TextLayout layout;
    layout.resolution = FaxResolution::fine;
    auto pages = render_text_pages(text, layout);
    // The render must give exactly count pages; a failed render is reported as zero pages.
    if (!pages || pages.value().size() != static_cast<std::size_t>(count)) {
        std::fprintf(stderr, "rendering gave %zu pages, not %d\n", pages ? pages.value().size() : 0, count);
        return 1;
    }
    // Files are numbered from 1, the same numbering submit uses when it lists the pages in its
    // control file.
    for (std::size_t i = 0; i < pages.value().size(); ++i) {
        std::vector<std::uint8_t> pcx = encode_pcx(pages.value()[i]);
        FILE* out = std::fopen(page_name(dir, static_cast<int>(i + 1)).c_str(), "wb");
        if (!out || std::fwrite(pcx.data(), 1, pcx.size(), out) != pcx.size() || std::fclose(out) != 0)
            return 1;
    }
    // The same pages also go into DIR/pages.tif, which is the file the pair mode takes.
    return write_fax_tiff(dir + "/pages.tif", pages.value()).ok() ? 0 : 1;
}

// Both endpoints run in this one thread and are paced only by the sample counter, so the first
// number printed is simulated line time and the second is the real time the work took.
int run_pair(const std::string& tiff)
{
    FaxOptions sender;
    sender.calling = true;
    sender.send_file = tiff;
    FaxOptions receiver;
    receiver.calling = false;
    receiver.receive_file = tiff + ".received.tif";
    // The clock starts before the endpoints are built and stops after the inner scope ends, so
    // setup and destruction both count in the wall seconds.
    auto start = std::chrono::steady_clock::now();
    long long samples = 0;
    int bit_rate = 0;
    {
        FaxEndpoint a(sender);
        FaxEndpoint b(receiver);
        // Each array carries one block per pass: a fills a_to_b and b reads it in the same pass,
        // and the same holds for b_to_a. Both start as silence.
        std::array<std::int16_t, BLOCK_SAMPLES> a_to_b {}, b_to_a {};
        // Unlike the T.38 pair, this loop has no cap on simulated time and ends only when both
        // ends have finished.
        while (!(a.finished() && b.finished())) {
            a.transmit(a_to_b);
            b.transmit(b_to_a);
            a.receive(b_to_a);
            b.receive(a_to_b);
            samples += BLOCK_SAMPLES;
        }
        // The bit rate is the one the sender reports, and it is read before the completion check.
        bit_rate = a.progress().bit_rate;
        // A failed fax returns before anything is printed, so the output never holds a timing line
        // for a failed call.
        if (a.completion() != 0 || b.completion() != 0)
            return 1;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.2f %.4f %d\n", static_cast<double>(samples) / SAMPLE_RATE, wall, bit_rate);
    return 0;
}

// Writes a control file listing DIR's pages as PCX records to DIR/task.ctl, then hands it to the
// manager.
int submit(const std::string& dir, int count, const std::string& number)
{
    ControlFileHeader header;
    header.event_type = EVENT_SEND;
    header.transfer_type = TRANSFER_FAX_FINE;
    header.phone_number = number;
    header.tag = "call benchmark";
    header.no_headers = 1;
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // The event is stamped with the local date and time now, with the seconds forced to zero.
    header.event_date = pack_dos_date(dos_date_from(local));
    header.event_time = pack_dos_time({ local.tm_hour, local.tm_min, 0 });
    std::vector<FileTransferRecord> records;
    for (int page = 1; page <= count; ++page) {
        FileTransferRecord record;
        record.file_type = FILE_TYPE_PCX;
        record.file_path = page_name(dir, page);
        records.push_back(record);
    }
    std::vector<std::uint8_t> bytes = ControlFile::build(header, {}, records).take_bytes();
    std::string path = dir + "/task.ctl";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0)
        return 1;
    // 0xCB is the value that answer mode computes for board 1 (0xCA + 1), so the fax goes out from
    // board 1.
    select_board(0xCB);
    // A handle above zero counts as success.
    int handle = cas_submit_task(path).value();
    return handle > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "pages")
        return make_pages(args[1], std::atoi(args[2].c_str()));
    if (args.size() == 2 && args[0] == "pair")
        return run_pair(args[1]);
    if (args.size() == 3 && args[0] == "answer") {
        // Board n is selected as 0xCA + n, so board 2 becomes 0xCC.
        select_board(static_cast<std::uint8_t>(0xCA + std::atoi(args[1].c_str())));
        // The ring count is cast to one byte before it reaches the board.
        return cas_autoreceive_set(static_cast<std::uint8_t>(std::atoi(args[2].c_str()))).value() >= 0 ? 0 : 1;
    }
    if (args.size() == 4 && args[0] == "submit")
        return submit(args[1], std::atoi(args[2].c_str()), args[3]);
    std::fprintf(stderr, "usage: kestro-bench-call pages DIR N | pair TIFF | answer BOARD RINGS | submit DIR N NUMBER\n");
    return 2;
}
