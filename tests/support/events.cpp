/*
 * Converts between control-file bytes and the structures tests compare, always through ControlFile
 * for parsing and building. Events arrive as descriptors that are read to the end. Helpers build
 * files, alter header fields, read tags, and check a stored copy against a submission while
 * ignoring only the fields the store rewrites.
 */
#include "events.h"

#include <algorithm>
#include <unistd.h>

std::string read_descriptor(int fd)
{
    std::string bytes;
    char buffer[65536];
    ssize_t n;
    // Reading stops at end of file or at the first error, keeping what was read; the descriptor is
    // closed either way.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

QueuedEvent decode_event(std::uint16_t handle, const std::string& bytes)
{
    std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    // Short input is padded with zero bytes to a whole header, so from_bytes always has a header
    // to parse.
    raw.resize(std::max(raw.size(), CONTROL_HEADER_SIZE));
    ControlFile file = *ControlFile::from_bytes(std::move(raw));
    QueuedEvent event;
    event.handle = handle;
    event.header = file.header();
    // Cover text is taken only when the record offset lies within the original, unpadded bytes.
    if (event.header.record_offset <= bytes.size()) {
        std::span<const std::uint8_t> cover = file.cover_bytes();
        event.cover_text.assign(cover.begin(), cover.end());
    }
    event.records = file.records();
    return event;
}

std::string control_file_bytes(const ControlFileHeader& header, const std::string& cover_text,
                               const std::vector<FileTransferRecord>& records)
{
    std::vector<std::uint8_t> bytes = ControlFile::build(header, cover_text, records).take_bytes();
    return std::string(bytes.begin(), bytes.end());
}

std::string with_header_changed(const std::string& control_file, const std::function<void(ControlFileHeader&)>& change)
{
    auto file = ControlFile::from_bytes(std::vector<std::uint8_t>(control_file.begin(), control_file.end()));
    // Bytes that do not parse are returned unchanged.
    if (!file)
        return control_file;
    ControlFileHeader header = file->header();
    change(header);
    file->set_header(header);
    return std::string(file->bytes().begin(), file->bytes().end());
}

std::string tag_of(const std::string& control_file)
{
    auto file = ControlFile::from_bytes(std::vector<std::uint8_t>(control_file.begin(), control_file.end()));
    return file ? file->header().tag : std::string();
}

bool same_stored_event(const std::string& stored, const std::string& submitted)
{
    // Different sizes are rejected before any parsing.
    if (stored.size() != submitted.size())
        return false;
    auto as_stored = ControlFile::from_bytes(std::vector<std::uint8_t>(submitted.begin(), submitted.end()));
    auto actual = ControlFile::from_bytes(std::vector<std::uint8_t>(stored.begin(), stored.end()));
    if (!as_stored || !actual)
        return false;
    // The submission is normalised to waiting status and the stored file's sequence number, then
    // the whole byte strings are compared.
    ControlFileHeader expected = as_stored->header();
    expected.event_status = STATUS_WAITING;
    expected.queue_sequence = actual->header().queue_sequence;
    as_stored->set_header(expected);
    return as_stored->bytes() == actual->bytes();
}
