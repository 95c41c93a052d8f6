// Hosts on one machine for tests: network namespaces joined by veth pairs,
// with addresses from the benchmarking range 198.18.0.0/15. Names carry the
// test process's id and a counter, so that parallel test runs never meet;
// everything made is removed when the object goes, whatever the test did.
#pragma once

#include "process.h"

#include <string>
#include <utility>
#include <vector>

class NetworkNamespaces {
public:
    // `prefix` starts every name made (keep it to four characters: an
    // interface name has at most fifteen).
    explicit NetworkNamespaces(std::string prefix);
    ~NetworkNamespaces();
    NetworkNamespaces(const NetworkNamespaces&) = delete;
    NetworkNamespaces& operator=(const NetworkNamespaces&) = delete;

    // A new namespace with its loopback up; its name.
    std::string add_host();
    // A veth pair between two namespaces (an empty name: this process's own),
    // each end up with its address/24; the names of the two ends.
    std::pair<std::string, std::string> link(const std::string& host_a, const std::string& address_a,
                                             const std::string& host_b, const std::string& address_b);
    // Runs a shell command inside a namespace (empty: this process's own);
    // standard error comes with standard output.
    static RunResult run_in(const std::string& host, const std::string& command);
    // The command prefix that starts a program inside a namespace.
    static std::vector<std::string> prefix_for(const std::string& host);
    // Moves the calling thread into a namespace; false when it cannot.
    static bool enter(const std::string& host);

    // False once a step failed; error() says which and why. Steps after a
    // failed one do nothing.
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

private:
    bool step(const std::string& command);

    std::string m_prefix;
    int m_made = 0;
    std::vector<std::string> m_hosts;
    std::vector<std::string> m_own_links;  // veth ends in this process's namespace
    std::string m_error;
};
