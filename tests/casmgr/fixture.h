// Shared pieces of the manager's end-to-end tests: control files to submit,
// a raw client that talks the wire format directly, and a manager fixture.
#pragma once

#include "bytes.h"
#include "cas.h"
#include "cas_protocol.h"
#include "control_file.h"
#include "events.h"
#include "fd.h"
#include "manager.h"
#include "process.h"
#include "seed.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

inline ControlFileHeader send_header(const std::string& tag, std::uint16_t date = 0x5A21, std::uint16_t time = 0x6000)
{
    ControlFileHeader header;
    header.event_type = EVENT_SEND;
    header.transfer_type = TRANSFER_FAX_STANDARD;
    header.event_date = date;
    header.event_time = time;
    header.phone_number = "5551212";
    header.tag = tag;
    header.addressee = "Smith";
    return header;
}

inline FileTransferRecord file_record(const std::string& path, std::uint8_t type = FILE_TYPE_PCX,
                                      std::uint8_t status = FILE_NEW, std::int32_t size = 0)
{
    FileTransferRecord record;
    record.file_type = type;
    record.file_status = status;
    record.file_path = path;
    record.file_size = size;
    return record;
}

// A connection of its own to a board, speaking the wire format directly, for
// what the request layer never sends (garbage, split requests) and for two
// clients at once.
class RawClient {
public:
    explicit RawClient(std::uint8_t multiplex = 0xCB);
    ~RawClient();
    bool connected() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    bool send_bytes(const std::vector<std::uint8_t>& bytes);
    // One whole request, then its reply; nothing on a broken connection.
    std::optional<cas::Reply> call(const cas::Request& request);
    std::optional<cas::Reply> receive_reply();
    // True when the manager has closed this connection.
    bool closed_by_peer();

private:
    int m_fd = -1;
};

inline cas::Request request_of(std::uint8_t function, std::uint8_t dl = 0, std::uint16_t bx = 0, std::uint16_t cx = 0)
{
    cas::Request request;
    request.function = function;
    request.dl = dl;
    request.bx = bx;
    request.cx = cx;
    return request;
}

// A fresh run directory and CAS directory with a manager on board 1.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path cas() const { return m_cas / "CAS"; }
    // Restarts the manager (after seeding or to check what survives).
    void restart();
    // Writes a control file into the scratch directory and submits it.
    CasResult submit(const std::string& bytes, const std::string& name = "task.tmp");

    RunDirectory m_run;
    TempDir m_cas;
    std::unique_ptr<CasManager> m_manager;
};
