// Real calls between real managers on the local exchange: each test starts
// casmgr processes with numbers, submits control files through the request
// layer and checks the log and receive queues and the received files.
#include "boards.h"
#include "cas.h"
#include "cas_errors.h"
#include "config.h"
#include "control_file.h"
#include "fax_test_pages.h"
#include "prerequisites.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <set>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The pixels of a PBM, 1 = black, row by row.
std::vector<std::uint8_t> pbm_pixels(const std::string& pbm, int& width, int& height)
{
    // The header is read after the two-byte magic. number skips whitespace and # comments, and
    // after the height a single whitespace byte is skipped before the bits. Rows are padded to
    // whole bytes, so width 1728 gives 216 bytes per row and width 10 gives 2. Bytes beyond the
    // data count as white.
    std::vector<std::uint8_t> pixels;
    std::size_t at = 2;
    auto number = [&] {
        while (at < pbm.size() && (std::isspace(static_cast<unsigned char>(pbm[at])) || pbm[at] == '#')) {
            if (pbm[at] == '#')
                at = pbm.find('\n', at);
            ++at;
        }
        int value = 0;
        while (at < pbm.size() && std::isdigit(static_cast<unsigned char>(pbm[at])))
            value = value * 10 + (pbm[at++] - '0');
        return value;
    };
    width = number();
    height = number();
    ++at;
    int row_bytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::size_t byte = at + static_cast<std::size_t>(y) * row_bytes + x / 8;
            pixels.push_back(byte < pbm.size() && (pbm[byte] & (0x80 >> (x % 8))) ? 1 : 0);
        }
    return pixels;
}

// Boards started through board() join m_boards in start order, so m_boards[i] is the i-th board
// started, not board i + 1. The group-member test starts board 2 first and therefore reads board
// 1's log from m_boards[1].
class Exchange : public Boards {
protected:
    // A board on the exchange with its own CAS directory and settings.
    CasManager& board(int number, ManagerConfig config = {}, std::vector<std::string> extra = {})
    {
        // -n gives the board its number on the exchange, and the caller's extra options follow it.
        // The returned reference is the board just appended.
        std::vector<std::string> args { "-n", phone(number) };
        args.insert(args.end(), extra.begin(), extra.end());
        start_board(number, std::move(config), std::move(args));
        return *m_boards.back();
    }

    // answering(0) gives a board that rings but never answers. Dial retries are off unless a test
    // sets them afterwards.
    static ManagerConfig answering(int rings = 1)
    {
        ManagerConfig config;
        config.ring_count = static_cast<std::uint8_t>(rings);
        config.dial_retries = 0;
        return config;
    }

    // Board 2 gets 555-1002. The board logs show the number without the dash, as in "no answer
    // from 5551002".
    static std::string phone(int board) { return "555-100" + std::to_string(board); }

    static FileTransferRecord document(const fs::path& path, std::uint8_t type)
    {
        FileTransferRecord record;
        record.file_type = type;
        record.file_path = path.string();
        return record;
    }

    // A send event with no_headers set, at fine resolution unless another transfer type is given.
    static ControlFileHeader fax_to(int board_number, std::uint8_t transfer = TRANSFER_FAX_FINE)
    {
        ControlFileHeader header;
        header.event_type = EVENT_SEND;
        header.transfer_type = transfer;
        header.phone_number = phone(board_number);
        header.tag = "line test";
        header.addressee = "Jones";
        header.sender = "Smith";
        header.no_headers = 1;
        return header;
    }

    // The pages of a DCX as netpbm decodes them (ImageMagick reads 1-bit PCX
    // with black and white swapped): each page, black pixels as 1.
    std::vector<std::vector<std::uint8_t>> dcx_pages_by_netpbm(const std::string& dcx, int& width, int& height)
    {
        // Every page is written to the same scratch PCX, overwriting the one before, and is
        // decoded by pcxtoppm with its stderr discarded. width and height end up holding the last
        // page's size.
        std::vector<std::vector<std::uint8_t>> pages;
        EXPECT_EQ(dcx.substr(0, 4), std::string("\xB1\x68\xDE\x3A", 4)) << "DCX magic";
        for (const std::string& page : dcx_pages(dcx)) {
            fs::path pcx = m_dir / "dcx-page.pcx";
            write_file(pcx, page);
            RunResult decoded = run("/usr/bin/env", { "sh", "-c", "pcxtoppm '" + pcx.string() + "' 2>/dev/null" });
            EXPECT_EQ(decoded.code, 0);
            pages.push_back(ppm_black_pixels(decoded.out, width, height));
        }
        return pages;
    }

