// Tests that need something of the machine (root, tmux, setpriv, network
// namespaces, a private cupsd) skip where it is missing - except in CI (the
// environment variable CI set), where every prerequisite is provided and a
// missing one fails the test, so that no test leaves a CI run unnoticed.
#pragma once

#include <gtest/gtest.h>

#include <string>

bool running_in_ci();

// True when the effective user is root.
bool is_root();

// True when `program` is an executable file or a name found on PATH.
bool have_program(const std::string& program);

// Skips the test (fails it in CI) unless `present`; `what` says what is missing.
#define REQUIRE_PREREQUISITE(present, what)                                                                        \
    do {                                                                                                           \
        if (!(present)) {                                                                                          \
            if (running_in_ci())                                                                                   \
                FAIL() << "missing in CI: " << what;                                                               \
            else                                                                                                   \
                GTEST_SKIP() << what;                                                                              \
        }                                                                                                          \
    } while (0)
