/*
 * Keeps the three event queues as one control file per event in the QUEUE, RECEIVE and LOG
 * directories, and mirrors them in memory. m_events maps each handle to its queue, position and
 * status, and m_order holds each queue's positions sorted for walking. open must run first: it
 * locks the CAS directory, creates the layout and rebuilds both maps from the files, quarantining
 * what fails the checks. Each later change writes or removes the file through StoreFiles first and
 * updates the maps only when that succeeds. Events leaving the pending queue take along converted
 * documents and document copies that no other pending event still names.
 */
#include "queue_store.h"

#include "cas_codes.h"
#include "cas_protocol.h"
#include "control_file.h"
#include "converted_file.h"
#include "log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using cas::QUEUE_LOG;
using cas::QUEUE_PENDING;
using cas::QUEUE_RECEIVE;

namespace {

// Indexed by queue number; the same index selects m_queue_directories and m_order.
const char* const QUEUE_DIRECTORIES[QUEUE_COUNT] = { "QUEUE", "RECEIVE", "LOG" };
// The limit counts the trailing '/' that open appends, so 79 characters plus the slash is the
// longest path accepted.
constexpr std::size_t CAS_DIRECTORY_LIMIT = 80;
constexpr int EVENT_NOT_FOUND = cas_failure(CasCode::event_not_found);
// Every handle in use: "Internal buffer overflow".
constexpr int NO_FREE_HANDLE = cas_failure(CasCode::internal_overflow);

// The handle a task name stands for, when it is exactly the name of one.
std::optional<std::uint16_t> handle_of_task_name(const std::string& name)
{
    // Only twelve-character names can be task names.
    if (name.size() != 12)
        return std::nullopt;
    // These four characters, taken in this order, are read as hexadecimal. The round trip at the
    // end rejects any name that queued_task_file_name would not produce for that handle, so every
    // other character must match exactly.
    std::string digits { name[3], name[1], name[2], name[0] };
    char* end = nullptr;
    unsigned long value = std::strtoul(digits.c_str(), &end, 16);
    // Trailing non-hex characters, handle 0 and values above 16 bits are refused.
    if (*end != 0 || value == 0 || value > 0xFFFF)
        return std::nullopt;
    auto handle = static_cast<std::uint16_t>(value);
    if (queued_task_file_name(handle) != name)
        return std::nullopt;
    return handle;
}

// Creates the directory with mode 0700 when asked, and accepts one that already exists. O_NOFOLLOW
// makes the open fail when the name is a symbolic link. Returns the descriptor, or -1 with errno
// set.
int open_directory(int parent, const char* name, bool create)
{
    if (create && ::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Pending events sort by event date and time before sequence. The other queues leave date and time
// at zero, so they sort by sequence alone, and the handle breaks any tie.
QueuePosition position_of(std::uint8_t queue, std::uint16_t handle, const Bytes& control_file)
{
    ControlFileHeader header = control_file_header(control_file);
    QueuePosition position;
    position.sequence = header.queue_sequence;
    position.handle = handle;
    if (queue == QUEUE_PENDING) {
        position.date = header.event_date;
        position.time = header.event_time;
    }
    return position;
}

// An event caught in the middle of a call is in one of these three states; rebuild turns it back
// to waiting.
bool interrupted(const Bytes& control_file)
{
    std::int16_t status = control_file_header(control_file).event_status;
    return status == STATUS_DIALED || status == STATUS_SENDING || status == STATUS_RECEIVING;
}

void set_event_status(Bytes& control_file, std::int16_t status)
{
    ControlFileHeader header = control_file_header(control_file);
    header.event_status = status;
    set_control_file_header(control_file, header);
}

} // namespace

// An out-of-range queue number gives an empty name rather than reading past the table.
const char* queue_directory_name(std::uint8_t queue)
{
    return queue < QUEUE_COUNT ? QUEUE_DIRECTORIES[queue] : "";
}

QueueStore::QueueStore(StoreFiles& files)
    : m_files(files)
{
}

// Closing the CAS directory descriptor also drops the flock taken in open. Descriptors never
// opened are still -1 and are skipped.
QueueStore::~QueueStore()
{
    for (int fd : { m_cas_directory, m_queue_directories[0], m_queue_directories[1], m_queue_directories[2],
                    m_received, m_quarantine })
        if (fd >= 0)
            ::close(fd);
}

bool QueueStore::open(const std::string& cas_directory, std::string& error)
{
    std::error_code ignored;
    // Errors from absolute and create_directories are ignored here; a path that cannot be used
    // shows up as a failure to open it below.
    std::filesystem::path path = std::filesystem::absolute(cas_directory, ignored).lexically_normal();
    std::filesystem::create_directories(path, ignored);
    m_cas_path = path.string();
    if (m_cas_path.empty() || m_cas_path.back() != '/')
        m_cas_path += '/';
    // The tools take the directory from an 80-character field and append
    // names to it; a longer path would reach them cut short.
    if (m_cas_path.size() > CAS_DIRECTORY_LIMIT) {
        error = "the CAS directory path " + m_cas_path + " is longer than 80 characters";
        return false;
    }
    m_cas_directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_cas_directory < 0) {
        error = "cannot open the CAS directory " + m_cas_path + ": " + std::strerror(errno);
        return false;
    }
    if (::faccessat(m_cas_directory, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        error = "the CAS directory " + m_cas_path + " is not writable";
        return false;
    }
    // The lock is non-blocking, so a second manager fails at once instead of waiting. The lock
    // lasts as long as m_cas_directory stays open.
    if (::flock(m_cas_directory, LOCK_EX | LOCK_NB) != 0) {
        error = "the CAS directory " + m_cas_path + " is in use by another casmgr";
        return false;
    }
    if (!open_layout(error))
        return false;
    // Temporary-prefixed files are cleared before the queues are read, so they are never mistaken
    // for events.
    remove_temporary_files(m_cas_directory);
    remove_temporary_files(m_received);
    // Later stages first: an event found twice (a crash in the middle of a
    // move to the log) belongs where it went last.
    rebuild(QUEUE_LOG);
    rebuild(QUEUE_RECEIVE);
    rebuild(QUEUE_PENDING);
    // Runs after the pending queue is rebuilt, because the copies kept are those the pending
    // control files name.
    remove_unused_document_copies();
    return true;
}

bool QueueStore::open_layout(std::string& error)
{
    // Stops at the first queue directory that cannot be created or opened. Descriptors already
    // opened stay set and are closed by the destructor.
    for (int queue = 0; queue < QUEUE_COUNT; ++queue) {
        m_queue_directories[queue] = open_directory(m_cas_directory, QUEUE_DIRECTORIES[queue], true);
        if (m_queue_directories[queue] < 0) {
            error = std::string("cannot create ") + m_cas_path + QUEUE_DIRECTORIES[queue] + ": " + std::strerror(errno);
            return false;
        }
    }
    m_received = open_directory(m_cas_directory, "RECEIVED", true);
    m_quarantine = open_directory(m_cas_directory, "QUARANTINE", true);
    if (m_received < 0 || m_quarantine < 0 || !m_documents.open(m_cas_directory, m_cas_path)) {
        error = "cannot create the RECEIVED, QUARANTINE and DOCS directories in " + m_cas_path + ": "
            + std::strerror(errno);
        return false;
    }
    m_files.sync_directory(m_cas_directory);
    return true;
}

// A directory that cannot be listed is left alone, and a removal is logged only when it succeeds.
void QueueStore::remove_temporary_files(int directory)
{
    auto names = m_files.list(directory);
    if (!names)
        return;
    for (const std::string& name : *names)
        if (name.starts_with(STORE_TEMPORARY_PREFIX) && m_files.remove(directory, name) == 0)
            log_line("removed the half-written file %s", name.c_str());
}

void QueueStore::rebuild(std::uint8_t queue)
{
    int directory = m_queue_directories[queue];
    remove_temporary_files(directory);
    auto names = m_files.list(directory);
    if (!names)
        return;
    // Each file must pass four checks in turn: a task file name, a handle not yet indexed, a
    // readable file within MAX_CONTROL_FILE_SIZE, and no control_file_fault. It goes to QUARANTINE
    // at the first check it fails.
    for (const std::string& name : *names) {
        auto handle = handle_of_task_name(name);
        if (!handle) {
            quarantine(directory, QUEUE_DIRECTORIES[queue], name, "not a task file name");
            continue;
        }
        // Because open rebuilds LOG, then RECEIVE, then PENDING, the copy in the queue rebuilt
        // earlier stays and this one is quarantined.
        if (m_events.contains(*handle)) {
            quarantine(directory, QUEUE_DIRECTORIES[queue], name, "event already in another queue");
            continue;
        }
        auto bytes = m_files.read_whole(directory, name, MAX_CONTROL_FILE_SIZE);
        if (!bytes) {
            quarantine(directory, QUEUE_DIRECTORIES[queue], name, std::strerror(errno));
            continue;
        }
        std::string fault = control_file_fault(*bytes);
        if (!fault.empty()) {
            quarantine(directory, QUEUE_DIRECTORIES[queue], name, fault);
            continue;
        }
        if (queue == QUEUE_PENDING && interrupted(*bytes)) {
            // A call cut off by a crash or a kill runs again from the start.
            set_event_status(*bytes, STATUS_WAITING);
            // If this rewrite fails, the event is still indexed with status waiting, taken from
            // the edited bytes in memory.
            if (m_files.write_atomically(directory, name, *bytes) == 0)
                log_line("event %04X was interrupted; waiting again", *handle);
        }
        index(queue, *handle, *bytes);
        // Sequence numbers continue past the largest one found, so new events sort after every
        // rebuilt one; stored sequences 4 and 9 leave m_next_sequence at 10.
        m_next_sequence = std::max(m_next_sequence, control_file_header(*bytes).queue_sequence + 1);
        // New handles continue after the highest one in use.
        if (*handle < HIGHEST_EVENT_HANDLE && *handle >= m_next_handle)
            m_next_handle = static_cast<std::uint16_t>(*handle + 1);
    }
}

void QueueStore::quarantine(int directory, const std::string& directory_name, const std::string& name,
                            const std::string& why)
{
    // The file keeps its name behind the queue's name, as LOG-<task name>. When that name exists,
    // the suffixes .1, .2 and so on are tried in turn. Any error other than EEXIST is logged and
    // leaves the file where it is.
    std::string target = directory_name + "-" + name;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        int error = m_files.move(directory, name, m_quarantine, target);
        if (error == 0) {
            log_line("quarantined %s/%s (%s) as QUARANTINE/%s", directory_name.c_str(), name.c_str(), why.c_str(),
                     target.c_str());
            return;
        }
        if (error != EEXIST) {
            log_line("cannot quarantine %s/%s (%s): %s", directory_name.c_str(), name.c_str(), why.c_str(),
                     std::strerror(error));
            return;
        }
        target = directory_name + "-" + name + "." + std::to_string(attempt);
    }
}

std::uint16_t QueueStore::count(std::uint8_t queue) const
{
    // Handles are unique nonzero 16-bit values, so a queue holds at most 65535 events and the cast
    // loses nothing.
    return queue < QUEUE_COUNT ? static_cast<std::uint16_t>(m_order[queue].size()) : 0;
}

const QueuedEvent* QueueStore::find(std::uint8_t queue, std::uint16_t handle) const
{
    // One lookup in m_events; the event is returned only when it sits in the queue asked for.
    const QueuedEvent* event = find_anywhere(handle);
    return event && event->queue == queue ? event : nullptr;
}

const QueuedEvent* QueueStore::find_anywhere(std::uint16_t handle) const
{
    auto found = m_events.find(handle);
    return found == m_events.end() ? nullptr : &found->second;
}

const QueuedEvent* QueueStore::next_match(std::uint8_t queue, const std::optional<QueuePosition>& after,
                                          std::uint16_t status_match) const
{
    if (queue >= QUEUE_COUNT)
        return nullptr;
    const auto& order = m_order[queue];
    // upper_bound starts strictly after the given position, so a caller walks a queue by passing
    // back the position of the event it last got. Without a position, the walk starts at the
    // front.
    auto it = after ? order.upper_bound(*after) : order.begin();
    for (; it != order.end(); ++it) {
        const QueuedEvent& event = m_events.at(it->second);
        // STATUS_MATCH_ANY accepts every status; any other value is compared as a signed status.
        if (status_match == STATUS_MATCH_ANY || event.status == static_cast<std::int16_t>(status_match))
            return &event;
    }
    return nullptr;
}

const QueuedEvent* QueueStore::first_due(std::uint16_t date, std::uint16_t time) const
{
    // Pending positions run in date, time and sequence order, so the walk ends at the first event
    // later than the given moment, passing over earlier events that are not waiting. With events
    // at 10:00 (sending) and 10:05 (waiting), asking at 10:07 returns the second; asking at 10:03
    // returns nothing.
    for (const auto& [position, handle] : m_order[QUEUE_PENDING]) {
        if (std::tie(position.date, position.time) > std::tie(date, time))
            return nullptr;
        const QueuedEvent& event = m_events.at(handle);
        if (event.status == STATUS_WAITING)
            return &event;
    }
    return nullptr;
}

int QueueStore::open_control_file(std::uint8_t queue, std::uint16_t handle)
{
    // The index is checked before the disk, so an event in another queue, or in none, gives
    // EVENT_NOT_FOUND without touching files. An open failure becomes a negated CAS code from
    // errno.
    if (!find(queue, handle))
        return EVENT_NOT_FOUND;
    int fd = m_files.open_for_reading(m_queue_directories[queue], queued_task_file_name(handle));
    return fd >= 0 ? fd : cas_code_from_errno(errno);
}

std::optional<Bytes> QueueStore::read_control_file(std::uint8_t queue, std::uint16_t handle)
{
    if (!find(queue, handle))
        return std::nullopt;
    auto bytes = m_files.read_whole(m_queue_directories[queue], queued_task_file_name(handle), MAX_CONTROL_FILE_SIZE);
    // A file changed behind the manager's back into something unsound is not
    // handed on as if it were an event.
    if (bytes && !control_file_fault(*bytes).empty())
        return std::nullopt;
    return bytes;
}

int QueueStore::allocate_handle()
{
    // Walks handles round-robin from m_next_handle through 1..HIGHEST_EVENT_HANDLE, skipping any
    // handle a queue still holds. The modulo and +1 wrap 0x7FFF back to 1 and move 5 on to 6.
    // After HIGHEST_EVENT_HANDLE tries, every handle in that range has been seen.
    for (int tries = 0; tries < HIGHEST_EVENT_HANDLE; ++tries) {
        std::uint16_t handle = m_next_handle;
        m_next_handle = static_cast<std::uint16_t>(handle % HIGHEST_EVENT_HANDLE + 1);
        if (!m_events.contains(handle))
            return handle;
    }
    return NO_FREE_HANDLE;
}

int QueueStore::store(std::uint8_t queue, std::uint16_t handle, Bytes& control_file, std::uint32_t sequence)
{
    // The sequence is stamped into the header before the atomic write, so the file on disk carries
    // the position it will be rebuilt with. Returns 0, or the write's errno as a negated CAS code.
    ControlFileHeader header = control_file_header(control_file);
    header.queue_sequence = sequence;
    set_control_file_header(control_file, header);
    int error = m_files.write_atomically(m_queue_directories[queue], queued_task_file_name(handle), control_file);
    return error == 0 ? 0 : cas_code_from_errno(error);
}

int QueueStore::add_pending(Bytes control_file)
{
    int handle = allocate_handle();
    if (handle < 0)
        return handle;
    // The status is forced to waiting, whatever the caller's bytes held.
    set_event_status(control_file, STATUS_WAITING);
    int result = store(QUEUE_PENDING, static_cast<std::uint16_t>(handle), control_file, m_next_sequence);
    if (result < 0)
        return result;
    // The sequence is used up only after the file is written, so a failed write leaves no gap in
    // the numbering.
    ++m_next_sequence;
    index(QUEUE_PENDING, static_cast<std::uint16_t>(handle), control_file);
    return handle;
}

int QueueStore::add_received(Bytes control_file)
{
    int handle = allocate_handle();
    if (handle < 0)
        return handle;
    int result = store(QUEUE_RECEIVE, static_cast<std::uint16_t>(handle), control_file, m_next_sequence);
    if (result < 0)
        return result;
    ++m_next_sequence;
    index(QUEUE_RECEIVE, static_cast<std::uint16_t>(handle), control_file);
    return handle;
}

int QueueStore::rewrite(std::uint8_t queue, std::uint16_t handle, Bytes control_file)
{
    const QueuedEvent* event = find(queue, handle);
    if (!event)
        return EVENT_NOT_FOUND;
    // The stored sequence is kept. A pending event's date and time may have changed, though, so
    // the event is unindexed and indexed again to re-sort it.
    int result = store(queue, handle, control_file, event->position.sequence);
    if (result < 0)
        return result;
    unindex(handle);
    index(queue, handle, control_file);
    return 0;
}

int QueueStore::remove(std::uint8_t queue, std::uint16_t handle)
{
    if (!find(queue, handle))
        return EVENT_NOT_FOUND;
    std::optional<Bytes> control_file;
    // Only a pending event's control file is read, and it is read before its file goes, because
    // the documents to remove are found from it afterwards.
    if (queue == QUEUE_PENDING)
        control_file = read_control_file(queue, handle);
    int error = m_files.remove(m_queue_directories[queue], queued_task_file_name(handle));
    // A file that is already missing still counts as removed, so the index drops the event.
    if (error != 0 && error != ENOENT)
        return cas_code_from_errno(error);
    unindex(handle);
    if (control_file)
        remove_converted_documents(handle, *control_file);
    return 0;
}

int QueueStore::move_to_log(std::uint16_t handle, Bytes control_file, int log_limit)
{
    if (!find(QUEUE_PENDING, handle))
        return EVENT_NOT_FOUND;
    // The log copy is durable before the pending copy goes; a crash between
    // the two leaves a duplicate that the next start resolves for the log.
    int result = store(QUEUE_LOG, handle, control_file, m_next_sequence);
    if (result < 0)
        return result;
    ++m_next_sequence;
    // The result of this removal is not checked; a pending copy left behind is quarantined as a
    // duplicate at the next start, since LOG is rebuilt first.
    m_files.remove(m_queue_directories[QUEUE_PENDING], queued_task_file_name(handle));
    unindex(handle);
    index(QUEUE_LOG, handle, control_file);
    remove_converted_documents(handle, control_file);
    // Trims from the front of the log order, the lowest sequence, until at most log_limit entries
    // remain. A limit of zero or less keeps everything, and a failed removal stops the trim.
    while (log_limit > 0 && m_order[QUEUE_LOG].size() > static_cast<std::size_t>(log_limit))
        if (remove(QUEUE_LOG, m_order[QUEUE_LOG].begin()->second) < 0)
            break;
    return 0;
}

bool QueueStore::pending_event_names(const std::string& path, std::uint16_t except)
{
    // Every other pending control file is read from disk, so the cost grows with the pending
    // queue. Files that fail to read or check count as naming nothing.
    for (const auto& [position, handle] : m_order[QUEUE_PENDING]) {
        if (handle == except)
            continue;
        auto control_file = read_control_file(QUEUE_PENDING, handle);
        if (!control_file)
            continue;
        std::vector<std::string> named = control_file_documents(*control_file);
        if (std::ranges::find(named, path) != named.end())
            return true;
    }
    return false;
}

// The documents kssend converted for an event, and the copies of another
// user's documents, are ours, not the user's: they go when the last pending
// event that names them has left, whatever the delete-files flag says. Only
// a copy, or a regular file with one link directly in the CAS directory and
// named as kssend names converted files, is ever removed.
void QueueStore::remove_converted_documents(std::uint16_t handle, const Bytes& control_file)
{
    for (const std::string& path : control_file_documents(control_file)) {
        if (m_documents.is_copy(path)) {
            if (!pending_event_names(path, handle))
                m_documents.remove(path);
            continue;
        }
        auto name = converted_document_name(path);
        if (!name || pending_event_names(path, handle))
            continue;
        int fd = m_files.open_for_reading(m_cas_directory, *name);
        if (fd < 0)
            continue;  // gone already (deleted as a sent file), or not a plain file
        ::close(fd);
        if (m_files.remove(m_cas_directory, *name) == 0)
            log_line("event %04X: removed the converted document %s", handle, name->c_str());
    }
}

std::optional<std::string> QueueStore::converted_document_name(const std::string& path) const
{
    // m_cas_path ends in '/', so the prefix match also requires the slash. The rest of the path
    // must then pass plain_file_name and is_converted_file_name.
    if (!path.starts_with(m_cas_path))
        return std::nullopt;
    std::string name = path.substr(m_cas_path.size());
    if (!plain_file_name(name) || !is_converted_file_name(name))
        return std::nullopt;
    return name;
}

// Copies left by a crash between copying and queueing belong to no event.
void QueueStore::remove_unused_document_copies()
{
    // Gathers every path named by a readable, sound pending control file; remove_all_but then
    // drops the copies not among them.
    std::set<std::string> in_use;
    for (const auto& [position, handle] : m_order[QUEUE_PENDING]) {
        auto control_file = read_control_file(QUEUE_PENDING, handle);
        if (!control_file)
            continue;
        for (std::string& path : control_file_documents(*control_file))
            in_use.insert(std::move(path));
    }
    m_documents.remove_all_but(in_use);
}

void QueueStore::index(std::uint8_t queue, std::uint16_t handle, const Bytes& control_file)
{
    QueuedEvent event;
    event.queue = queue;
    event.position = position_of(queue, handle, control_file);
    event.status = control_file_header(control_file).event_status;
    // m_events is overwritten, but an earlier m_order entry for the handle is not erased, so
    // callers unindex first when the handle may already be indexed.
    m_events[handle] = event;
    m_order[queue][event.position] = handle;
}

void QueueStore::unindex(std::uint16_t handle)
{
    // An unknown handle is ignored. The position kept in m_events finds the entry to erase from
    // m_order.
    auto found = m_events.find(handle);
    if (found == m_events.end())
        return;
    m_order[found->second.queue].erase(found->second.position);
    m_events.erase(found);
}
