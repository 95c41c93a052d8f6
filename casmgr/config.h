// Loading and storing CASMGR.CFG (its layout: manager_config.h) through the
// store's files.
#pragma once

#include "manager_config.h"

#include <string>

class StoreFiles;

// Reads CASMGR.CFG from the CAS directory, creating it with the defaults when
// absent; a file too short to hold the settings is quarantined and replaced.
bool load_config(StoreFiles& files, int cas_directory, int quarantine_directory, ManagerConfig& config,
                 std::string& error);
// Stores a new ring count in CASMGR.CFG, every other byte kept as it is on
// disk (KSLOG may have changed the log limit since the start). 0 or errno.
int save_ring_count(StoreFiles& files, int cas_directory, const ManagerConfig& config);
