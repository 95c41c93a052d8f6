// What a call brought in, into the store: received pages become one DCX file
// in RECEIVED/ and a receive queue entry; a file transfer's files go to
// RECEIVED/ under the names they were sent with, as one receive event. The
// line's TIFF and spooled files are removed once they are stored.
#pragma once

#include "fax_line.h"
#include "queue_store.h"

#include <ctime>
#include <string>

class Reception {
public:
    Reception(QueueStore& store, std::string spool_directory);

    // Files whatever the ended call received (nothing for a call that sent).
    void file(const CallOutcome& outcome);

private:
    void store_fax(const CallOutcome& outcome);
    void store_files(const CallOutcome& outcome);

    QueueStore& m_store;
    std::string m_spool;
};

// The name under which the received data files are kept in RECEIVED/.
std::string received_fax_name(const std::tm& when, int counter);
