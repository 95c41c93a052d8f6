// Documents and faxes built to exhaust the manager's memory, against a real
// casmgr: a DCX whose page table lists one long page again and again, long
// pages at a low resolution, a fax whose pages are metres long, and a
// document whose preparation the manager never survives. Each is refused,
// cut or failed with a CAS code; the manager stays within bounded memory,
// never loops on a document and keeps serving.
#include "fax_line.h"
#include "fixture.h"

#include <csignal>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr std::int16_t BAD_PCX_HEADER = -0x0282;
constexpr std::int16_t NO_MEMORY = -0x0308;
constexpr std::size_t PREPARATIONS_OFFSET = 143;

// Each attack takes gigabytes from a manager without its limits; with them
// the manager stays far below this, sanitizer overhead included.
constexpr long PEAK_MEMORY_LIMIT_KB = 600L * 1024;

long peak_memory_kb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

std::string run_ok(const std::string& command)
{
    RunResult result = run("/bin/sh", { "-c", command });
    EXPECT_EQ(result.code, 0) << command << ": " << result.err;
    return result.out;
}

// An all-white 1-bit PCX page by netpbm, its header's resolution set to
// x_dpi by y_dpi (netpbm writes none worth keeping).
std::string long_pcx_page(const fs::path& scratch, int height, int x_dpi, int y_dpi)
{
    fs::path path = scratch / "page.pcx";
    run_ok("pbmmake -white 1728 " + std::to_string(height) + " | ppmtopcx >" + path.string() + " 2>/dev/null");
    std::string page = read_file(path);
    EXPECT_GT(page.size(), 128u);
    page[12] = static_cast<char>(x_dpi & 0xFF);
    page[13] = static_cast<char>(x_dpi >> 8);
    page[14] = static_cast<char>(y_dpi & 0xFF);
    page[15] = static_cast<char>(y_dpi >> 8);
    return page;
}

void put_u32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A DCX whose page table has `entries` entries: with `repeat` every entry
// names the one page stored, else each its own copy of it.
std::string dcx_of(const std::string& page, std::size_t entries, bool repeat)
{
    std::string bytes(4 + 4 * (entries + 1), '\0');
    put_u32(bytes, 0, 987654321);
    for (std::size_t i = 0; i < entries; ++i) {
        put_u32(bytes, 4 + 4 * i, static_cast<std::uint32_t>(bytes.size() + (repeat ? 0 : i * page.size())));
    }
    for (std::size_t i = 0; i < (repeat ? 1 : entries); ++i)
        bytes += page;
    return bytes;
}

class PoisonTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (m_manager && m_manager->running()) {
            EXPECT_EQ(m_manager->stop(), 0) << m_manager->log();
        }
        select_board(0);
    }

    fs::path cas() const { return m_dir.path() / "CAS"; }

    void start_manager(std::vector<std::string> args = {})
    {
        if (!m_manager)
            m_manager = std::make_unique<CasManager>(1, cas(), std::move(args));
        select_board(0);
        ASSERT_TRUE(m_manager->start()) << m_manager->log();
        select_board(0xCB);
    }

    // A fax of one document to a number nobody has.
    int submit_document(const fs::path& document, std::uint8_t file_type, std::uint8_t transfer = TRANSFER_FAX_STANDARD)
    {
        ControlFileHeader header = send_header("poison");
        header.phone_number = "5559999";
        header.transfer_type = transfer;
        fs::path task = m_dir.path() / "task.tmp";
        write_file(task, control_file_bytes(header, {}, { file_record(document.string(), file_type) }));
        return cas_submit_task(task.string()).value();
    }

    std::optional<ControlFileHeader> logged(std::uint16_t handle)
    {
        int fd = cas_open_file(handle, 0, 2).value();
        if (fd < 0)
            return std::nullopt;
        std::string bytes = read_descriptor(fd);
        if (bytes.size() < CONTROL_HEADER_SIZE)
            return std::nullopt;
        return decode_event(handle, bytes).header;
    }

    ControlFileHeader wait_logged(std::uint16_t handle)
    {
        for (int i = 0; i < 3000; ++i) {
            if (auto header = logged(handle))
                return *header;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "event " << handle << " never reached the log\n" << m_manager->log();
        return {};
    }

    bool wait_for_log_text(const std::string& text, std::size_t times)
    {
        for (int i = 0; i < 3000; ++i) {
            std::string log = m_manager->log();
            std::size_t found = 0;
            for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
                ++found;
            if (found >= times)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    RunDirectory m_run;
    TempDir m_dir;
    std::unique_ptr<CasManager> m_manager;
};

// A 262 KB DCX listing one 1728 x 32767 page at 20 dpi sixty times would be
// scaled to more than 4 GB of fax pages; twenty real copies of that page, to
// more than a gigabyte.
TEST_F(PoisonTest, DocumentsThatWouldTakeGigabytesAreRefusedWithinBoundedMemory)
{
    std::string page = long_pcx_page(m_dir.path(), 32767, 204, 20);
    struct Case {
        const char* name;
        std::string dcx;
        std::int16_t status;
    };
    std::vector<Case> cases { { "one page listed sixty times", dcx_of(page, 60, true), BAD_PCX_HEADER },
                              { "twenty long pages at 20 dpi", dcx_of(page, 20, false), NO_MEMORY } };
    start_manager();
    for (const Case& attack : cases) {
        SCOPED_TRACE(attack.name);
        fs::path document = m_dir.path() / "POISON.DCX";
        write_file(document, attack.dcx);
        int handle = submit_document(document, FILE_TYPE_DCX);
        ASSERT_GT(handle, 0);
        ControlFileHeader header = wait_logged(static_cast<std::uint16_t>(handle));
        EXPECT_EQ(header.event_status, attack.status) << m_manager->log();
        EXPECT_TRUE(m_manager->running());
        EXPECT_EQ(cas_installed(), 0xFF) << "the manager keeps serving";
        long peak = peak_memory_kb(m_manager->pid());
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, PEAK_MEMORY_LIMIT_KB) << "peak memory of the manager, in KB";
    }
    EXPECT_EQ(m_manager->log().find("dialling"), std::string::npos) << "no call for a poison document";
}

// A manager killed while it prepares a document's pages (as a document that
// crashed it would) does not try them for ever: after two such starts the
// event fails with a CAS code instead of being prepared again.
TEST_F(PoisonTest, APreparationTheManagerNeverSurvivesIsNotTriedAThirdTime)
{
    fs::path document = m_dir.path() / "LONG.TXT";
    {
        std::ofstream text(document);
        for (int page = 1; page <= 300; ++page) {
            for (int line = 1; line <= 55; ++line)
                text << "Page " << page << ", line " << line << ": the quick brown fox jumps over the lazy dog\n";
            text << '\f';
        }
    }
    start_manager();
    int handle = submit_document(document, FILE_TYPE_OTHER, TRANSFER_FAX_FINE);
    ASSERT_GT(handle, 0);
    char started[64];
    std::snprintf(started, sizeof started, "event %04X started", handle);
    for (std::uint8_t round = 1; round <= 2; ++round) {
        ASSERT_TRUE(wait_for_log_text(started, round)) << m_manager->log();
        m_manager->kill_hard();
        std::string pending = read_file(cas() / "QUEUE" / queued_task_file_name(static_cast<std::uint16_t>(handle)));
        ASSERT_GT(pending.size(), PREPARATIONS_OFFSET) << "still pending after the kill";
        EXPECT_EQ(static_cast<std::uint8_t>(pending[PREPARATIONS_OFFSET]), round)
            << "the attempt was on disk before the pages were begun";
        start_manager();
    }
    ControlFileHeader header = wait_logged(static_cast<std::uint16_t>(handle));
    EXPECT_EQ(header.event_status, NO_MEMORY) << m_manager->log();
    EXPECT_EQ(m_manager->log().find("dialling"), std::string::npos) << "the third start prepares nothing";
}

// A caller on the exchange sends seventy all-white pages of 1728 x 32767 at
// standard resolution: decoded whole and doubled they would take 1.5 GB.
// The manager keeps the fax, each page cut at the page-length limit, and
// decodes it one page at a time.
TEST_F(PoisonTest, AFaxOfPagesMetresLongIsCutAndStoredWithinBoundedMemory)
{
    constexpr int PAGES = 70;
    fs::path tiff = m_dir.path() / "long.tif";
    for (int page = 0; page < PAGES; ++page)
        run_ok("pbmmake -white 1728 32767 | pamtotiff -g4 -xresolution 204 -yresolution 98 "
               + std::string(page ? "-append " : "") + "-output " + tiff.string());
    start_manager({ "-n", "5550002" });
    ASSERT_GE(cas_autoreceive_set(1).value(), 0);

    TempDir spool;
    LineSettings settings;
    settings.number = "5550001";
    settings.local_ident = "LONG PAGES";
    settings.spool_directory = spool.path();
    FaxLine caller(settings);
    std::string error;
    ASSERT_TRUE(caller.start(error)) << error;
    OutgoingCall call;
    call.number = "5550002";
    call.send_file = tiff;
    ASSERT_TRUE(caller.place_call(call));
    std::optional<CallOutcome> sent;
    for (int i = 0; i < 12000 && !sent; ++i) {
        sent = caller.take_outcome();
        if (!sent)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(sent) << "the call never ended";
    EXPECT_EQ(sent->cas_error, 0) << sent->reason;
    EXPECT_EQ(sent->pages, PAGES);

    std::optional<ControlFileHeader> received;
    for (int i = 0; i < 3000 && !received; ++i) {
        int handle = cas_find_first(0xFFFF, 0, 1).value();
        if (handle >= 0) {
            int fd = cas_open_file(static_cast<std::uint16_t>(handle), 0, 1).value();
            std::string bytes = fd >= 0 ? read_descriptor(fd) : std::string();
            if (bytes.size() >= CONTROL_HEADER_SIZE)
                received = decode_event(static_cast<std::uint16_t>(handle), bytes).header;
        }
        if (!received)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(received) << "the fax was not stored\n" << m_manager->log();
    EXPECT_EQ(received->event_status, 0);
    EXPECT_EQ(received->page_count, PAGES);
    EXPECT_NE(m_manager->log().find("cut there"), std::string::npos) << m_manager->log();
    long peak = peak_memory_kb(m_manager->pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, PEAK_MEMORY_LIMIT_KB) << "peak memory of the manager, in KB";
}

} // namespace
