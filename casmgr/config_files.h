// The manager's configuration files (CASMGR.CFG, DIALPLAN, the default logo)
// live in the CAS directory, which the members of a served group may write
// to. A file there is used only when it is a regular file reached without
// following a link, with no other name, owned by the manager's user or
// root, and not writable by group or others: otherwise a member could plant
// one (a dial plan that routes every number to its own host) or change it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Why the file `name` in `directory` must not be used, or empty when it may
// (or is absent).
std::string configuration_file_fault(int directory, const std::string& name);

// The text of a configuration file. Nothing, with `why` empty, when it is
// absent; nothing, with `why` saying so, when it must not be used or cannot
// be read.
std::optional<std::string> read_configuration_file(int directory, const std::string& name, std::size_t limit,
                                                   std::string& why);
