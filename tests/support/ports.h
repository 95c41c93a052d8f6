// Ports for the managers a test starts on loopback. A port taken from the
// kernel (a bind to port 0) lies in the ephemeral range, where, once released,
// any concurrent test's socket may get it before the manager binds it. These
// come from below that range instead, from a block of ports of this process
// (chosen by its pid, so concurrent tests use different blocks), and each is
// checked free for TCP and UDP when handed out.
#pragma once

#include <cstdint>

// A port free for TCP and UDP just now, never the same one twice in a
// process; 0 when none is free.
std::uint16_t test_port();
