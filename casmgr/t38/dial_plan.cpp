/*
 * Builds the routing table from dial plan text and answers lookups against it. parse fills a local
 * vector and replaces m_routes only when every line is good, so a failed parse or load keeps the
 * previous plan; load reads the file and passes its text to parse. route_for and kind_for pick a
 * route by longest prefix, while peer_allowed and files_allowed look for a t38 route by host
 * alone.
 */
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
    // Blank and comment-only lines are counted too, so an error names the line as an editor shows
    // it.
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
        // Missing words stay empty, and the checks below rely on that: local, modem and sip must
        // have no further word, and t38 must have an address and optionally "files".
        words >> kind >> where >> option >> extra;
        DialRoute route;
        if (prefix != "*") {
            if (prefix.find_first_not_of("0123456789") != std::string::npos)
                return fail("the prefix \"" + prefix + "\" is not digits or *");
            route.prefix = prefix;
        }
        if (kind == "local" && where.empty()) {
            route.kind = RouteKind::local;
        } else if (kind == "modem" && where.empty()) {
            route.kind = RouteKind::modem;
        } else if (kind == "sip" && where.empty()) {
            route.kind = RouteKind::sip;
        } else if (kind == "t38" && !where.empty() && (option.empty() || option == "files") && extra.empty()) {
            route.kind = RouteKind::t38;
            route.files = option == "files";
            std::string why;
            if (!parse_peer_address(where, route.peer, why))
                return fail(why);
        } else {
            return fail("expected \"PREFIX local\", \"PREFIX t38 HOST:PORT [files]\", \"PREFIX modem\" or "
                        "\"PREFIX sip\"");
        }
        // "*" is stored as an empty prefix, so a second "*" line is caught as a duplicate too, and
        // route_for never sees two routes with the same prefix.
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
        // A missing file gives an empty plan; any other failure to open keeps the current routes.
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
    // A matching local route yields nullptr, which carves exceptions out of shorter routes: with
    // "5 modem" and "555 local", 5551234 gets nullptr and 5123 gets the modem route.
    return best && best->kind != RouteKind::local ? best : nullptr;
}

RouteKind DialPlan::kind_for(const std::string& digits) const
{
    const DialRoute* route = route_for(digits);
    return route ? route->kind : RouteKind::local;
}

bool DialPlan::peer_allowed(const PeerAddress& from) const
{
    // The port is ignored, and a caller seen as an IPv4-mapped IPv6 address matches a route that
    // names the plain IPv4 address.
    for (const DialRoute& route : m_routes)
        if (route.kind == RouteKind::t38 && route.peer.same_host(from))
            return true;
    return false;
}

bool DialPlan::files_allowed(const PeerAddress& from) const
{
    for (const DialRoute& route : m_routes)
        if (route.kind == RouteKind::t38 && route.files && route.peer.same_host(from))
            return true;
    return false;
}

bool DialPlan::has_t38_routes() const
{
    return has_routes(RouteKind::t38);
}

bool DialPlan::has_routes(RouteKind kind) const
{
    for (const DialRoute& route : m_routes)
        if (route.kind == kind)
            return true;
    return false;
}

const char* route_kind_name(RouteKind kind)
{
    switch (kind) {
    case RouteKind::local:
        return "local";
    case RouteKind::t38:
        return "t38";
    case RouteKind::modem:
        return "modem";
    case RouteKind::sip:
        return "sip";
    }
    // Reached only for a value outside the four enumerators.
    return "local";
}
