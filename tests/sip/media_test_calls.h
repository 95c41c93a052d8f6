// Two CallMedia that call each other, each on a thread of its own as on a
// line's worker, for the media tests: on loopback, or each in a network
// namespace of its own.
#pragma once

#include "call_media.h"
#include "fax_test_pages.h"
#include "process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct CallResult {
    CallOutcome caller;
    CallOutcome answerer;
};

// The ports this test process gives its calls: ctest runs cases side by side.
PortRange test_ports();

// Polls `condition` every 20 ms for up to `limit`.
bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit);

class MediaCalls : public testing::Test {
protected:
    struct End {
        MediaSettings settings;
        std::string host = "127.0.0.1";
        std::function<void()> enter;  // run on the opening thread first (a namespace to enter)
    };
    void open_pair(const MediaSettings& caller, const MediaSettings& answerer);
    void open_pair(const End& caller, const End& answerer);
    // The caller sends `send_file`; while both run, `during` (when set) is
    // called from the test's thread.
    CallResult run_audio_call(int payload_type, const std::filesystem::path& send_file,
                              const std::function<void()>& during);
    // The same, switching both ends to T.38 as the signalling would: the
    // caller hears the answer tone and re-INVITEs, the answerer switches on
    // the re-INVITE, the caller on its 200 OK a moment later.
    CallResult run_switching_call(int payload_type, const std::filesystem::path& send_file,
                                  const T38Parameters& parameters);
    FaxOptions options(bool calling, const std::filesystem::path& send_file);
    void expect_pages_equal(const std::string& received, const std::filesystem::path& sent, std::size_t pages);

    PeerAddress caller_address(std::uint16_t port) const { return address(m_caller_host, port); }
    PeerAddress answerer_address(std::uint16_t port) const { return address(m_answerer_host, port); }

    std::unique_ptr<CallMedia> m_caller;
    std::unique_ptr<CallMedia> m_answerer;
    std::string m_caller_host;
    std::string m_answerer_host;
    TempDir m_pages;

private:
    static PeerAddress address(const std::string& host, std::uint16_t port);
};