    // A binary PPM (P6) as black pixels, 1 = dark.
    static std::vector<std::uint8_t> ppm_black_pixels(const std::string& ppm, int& width, int& height)
    {
        // Unlike pbm_pixels, this does not skip header comments. Only the first byte of each RGB
        // triple is read, and a value below 128 counts as black. Short data ends the list early,
        // so a truncated PPM yields fewer than width * height pixels.
        std::vector<std::uint8_t> pixels;
        std::size_t at = 2;
        auto number = [&] {
            while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at])))
                ++at;
            int value = 0;
            while (at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at])))
                value = value * 10 + (ppm[at++] - '0');
            return value;
        };
        width = number();
        height = number();
        number();  // maximum value
        ++at;
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height && at + 3 * i + 2 < ppm.size(); ++i)
            pixels.push_back(static_cast<std::uint8_t>(ppm[at + 3 * i]) < 128 ? 1 : 0);
        return pixels;
    }
};

TEST_F(Exchange, AMultiPageFaxWithCoverTextArrivesAsOneDcxWithTheSentPixels)
{
    board(1, answering());
    // Board 2 answers on its second ring.
    board(2, answering(2));
    std::vector<FileTransferRecord> documents { document(pcx_page(1), FILE_TYPE_PCX), document(pcx_page(2), FILE_TYPE_PCX),
                                                document(pcx_page(3), FILE_TYPE_PCX) };
    ControlFileHeader header = fax_to(2);
    header.cover_page = 1;
    header.delete_files = 0;
    // The cover text travels with the documents, so four pages go out: the cover first, then the
    // three PCX pages. A failed submit returns a negated error code, which is why it is negated
    // again for cas_error_text.
    int handle = submit(1, header, documents, "Quarterly figures\nAll three pages\n");
    ASSERT_GT(handle, 0) << cas_error_text(static_cast<std::uint16_t>(-handle));

    QueuedEvent sent = wait_for_events(1, LOG, 1).at(0);
    EXPECT_EQ(sent.handle, handle);
    EXPECT_EQ(sent.header.event_status, 0) << m_boards[0]->log();
    EXPECT_EQ(sent.header.page_count, 4) << "cover page and three documents";
    EXPECT_EQ(sent.header.station_id, "BOARD 2");
    EXPECT_TRUE(fs::exists(documents[0].file_path)) << "kept without the delete-files flag";

    QueuedEvent received = wait_for_events(2, RECEIVED, 1).at(0);
    EXPECT_EQ(received.header.event_type, EVENT_RECEIVE);
    EXPECT_EQ(received.header.transfer_type, TRANSFER_FAX_FINE);
    EXPECT_EQ(received.header.event_status, 0);
    EXPECT_EQ(received.header.station_id, "BOARD 1");
    EXPECT_EQ(received.header.sender, "Smith");
    EXPECT_EQ(received.header.cover_page, 1);
    EXPECT_EQ(received.cover_text, "Quarterly figures\nAll three pages\n");
    ASSERT_EQ(received.records.size(), 1u);
    const FileTransferRecord& record = received.records[0];
    EXPECT_EQ(record.file_type, FILE_TYPE_DCX);
    EXPECT_EQ(record.file_status, FILE_NEW);
    EXPECT_EQ(record.file_pages, 4);
    EXPECT_TRUE(record.file_path.starts_with((m_dir / "board2" / "RECEIVED").string())) << record.file_path;

    std::string dcx = received_file(2, received.handle);
    EXPECT_EQ(static_cast<std::size_t>(record.file_size), dcx.size());
    int width = 0, height = 0;
    std::vector<std::vector<std::uint8_t>> pages = dcx_pages_by_netpbm(dcx, width, height);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(width, 1728);
    EXPECT_EQ(height, 400);
    // Decoded page 0 is the cover, so sent page n is compared with decoded page n, each drawn 400
    // rows high.
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        int sent_width = 0, sent_height = 0;
        EXPECT_TRUE(pages[page] == pbm_pixels(page_pbm(page, 400), sent_width, sent_height));
    }
    EXPECT_GT(std::count(pages[0].begin(), pages[0].end(), 1), 1000) << "the cover page has text on it";
}

TEST_F(Exchange, KssendToKsrecvCarriesThePagesAndTheCoverText)
{
    board(1, answering());
    board(2, answering());
    fs::path cover = m_dir / "COVER.TXT";
    write_file(cover, "Figures attached.\r\nCall me.\r\n");
    RunResult sent = run("kssend", { pcx_page(1).string(), pcx_page(2).string(), "555-1002", "-0", "-h", "-a", "Jones",
                                     "-f", "Smith", "-c", cover.string(), "-b", "1" });
    ASSERT_EQ(sent.code, 0) << sent.out << sent.err;
    wait_for_events(2, RECEIVED, 1);
    EXPECT_EQ(wait_for_events(1, LOG, 1).at(0).header.event_status, 0) << m_boards[0]->log();

    fs::path saved = m_dir / "saved";
    fs::create_directories(saved);
    RunResult moved = run("ksrecv", { "-m", "-d", saved.string(), "-b", "2" });
    EXPECT_EQ(moved.code, 0) << moved.out << moved.err;
    fs::path dcx, text;
    // Any entry without a .dcx extension is taken as the cover text. If there were several such
    // entries, the last one listed would win.
    for (const auto& entry : fs::directory_iterator(saved)) {
        std::string extension = entry.path().extension().string();
        if (extension == ".dcx" || extension == ".DCX")
            dcx = entry.path();
        else
            text = entry.path();
    }
    ASSERT_FALSE(dcx.empty()) << moved.out;
    int width = 0, height = 0, sent_width = 0, sent_height = 0;
    std::vector<std::vector<std::uint8_t>> pages = dcx_pages_by_netpbm(read_file(dcx), width, height);
    // The cover comes first, so the two documents are decoded pages 1 and 2.
    ASSERT_EQ(pages.size(), 3u) << "the cover page and the two documents";
    EXPECT_TRUE(pages[1] == pbm_pixels(page_pbm(1, 400), sent_width, sent_height));
    EXPECT_TRUE(pages[2] == pbm_pixels(page_pbm(2, 400), sent_width, sent_height));
    ASSERT_FALSE(text.empty()) << moved.out;
    EXPECT_NE(read_file(text).find("Figures attached."), std::string::npos) << read_file(text);
}

