// Two CallMedia on loopback that call each other, each on a thread of its
// own as on a line's worker, for the media tests.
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

class MediaCalls : public testing::Test {
protected:
    void open_pair(const MediaSettings& caller, const MediaSettings& answerer, const std::string& host = "127.0.0.1");
    // The caller sends `send_file`; while both run, `during` (when set) is
    // called from the test's thread.
    CallResult run_audio_call(int payload_type, const std::filesystem::path& send_file,
                              const std::function<void()>& during);
    FaxOptions options(bool calling, const std::filesystem::path& send_file);
    void expect_pages_equal(const std::string& received, const std::filesystem::path& sent, std::size_t pages);

    PeerAddress address(std::uint16_t port) const;

    std::unique_ptr<CallMedia> m_caller;
    std::unique_ptr<CallMedia> m_answerer;
    std::string m_host;
    TempDir m_pages;
};
