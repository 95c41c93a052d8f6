// Group sends and group polls: one event per destination of the group
// control file, so that each call has its own retries and its own log entry.
#pragma once

#include "queue_store.h"
#include "running_event.h"

#include <cstdint>

// The group event itself goes to the first destination, and a new pending
// event (due now) to each of the others. The header counts the destinations
// already queued, so that a manager stopped halfway neither loses nor repeats
// one. 0, or the CAS code the group event fails with.
std::uint16_t split_group(QueueStore& store, RunningEvent& event);