TEST_F(Exchange, ADcxDocumentAndACoverOnlyFaxArriveWhole)
{
    board(1, answering());
    board(2, answering());
    // A DCX container around two PCX pages that netpbm wrote.
    std::vector<std::string> pcx { read_file(pcx_page(1)), read_file(pcx_page(2)) };
    auto u32 = [](std::uint32_t value) {
        return std::string { static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                             static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24) };
    };
    // The container opens with one 4-byte word, followed by the page offsets and a zero that ends
    // the list. With two pages that header is 4 + 3 * 4 = 16 bytes, so page 1 starts at 16 and
    // page 2 at 16 plus the first page's size. u32 writes each word little-endian.
    std::uint32_t first = 4 + 3 * 4;
    std::string dcx = u32(987654321) + u32(first) + u32(first + static_cast<std::uint32_t>(pcx[0].size())) + u32(0)
        + pcx[0] + pcx[1];
    fs::path document_path = m_dir / "TWO.DCX";
    write_file(document_path, dcx);
    ASSERT_GT(submit(1, fax_to(2), { document(document_path, FILE_TYPE_DCX) }), 0);
    QueuedEvent received = wait_for_events(2, RECEIVED, 1).at(0);
    int width = 0, height = 0, sent_width = 0, sent_height = 0;
    std::vector<std::vector<std::uint8_t>> pages = dcx_pages_by_netpbm(received_file(2, received.handle), width, height);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0] == pbm_pixels(page_pbm(1, 400), sent_width, sent_height));
    EXPECT_TRUE(pages[1] == pbm_pixels(page_pbm(2, 400), sent_width, sent_height));

    ControlFileHeader cover_only = fax_to(2);
    cover_only.cover_page = 1;
    // A cover page with no documents makes a one-page fax. It is the second event in each queue,
    // because the DCX fax is already there.
    ASSERT_GT(submit(1, cover_only, {}, "Just this note.\n"), 0);
    std::vector<QueuedEvent> both = wait_for_events(2, RECEIVED, 2);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].header.page_count, 1);
    EXPECT_EQ(both[1].cover_text, "Just this note.\n");
    EXPECT_EQ(wait_for_events(1, LOG, 2).at(1).header.event_status, 0);
}

TEST_F(Exchange, ATextDocumentGoesOutAtStandardResolutionWithHeaderLines)
{
    board(1, answering());
    board(2, answering());
    fs::path text = m_dir / "LETTER.TXT";
    // The form feed splits the letter into two pages, hence page_count 2 in the sender's log.
    write_file(text, "Dear Jones,\r\nthe first page.\r\n\fThe second page.\r\n");
    ControlFileHeader header = fax_to(2, TRANSFER_FAX_STANDARD);
    header.no_headers = 0;
    header.station_id = "USER ID 42";
    ASSERT_GT(submit(1, header, { document(text, FILE_TYPE_OTHER) }), 0);

    QueuedEvent sent = wait_for_events(1, LOG, 1).at(0);
    EXPECT_EQ(sent.header.event_status, 0) << m_boards[0]->log();
    EXPECT_EQ(sent.header.page_count, 2);
    QueuedEvent received = wait_for_events(2, RECEIVED, 1).at(0);
    EXPECT_EQ(received.header.transfer_type, TRANSFER_FAX_STANDARD);
    EXPECT_EQ(received.header.station_id, "USER ID 42") << "the task's own station ID goes out as TSI";
    EXPECT_EQ(received.header.cover_page, 0);
    int width = 0, height = 0;
    std::vector<std::vector<std::uint8_t>> pages = dcx_pages_by_netpbm(received_file(2, received.handle), width, height);
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<std::uint8_t>& pixels = pages[0];
    EXPECT_EQ(width, 1728);
    EXPECT_NEAR(height, 11 * 196, 8) << "an 11-inch page, stored at 196 lines per inch with every row twice";
    auto black_in_rows = [&](int from, int to) {
        return std::count(pixels.begin() + static_cast<std::ptrdiff_t>(from) * width,
                          pixels.begin() + static_cast<std::ptrdiff_t>(to) * width, 1);
    };
    EXPECT_GT(black_in_rows(0, 24), 100) << "the header line is at the top";
    // Rows are compared in pairs (0 and 1, 2 and 3, and so on). A lone last row, when the height
    // is odd, is not checked.
    for (int y = 0; y + 1 < height; y += 2) {
        ASSERT_TRUE(std::equal(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width,
                               pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width,
                               pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width))
            << "row " << y << " and the next are one received row";
    }
}

