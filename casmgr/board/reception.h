// What a call brought in, into the store: received pages become one DCX file
// in RECEIVED/ and a receive queue entry; a file transfer's files go to
// RECEIVED/ under the names they were sent with, as one receive event. The
// line's TIFF and spooled files are removed once they are stored. Then the
// reception command hears of the reception, stored or not.
//
// Decoding the pages is the long part: with a worker it runs there, and the
// DCX file and its entry are stored on the manager's thread when it is done.
#pragma once

#include "background_work.h"
#include "fax_line.h"
#include "queue_store.h"
#include "reception_command.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Received pages beyond these are not kept: a page is cut at the page-length
// limit, pages after the most a fax may have are dropped, and a page wider
// than the widest T.30 page (A3 at 16 dots a millimetre) refuses the fax.
inline constexpr int RECEIVED_MAX_WIDTH = 4864;
inline constexpr int RECEIVED_MAX_ROWS = 256 * 196;  // 256 inches at fine resolution, after doubling
inline constexpr int RECEIVED_MAX_PAGES = 1023;

// A received TIFF as the DCX file to store.
struct DecodedFax {
    std::uint16_t cas_error = 0;  // 0: the pages are in `dcx`
    std::string detail;           // for the log, when not
    bool standard = false;        // sent at standard resolution (rows doubled here)
    int pages = 0;
    int pages_cut = 0;            // longer than the page-length limit
    bool pages_dropped = false;   // more than RECEIVED_MAX_PAGES came
    std::vector<std::uint8_t> dcx;
};

// One page at a time, so memory stays that of one page; never throws.
DecodedFax decode_received_fax(const std::string& tiff_path);

class Reception {
public:
    // Without a worker the pages are decoded at once, on the caller's thread.
    Reception(QueueStore& store, std::string spool_directory, Worker* worker = nullptr);

    // Files whatever the ended call received (nothing for a call that sent);
    // `then` runs on the manager's thread once all of it is stored.
    void file(const CallOutcome& outcome, std::function<void()> then = {});
    // The command to run after each reception; none by default.
    void set_command(ReceptionCommand* command) { m_command = command; }

private:
    bool store_fax(const CallOutcome& outcome, const DecodedFax& fax);
    bool store_files(const CallOutcome& outcome);
    void report(const ReceptionReport& report);

    QueueStore& m_store;
    std::string m_spool;
    Worker* m_worker;
    ReceptionCommand* m_command = nullptr;
};

// The name under which the received data files are kept in RECEIVED/.
std::string received_fax_name(const std::tm& when, int counter);
