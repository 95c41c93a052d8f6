// libFuzzer harness for what a fax modem sends back: result lines, the
// capability lists and Class 1 data with its DLE framing, cut into reads of
// any size. Whatever comes, a line stays within its limit and holds no line
// end, text for the log is printable, the data taken does not depend on how
// the reads were cut, and our own stuffing always reads back unchanged.
#include "fuzz_check.h"
#include "modem_channel.h"

#include <algorithm>
#include <span>

namespace {

// The input's first byte picks the read sizes, the second how much data a
// data read may take; the rest is what the modem sends.
struct Reads {
    std::span<const std::uint8_t> bytes;
    std::size_t chunk = 1;
    std::size_t at = 0;

    bool more() const { return at < bytes.size(); }
    std::span<const std::uint8_t> next()
    {
        std::size_t size = std::min(chunk, bytes.size() - at);
        auto part = bytes.subspan(at, size);
        at += size;
        chunk = chunk * 5 % 61 + 1;
        return part;
    }
};

void check_line(const std::string& line)
{
    FUZZ_CHECK(line.size() <= MODEM_LINE_MAX);
    FUZZ_CHECK(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
    std::string shown = cleaned_modem_text(line);
    FUZZ_CHECK(shown.size() == line.size());
    FUZZ_CHECK(std::all_of(shown.begin(), shown.end(), [](char c) { return c >= 0x20 && c < 0x7F; }));
    ModemResult result = ModemResult::timeout;
    if (parse_result_code(line, result))
        FUZZ_CHECK(result != ModemResult::timeout && result != ModemResult::gone);
    for (int value : parse_modulation_list(line))
        FUZZ_CHECK(value >= 0 && value <= 255);
    for (const std::string& item : split_capability_list(line))
        FUZZ_CHECK(!item.empty() && item.size() <= line.size());
}

// All the data up to DLE ETX, taken in reads cut as `reads` says.
std::vector<std::uint8_t> take_all_data(Reads reads, std::size_t limit, DataRead& status)
{
    ModemInput input;
    std::vector<std::uint8_t> out;
    status = DataRead::more;
    while (status == DataRead::more && reads.more()) {
        input.add(reads.next());
        status = input.take_data(out, limit);
        // A DLE SUB stands for two DLEs: one read may pass the limit by two.
        FUZZ_CHECK(out.size() <= limit + 2);
        FUZZ_CHECK(status != DataRead::overflow || out.size() > limit);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 16384)
        return 0;
    std::size_t chunk = data[0] % 64 + 1;
    std::size_t limit = static_cast<std::size_t>(data[1]) * 64 + 1;
    std::span<const std::uint8_t> modem(data + 2, size - 2);

    // Result lines, read in pieces as they come from the device.
    {
        ModemInput input;
        Reads reads { modem, chunk };
        std::string line;
        std::size_t lines = 0;
        while (reads.more()) {
            input.add(reads.next());
            while (input.take_line(line)) {
                check_line(line);
                FUZZ_CHECK(++lines <= modem.size());
            }
        }
    }

    // The same bytes as data: however the reads are cut, the same data and
    // the same end.
    DataRead cut_status = DataRead::more;
    DataRead whole_status = DataRead::more;
    std::vector<std::uint8_t> cut = take_all_data(Reads { modem, chunk }, limit, cut_status);
    std::vector<std::uint8_t> whole = take_all_data(Reads { modem, modem.size() + 1 }, limit, whole_status);
    FUZZ_CHECK(cut_status == whole_status);
    if (cut_status != DataRead::overflow)
        FUZZ_CHECK(cut == whole);
    // Never more bytes out than in, but for DLE SUB (two for two).
    FUZZ_CHECK(whole.size() <= modem.size());

    // What we send: stuffed and ended, it reads back unchanged and ends
    // exactly at its DLE ETX, whatever follows.
    std::vector<std::uint8_t> stuffed = dle_stuff(modem);
    FUZZ_CHECK(stuffed.size() == modem.size() + static_cast<std::size_t>(std::count(modem.begin(), modem.end(), DLE)));
    stuffed.push_back(DLE);
    stuffed.push_back(ETX);
    stuffed.insert(stuffed.end(), { 'O', 'K', '\r', '\n' });
    DataRead status = DataRead::more;
    std::vector<std::uint8_t> back = take_all_data(Reads { stuffed, chunk }, modem.size() + 2, status);
    FUZZ_CHECK(status == DataRead::end);
    FUZZ_CHECK(std::equal(back.begin(), back.end(), modem.begin(), modem.end()));
    return 0;
}