TEST_F(Exchange, CallsThatCannotGetThroughEndInTheLog)
{
    ManagerConfig retrying = answering();
    // One retry with no delay makes two dial attempts to 555-9999, a number no board in the test
    // answers.
    retrying.dial_retries = 1;
    retrying.retry_minutes = 0;
    board(1, retrying);
    board(2, answering(0));  // rings but never answers
    board(3, answering());  // no retries
    fs::path page = pcx_page(1);

    ControlFileHeader to_nowhere = fax_to(2);
    to_nowhere.phone_number = "555-9999";
    ASSERT_GT(submit(1, to_nowhere, { document(page, FILE_TYPE_PCX) }), 0);
    QueuedEvent unknown = wait_for_events(1, LOG, 1).at(0);
    EXPECT_EQ(unknown.header.event_status, -0x0285) << "both dial attempts failed";
    EXPECT_NE(m_boards[0]->log().find("retry 1 of 1"), std::string::npos) << m_boards[0]->log();

    // Board 3 has no retries, so a single unanswered call ends its event.
    ASSERT_GT(submit(3, fax_to(2), { document(page, FILE_TYPE_PCX) }), 0);
    QueuedEvent first = wait_for_events(3, LOG, 1).at(0);
    EXPECT_EQ(first.header.event_status, -0x0463);
    std::string board3_log = m_boards[2]->log();
    EXPECT_NE(board3_log.find("no answer from 5551002"), std::string::npos) << board3_log;
    // select_board takes 0xCA plus the board number, as in wait_until_in_call, so 0xCC is board 2.
    select_board(0xCC);
    std::uint16_t count = 0, unused = 0;
    cas_queue_status(RECEIVED, count, unused);
    EXPECT_EQ(count, 0) << "an unanswered call leaves nothing in the receive queue";
}

TEST_F(Exchange, ABusyBoardTurnsAwayASecondCaller)
{
    board(1, answering());
    board(2, answering(0));
    board(3, answering());
    fs::path page = pcx_page(1);
    // Boards 1 and 3 both call board 2, which never answers. One call hears busy and the other
    // rings unanswered, and both logs end with the same status. The two logs are searched together
    // because which board gets which result is not fixed.
    ASSERT_GT(submit(1, fax_to(2), { document(page, FILE_TYPE_PCX) }), 0);
    ASSERT_GT(submit(3, fax_to(2), { document(page, FILE_TYPE_PCX) }), 0);
    QueuedEvent one = wait_for_events(1, LOG, 1).at(0);
    QueuedEvent three = wait_for_events(3, LOG, 1).at(0);
    EXPECT_EQ(one.header.event_status, -0x0463);
    EXPECT_EQ(three.header.event_status, -0x0463);
    std::string logs = m_boards[0]->log() + m_boards[2]->log();
    EXPECT_NE(logs.find("5551002 busy"), std::string::npos) << logs;
    EXPECT_NE(logs.find("no answer from 5551002"), std::string::npos) << logs;
}

TEST_F(Exchange, TheLogKeepsItsLimitAndTheDeleteFlagIsHonoured)
{
    ManagerConfig limited = answering();
    limited.log_limit = 2;
    board(1, limited);
    std::vector<fs::path> files;
    int last = 0;
    // Every event dials 555-9999 and fails; only the delete flag differs. With a limit of 2 the
    // log never holds more than two entries, so after the third send the test still waits for just
    // two.
    for (std::uint8_t flag : { 0, 1, 2 }) {
        files.push_back(m_dir / ("doc" + std::to_string(flag) + ".txt"));
        write_file(files.back(), "text\n");
        ControlFileHeader header = fax_to(2);
        header.phone_number = "555-9999";
        header.delete_files = flag;
        last = submit(1, header, { document(files.back(), FILE_TYPE_OTHER) });
        ASSERT_GT(last, 0);
        wait_for_events(1, LOG, std::min<std::size_t>(flag + 1, 2));
    }
    std::vector<QueuedEvent> logged;
    // A walk may see an entry that the next one trims; wait for a settled log.
    for (int i = 0; i < 500 && (logged.size() != 2 || logged.back().handle != last); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        logged = wait_for_events(1, LOG, 2);
    }
    ASSERT_EQ(logged.size(), 2u) << "the oldest entry is dropped";
    EXPECT_EQ(logged[0].records.at(0).file_path, files[1].string());
    EXPECT_EQ(logged[1].records.at(0).file_path, files[2].string());
    EXPECT_TRUE(fs::exists(files[0]));
    EXPECT_TRUE(fs::exists(files[1])) << "flag 1 deletes only after success";
    EXPECT_FALSE(fs::exists(files[2])) << "flag 2 deletes after a failure too";
}

