/*
 * Builds throwaway network topologies by running ip commands through sh, recording each namespace
 * and each host-side veth end so the destructor can delete them. All names share one prefix and
 * one counter. Each step is skipped once an earlier step has failed, and the first failing command
 * with its first output line is kept as the error.
 */
#include "network_namespaces.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

// Taking the pid modulo 100000 caps it at five digits. For example, prefix "fxt" with pid 123456
// gives "fxt23456".
NetworkNamespaces::NetworkNamespaces(std::string prefix)
    : m_prefix(std::move(prefix) + std::to_string(::getpid() % 100000))
{
}

NetworkNamespaces::~NetworkNamespaces()
{
    // Deleting a namespace deletes the veth ends inside it, and with them
    // their peers; a pair with an end here is deleted by that end.
    for (const std::string& host : m_hosts)
        run_in({}, "ip netns del " + host);
    // Deletion errors are hidden and ignored.
    for (const std::string& veth : m_own_links)
        run_in({}, "ip link del " + veth + " 2>/dev/null");
}

bool NetworkNamespaces::step(const std::string& command)
{
    if (!ok())
        return false;
    RunResult result = run_in({}, command);
    // Only the first line of the combined output is kept.
    if (result.code != 0)
        m_error = command + ": " + result.out.substr(0, result.out.find('\n'));
    return ok();
}

std::string NetworkNamespaces::add_host()
{
    std::string name = m_prefix + "-" + std::to_string(++m_made);
    // A namespace is recorded for deletion only when it was made; the loopback step after a
    // failure does nothing, but the name is still returned.
    if (step("ip netns add " + name))
        m_hosts.push_back(name);
    step("ip -n " + name + " link set lo up");
    return name;
}

std::pair<std::string, std::string> NetworkNamespaces::link(const std::string& host_a, const std::string& address_a,
                                                            const std::string& host_b, const std::string& address_b)
{
    // Links and hosts draw from the same counter, so after two hosts the first link's ends are
    // named prefix-v3a and prefix-v3b.
    std::string base = m_prefix + "v" + std::to_string(++m_made);
    std::pair<std::string, std::string> ends { base + "a", base + "b" };
    if (!step("ip link add " + ends.first + " type veth peer name " + ends.second))
        return ends;
    // Only an end left in this process's namespace is recorded. If both hosts are empty, only the
    // first end is recorded, since deleting it removes its peer.
    if (host_a.empty() || host_b.empty())
        m_own_links.push_back(host_a.empty() ? ends.first : ends.second);
    // Each end is moved into its namespace first, then addressed and raised there through ip -n.
    for (auto [host, veth, address] : { std::tuple { host_a, ends.first, address_a },
                                        std::tuple { host_b, ends.second, address_b } }) {
        std::string in = host.empty() ? "ip " : "ip -n " + host + " ";
        if (!host.empty())
            step("ip link set " + veth + " netns " + host);
        step(in + "addr add " + address + "/24 dev " + veth);
        step(in + "link set " + veth + " up");
    }
    return ends;
}

RunResult NetworkNamespaces::run_in(const std::string& host, const std::string& command)
{
    // The braces group the whole command, so 2>&1 also covers compound commands.
    std::string wrapped = "{ " + command + "; } 2>&1";
    if (host.empty())
        return run("/bin/sh", { "-c", wrapped });
    return run("/usr/bin/env", { "ip", "netns", "exec", host, "/bin/sh", "-c", wrapped });
}

std::vector<std::string> NetworkNamespaces::prefix_for(const std::string& host)
{
    return { "ip", "netns", "exec", host };
}

bool NetworkNamespaces::enter(const std::string& host)
{
    // Named namespaces made by ip netns add are opened by their file under /run/netns.
    int fd = ::open(("/run/netns/" + host).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // setns moves only the calling thread.
    bool entered = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    return entered;
}
