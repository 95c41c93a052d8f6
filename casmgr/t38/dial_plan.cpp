#include "dial_plan.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

bool DialPlan::parse(const std::string& text, std::string& error)
{
    std::vector<DialRoute> routes;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string prefix, kind, where, option, extra;
        if (!(words >> prefix))
            continue;
        auto fail = [&](const std::string& why) {
            error = "DIALPLAN line " + std::to_string(number) + ": " + why;
            return false;
        };
        words >> kind >> where >> option >> extra;
        DialRoute route;
        if (prefix != "*") {
            if (prefix.find_first_not_of("0123456789") != std::string::npos)
                return fail("the prefix \"" + prefix + "\" is not digits or *");
            route.prefix = prefix;
        }
        if (kind == "local" && where.empty()) {
            route.t38 = false;
        } else if (kind == "t38" && !where.empty() && (option.empty() || option == "files") && extra.empty()) {
            route.t38 = true;
            route.files = option == "files";
            std::string why;
            if (!parse_peer_address(where, route.peer, why))
                return fail(why);
        } else {
            return fail("expected \"PREFIX local\" or \"PREFIX t38 HOST:PORT [files]\"");
        }
        for (const DialRoute& other : routes)
            if (other.prefix == route.prefix)
                return fail("the prefix \"" + prefix + "\" has a route already");
        routes.push_back(std::move(route));
    }
    m_routes = std::move(routes);
    return true;
}

bool DialPlan::load(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        if (errno == ENOENT) {
            m_routes.clear();
            return true;
        }
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), error);
}

const DialRoute* DialPlan::route_for(const std::string& digits) const
{
    const DialRoute* best = nullptr;
    for (const DialRoute& route : m_routes)
        if (digits.starts_with(route.prefix) && (!best || route.prefix.size() > best->prefix.size()))
            best = &route;
    return best && best->t38 ? best : nullptr;
}

bool DialPlan::peer_allowed(const PeerAddress& from) const
{
    for (const DialRoute& route : m_routes)
        if (route.t38 && route.peer.same_host(from))
            return true;
    return false;
}

bool DialPlan::files_allowed(const PeerAddress& from) const
{
    for (const DialRoute& route : m_routes)
        if (route.t38 && route.files && route.peer.same_host(from))
            return true;
    return false;
}

bool DialPlan::has_t38_routes() const
{
    for (const DialRoute& route : m_routes)
        if (route.t38)
            return true;
    return false;
}