TEST_F(Exchange, ADocumentThatCannotBeReadFailsItsEventBeforeAnyCall)
{
    board(1, answering());
    board(2, answering());
    fs::path corrupt = m_dir / "CORRUPT.PCX";
    std::string pcx = read_file(pcx_page(1));
    pcx[0] = 0x42;  // not a PCX manufacturer byte
    write_file(corrupt, pcx);
    fs::path truncated = m_dir / "SHORT.PCX";
    write_file(truncated, read_file(pcx_page(2)).substr(0, 600));
    struct Row {
        fs::path path;
        std::uint8_t type;
        std::int16_t status;
    };
    std::vector<Row> rows { { m_dir / "MISSING.PCX", FILE_TYPE_PCX, -0x0302 },
                            { corrupt, FILE_TYPE_PCX, -0x0282 },
                            { truncated, FILE_TYPE_PCX, -0x0283 },
                            { m_dir / "MISSING.TXT", FILE_TYPE_OTHER, -0x0302 } };
    // Each event waits for its own log entry before the next one is submitted, so log entry i
    // belongs to row i.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_GT(submit(1, fax_to(2), { document(rows[i].path, rows[i].type) }), 0);
        std::vector<QueuedEvent> logged = wait_for_events(1, LOG, i + 1);
        ASSERT_EQ(logged.size(), i + 1);
        EXPECT_EQ(logged[i].header.event_status, rows[i].status) << rows[i].path;
    }
    // The log is searched only after all four events have ended.
    EXPECT_EQ(m_boards[0]->log().find("dialling"), std::string::npos) << "no call is made for a bad document";
}

TEST_F(Exchange, AFileTransferLandsInTheReceiveQueueUnderItsName)
{
    board(1, answering());
    board(2, answering());
    std::string contents;
    // 70000 bytes, more than 65535, cycling through the byte values 0 to 250.
    for (int i = 0; i < 70000; ++i)
        contents += static_cast<char>(i % 251);
    fs::path file = m_dir / "SALES.XLS";
    write_file(file, contents);
    ControlFileHeader header = fax_to(2, TRANSFER_FILE);
    ASSERT_GT(submit(1, header, { document(file, FILE_TYPE_OTHER) }), 0);
    EXPECT_EQ(wait_for_events(1, LOG, 1).at(0).header.event_status, 0) << m_boards[0]->log();
    QueuedEvent received = wait_for_events(2, RECEIVED, 1).at(0);
    EXPECT_EQ(received.header.transfer_type, TRANSFER_FILE);
    ASSERT_EQ(received.records.size(), 1u);
    // A file transfer keeps its original name under board2/RECEIVED.
    EXPECT_EQ(received.records[0].file_path, (m_dir / "board2" / "RECEIVED" / "SALES.XLS").string());
    EXPECT_EQ(received.records[0].file_size, 70000);
    EXPECT_EQ(received_file(2, received.handle), contents);
}

// A member of the group a board serves sends with the tools as itself: the
// board sends what the member could read, under the documents' own names,
// and nothing the member could not.
TEST_F(Exchange, AGroupMemberSendsWhatItCanReadAndNothingElse)
{
    REQUIRE_PREREQUISITE(is_root() && have_program("/usr/bin/setpriv"),
                         "needs root and setpriv to run the tools as another user");
    // Because of this order, m_boards[0] is board 2 and m_boards[1] is board 1.
    board(2, answering());
    // Started last, board 1 opens the shared run directory to its group.
    board(1, answering(), { "-g", "65533" });
    // m_dir becomes 0711, so others can reach files inside it but cannot list it. board1 becomes
    // 1777, so the member can create files there while the sticky bit stops users from removing or
    // renaming files they do not own.
    fs::permissions(m_dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(m_dir / "board1", fs::perms::all | fs::perms::sticky_bit);
    // readable sets 0644, so the member reads through the "others" bits. secret is left at 0600,
    // readable by its owner only.
    auto readable = [](const fs::path& path) {
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                            | fs::perms::others_read);
        return path;
    };
    std::string contents;
    for (int i = 0; i < 20000; ++i)
        contents += static_cast<char>(i % 251);
    fs::path sales = m_dir / "SALES.XLS";
    write_file(sales, contents);
    readable(sales);
    fs::path notes = m_dir / "notes.txt";
    write_file(notes, "Notes for the meeting.\n");
    readable(notes);
    fs::path secret = m_dir / "secret.txt";
    write_file(secret, "for the manager's user only\n");
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);

    auto kssend_as_member = [&](std::vector<std::string> args) {
        // The member runs as user and group 65534 with 65533, the group board 1 serves, as its
        // only supplementary group. The options that aim kssend at board 1 are appended after each
        // call's own arguments.
        std::vector<std::string> command = { "--reuid=65534", "--regid=65534", "--groups=65533", bin("kssend").string() };
        command.insert(command.end(), args.begin(), args.end());
        command.insert(command.end(), { "-q", "-k", "-b", "1" });
        RunOptions options;
        options.cwd = "/";
        return run("/usr/bin/setpriv", command, options);
    };

    // A file transfer with "delete when sent": the receiver gets the file
    // under its name; the member's original is the member's to delete.
    RunResult transfer = kssend_as_member({ sales.string(), "555-1002", "-2", "-x" });
    ASSERT_EQ(transfer.code, 0) << transfer.out << transfer.err;
    EXPECT_EQ(wait_for_events(1, LOG, 1).at(0).header.event_status, 0) << m_boards[1]->log();
    QueuedEvent file = wait_for_events(2, RECEIVED, 1).at(0);
    ASSERT_EQ(file.records.size(), 1u);
    EXPECT_EQ(fs::path(file.records[0].file_path).filename(), "SALES.XLS");
    EXPECT_EQ(received_file(2, file.handle), contents);
    // Delete-when-sent leaves the member's original untouched.
    EXPECT_EQ(read_file(sales), contents);

    // A converted document: the converted file in the CAS directory goes
    // once its copy is queued.
    RunResult converted = kssend_as_member({ notes.string(), "555-1002", "-y" });
    ASSERT_EQ(converted.code, 0) << converted.out << converted.err;
    EXPECT_EQ(wait_for_events(1, LOG, 2).at(1).header.event_status, 0) << m_boards[1]->log();
    EXPECT_GE(wait_for_events(2, RECEIVED, 2).at(1).header.page_count, 1);
    // Once the event is done, no CNV- file is left in board1 and DOCS is empty.
    for (const auto& entry : fs::directory_iterator(m_dir / "board1"))
        EXPECT_FALSE(entry.path().filename().string().starts_with("CNV-")) << entry.path();
    EXPECT_TRUE(fs::is_empty(m_dir / "board1" / "DOCS"));

    // A file the member cannot read is refused and nothing is called.
    RunResult refused = kssend_as_member({ secret.string(), "555-1002" });
    EXPECT_NE(refused.code, 0) << refused.out;
    // 0xCB is board 1. Its queue 0 must hold nothing, and its log must still hold only the two
    // earlier events.
    select_board(0xCB);
    std::uint16_t pending = 0, cx = 0;
    EXPECT_EQ(cas_queue_status(0, pending, cx).code(), CasCode::none);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(wait_for_events(1, LOG, 2).size(), 2u);
}

TEST_F(Exchange, APollingBoardCollectsTheDocumentHeldForIt)
{
    board(1, answering());
    board(2, answering());
    ControlFileHeader held = fax_to(1);
    held.event_type = EVENT_POLLED_SEND;
    // The held document has no number to dial; board 2 keeps it for whoever polls.
    held.phone_number = "";
    ASSERT_GT(submit(2, held, { document(pcx_page(5), FILE_TYPE_PCX) }), 0);
    ControlFileHeader poll = fax_to(2);
    poll.event_type = EVENT_POLLED_RECEIVE;
    // Board 2 holds the document once its polled send event runs.
    select_board(0xCC);
    // Polls board 2's event status up to 500 times at 10 ms until it is non-negative. Only then is
    // board 1's poll submitted.
    std::array<std::uint8_t, 511> status {};
    for (int i = 0; i < 500 && cas_event_status(status).value() < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(cas_event_status(status).value(), 0);
    ASSERT_GT(submit(1, poll, {}), 0);

    EXPECT_EQ(wait_for_events(1, LOG, 1).at(0).header.event_status, 0) << m_boards[0]->log();
    EXPECT_EQ(wait_for_events(2, LOG, 1).at(0).header.event_status, 0) << m_boards[1]->log();
    QueuedEvent collected = wait_for_events(1, RECEIVED, 1).at(0);
    EXPECT_EQ(collected.header.station_id, "BOARD 2");
    int w = 0, h = 0, sw = 0, sh = 0;
    std::vector<std::vector<std::uint8_t>> pages = dcx_pages_by_netpbm(received_file(1, collected.handle), w, h);
    ASSERT_EQ(pages.size(), 1u);
    // Board 1 receives exactly the page board 2 held, page 5 drawn 400 rows high.
    EXPECT_TRUE(pages[0] == pbm_pixels(page_pbm(5, 400), sw, sh));
}

TEST_F(Exchange, AGroupSendCallsEveryDestinationWithItsOwnLogEntry)
{
    board(1, answering());
    for (int number = 2; number <= 4; ++number)
        board(number, answering());
    std::string list;
    // Each record carries the standard transfer type, one board's number and a name. The encoded
    // records are concatenated into a list file in board 1's CAS directory, and the event's
    // phone_number names that file.
    for (int number = 2; number <= 4; ++number) {
        GroupControlRecord destination;
        destination.transfer_type = TRANSFER_FAX_STANDARD;
        destination.phone_number = phone(number);
        destination.name = "Office " + std::to_string(number);
        auto bytes = encode_group_record(destination);
        list.append(bytes.begin(), bytes.end());
    }
    write_file(m_dir / "board1" / "1260C001.gcf", list);
    ControlFileHeader group = fax_to(0);
    group.event_type = EVENT_GROUP_SEND;
    group.phone_number = "1260C001.gcf";
    ASSERT_GT(submit(1, group, { document(pcx_page(1), FILE_TYPE_PCX) }), 0);

    std::vector<QueuedEvent> logged = wait_for_events(1, LOG, 3);
    ASSERT_EQ(logged.size(), 3u) << m_boards[0]->log();
    std::set<std::string> reached;
    // There is one log entry per destination, carrying that destination's number and its record
    // name as addressee. They go into a set because the calls may be logged in any order.
    for (const QueuedEvent& event : logged) {
        EXPECT_EQ(event.header.event_status, 0) << event.header.phone_number;
        EXPECT_EQ(event.header.transfer_type, TRANSFER_FAX_STANDARD);
        reached.insert(event.header.phone_number + " " + event.header.addressee);
    }
    EXPECT_EQ(reached, (std::set<std::string> { "555-1002 Office 2", "555-1003 Office 3", "555-1004 Office 4" }));
    for (int number = 2; number <= 4; ++number) {
        QueuedEvent received = wait_for_events(number, RECEIVED, 1).at(0);
        EXPECT_EQ(received.header.transfer_type, TRANSFER_FAX_STANDARD);
        EXPECT_EQ(received.header.page_count, 1);
    }
}

TEST_F(Exchange, AManualReceiveAnswersTheCallThatRingsNow)
{
    board(1, answering());
    board(2, answering(0));
    // A polled receive with "M" as its number takes a call that rings on board 2, which never
    // answers by itself. Submitted while nothing rings, it fails with -0x0289.
    ControlFileHeader manual = fax_to(0);
    manual.event_type = EVENT_POLLED_RECEIVE;
    manual.phone_number = "M";
    ASSERT_GT(submit(2, manual, {}), 0);
    QueuedEvent nothing_rings = wait_for_events(2, LOG, 1).at(0);
    EXPECT_EQ(nothing_rings.header.event_status, -0x0289);

    ASSERT_GT(submit(1, fax_to(2), { document(pcx_page(1), FILE_TYPE_PCX) }), 0);
    select_board(0xCC);
    BoardState state;
    // Polls up to 500 times at 2 ms for board 2's action 2, its ringing state, then submits the
    // manual receive again.
    for (int i = 0; i < 500 && state.current_action != 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state = decode_hardware_status();
    }
    ASSERT_EQ(state.current_action, 2) << "board 2 rings";
    ASSERT_GT(submit(2, manual, {}), 0);
    EXPECT_EQ(wait_for_events(1, LOG, 1).at(0).header.event_status, 0) << m_boards[0]->log();
    // Board 2's log holds the failed first attempt and then the successful second one.
    std::vector<QueuedEvent> logged = wait_for_events(2, LOG, 2);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1].header.event_status, 0) << m_boards[1]->log();
    EXPECT_EQ(wait_for_events(2, RECEIVED, 1).at(0).header.page_count, 1);
}

// Waits until the board's line is in the handshake or sending pages.
void wait_until_in_call(int board_number)
{
    // Board n is selected as 0xCA + n and stays selected after the return, which the abort test
    // relies on. The loop waits up to 1000 times at 10 ms, about 10 s.
    select_board(static_cast<std::uint8_t>(0xCA + board_number));
    BoardState state;
    for (int i = 0; i < 1000 && state.current_action != 5 && state.current_action != 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state = decode_hardware_status();
    }
    // An ASSERT inside a helper returns only from the helper, so the calling test keeps running
    // after a failure here.
    ASSERT_TRUE(state.current_action == 5 || state.current_action == 3) << state.current_action;
}

TEST_F(Exchange, ASenderKilledMidCallSendsTheEventAgainAfterItsRestart)
{
    // The sender paces the call in real time, so there is a call to cut.
    CasManager& sender = board(1, answering(), { "-r" });
    board(2, answering());
    ASSERT_GT(submit(1, fax_to(2), { document(pcx_page(1), FILE_TYPE_PCX) }), 0);
    wait_until_in_call(1);
    sender.kill_hard();
    // With the sender killed mid-call, the receiver logs "nothing received".
    EXPECT_TRUE(log_shows(*m_boards[1], "nothing received")) << m_boards[1]->log();

    // The restart uses board 1's directory and number but not -r. It sends the interrupted event
    // again, and that send ends in board 1's log with status 0 and leaves SPOOL empty.
    CasManager restarted(1, m_dir / "board1", { "-n", phone(1) });
    ASSERT_TRUE(restarted.start()) << restarted.log();
    QueuedEvent sent = wait_for_events(1, LOG, 1).at(0);
    EXPECT_EQ(sent.header.event_status, 0) << restarted.log();
    std::vector<QueuedEvent> received = wait_for_events(2, RECEIVED, 1);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received.at(0).header.event_status, 0);
    EXPECT_TRUE(fs::is_empty(m_dir / "board1" / "SPOOL"));
}

TEST_F(Exchange, AReceiverKilledMidCallLeavesNoFaxBehind)
{
    board(1, answering(), { "-r" });
    CasManager& receiver = board(2, answering());
    ASSERT_GT(submit(1, fax_to(2), { document(pcx_page(1), FILE_TYPE_PCX) }), 0);
    wait_until_in_call(1);
    receiver.kill_hard();
    QueuedEvent sent = wait_for_events(1, LOG, 1).at(0);
    // The sender logs -0x0284 once the receiver is gone. The restarted board 2 has an empty
    // receive queue and nothing in SPOOL.
    EXPECT_EQ(sent.header.event_status, -0x0284) << m_boards[0]->log();

    CasManager restarted(2, m_dir / "board2", { "-n", phone(2) });
    ASSERT_TRUE(restarted.start()) << restarted.log();
    select_board(0xCC);
    std::uint16_t count = 0, unused = 0;
    cas_queue_status(RECEIVED, count, unused);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(fs::is_empty(m_dir / "board2" / "SPOOL"));
}

TEST_F(Exchange, ACallCutAfterTheFirstPageKeepsThatPageWithTheError)
{
    board(1, answering(), { "-r" });
    board(2, answering());
    ASSERT_GT(submit(1, fax_to(2), { document(pcx_page(1), FILE_TYPE_PCX), document(pcx_page(2), FILE_TYPE_PCX) }), 0);
    // The receiving board's event status counts the pages as they come.
    select_board(0xCC);
    EventStatusBytes status {};
    ControlFileHeader receiving;
    // Polls up to 3000 times at 10 ms, about 30 s, reading board 2's event status until it counts
    // one page. Negative status results are skipped.
    for (int i = 0; i < 3000 && receiving.page_count < 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (cas_event_status(status).value() >= 0)
            receiving = decode_event_status(status).header;
    }
    ASSERT_EQ(receiving.page_count, 1);
    EXPECT_EQ(receiving.event_type, EVENT_RECEIVE);
    EXPECT_EQ(receiving.event_status, STATUS_RECEIVING);
    EXPECT_EQ(receiving.station_id, "BOARD 1");
    // Board 1, at 0xCB, aborts its send after the first page has reached board 2.
    select_board(0xCB);
    EXPECT_EQ(cas_abort_event().code(), CasCode::none);

    // The sender logs -0x0464, the same status as the real-time abort. The receiver queues the one
    // page it got, with status -0x0284.
    EXPECT_EQ(wait_for_events(1, LOG, 1).at(0).header.event_status, -0x0464);
    QueuedEvent kept = wait_for_events(2, RECEIVED, 1).at(0);
    EXPECT_EQ(kept.header.event_status, -0x0284);
    EXPECT_EQ(kept.header.page_count, 1);
    ASSERT_EQ(kept.records.size(), 1u);
    EXPECT_EQ(kept.records[0].file_pages, 1);
    int width = 0, height = 0, sent_width = 0, sent_height = 0;
    std::vector<std::vector<std::uint8_t>> pages = dcx_pages_by_netpbm(received_file(2, kept.handle), width, height);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0] == pbm_pixels(page_pbm(1, 400), sent_width, sent_height));
}

TEST_F(Exchange, AnAbortInRealTimeCancelsTheCallAndLeavesNoHalfFax)
{
    board(1, answering(), { "-r" });
    board(2, answering(), { "-r" });
    std::vector<FileTransferRecord> documents;
    // Five pages 2000 rows tall, with both boards in real time, keep the call long enough to
    // cancel it before any page arrives.
    for (int page = 1; page <= 5; ++page)
        documents.push_back(document(pcx_page(page, 2000), FILE_TYPE_PCX));
    ASSERT_GT(submit(1, fax_to(2), documents), 0);

    // Wait for the handshake to begin, then cancel as KSABORT does.
    wait_until_in_call(1);
    // wait_until_in_call(1) left board 1 selected, so this status read and the abort both address
    // board 1.
    EventStatusBytes status {};
    EXPECT_GE(cas_event_status(status).value(), 0);
    EventStatus running = decode_event_status(status);
    EXPECT_EQ(running.header.phone_number, "555-1002");
    EXPECT_EQ(running.header.event_status, STATUS_SENDING);
    EXPECT_EQ(running.current_file.file_path, documents[0].file_path) << "the file in transfer";
    EXPECT_EQ(cas_abort_event().code(), CasCode::none);

    QueuedEvent canceled = wait_for_events(1, LOG, 1).at(0);
    EXPECT_EQ(canceled.header.event_status, -0x0464);
    EXPECT_TRUE(log_shows(*m_boards[1], "nothing received")) << m_boards[1]->log();
    // 0xCC is board 2, whose receive queue must stay empty.
    select_board(0xCC);
    std::uint16_t count = 0, unused = 0;
    cas_queue_status(RECEIVED, count, unused);
    EXPECT_EQ(count, 0) << "no page arrived, so nothing was queued";
}

} // namespace
