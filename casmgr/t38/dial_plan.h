// The dial plan: which numbers go out on the local exchange, which to a
// T.38 peer (another manager on another host), which through the board's
// fax modem onto the telephone network and which to a SIP peer. It is the
// text file DIALPLAN in the CAS directory, one route a line:
//
//   # prefix   route
//   555        local
//   7          t38 192.0.2.7:4000 files
//   9          modem
//   8          sip
//   *          t38 [2001:db8::5]:4000
//
// The longest prefix that the dialled digits start with wins; "*" matches
// every number; numbers no line matches go to the local exchange. Only the
// hosts named in t38 routes may call this board over the network, and only
// those whose route ends in "files" may send it files (a file transfer
// call); the others may send faxes only.
#pragma once

#include "peer_address.h"

#include <string>
#include <vector>

enum class RouteKind {
    local,  // the local exchange
    t38,    // a T.38 peer
    modem,  // the board's fax modem
    sip,    // a SIP peer
};

struct DialRoute {
    std::string prefix;  // digits; empty for "*"
    RouteKind kind = RouteKind::local;
    PeerAddress peer;    // t38 routes
    bool files = false;  // t38 routes: the peer may send files
};

// The route kind's word in DIALPLAN ("local", "t38", "modem", "sip").
const char* route_kind_name(RouteKind kind);

class DialPlan {
public:
    // Reads the routes from text; false with `error` naming the line.
    bool parse(const std::string& text, std::string& error);
    // Reads the file; a missing file is an empty plan.
    bool load(const std::string& path, std::string& error);

    // The route for a number's digits; nullptr: the local exchange.
    const DialRoute* route_for(const std::string& digits) const;
    // The kind of route a number's digits take.
    RouteKind kind_for(const std::string& digits) const;
    // Whether a host may call in: it is the peer of a t38 route.
    bool peer_allowed(const PeerAddress& from) const;
    // Whether a host may send files: a route that names it allows them.
    bool files_allowed(const PeerAddress& from) const;
    bool has_t38_routes() const;
    bool has_routes(RouteKind kind) const;
    const std::vector<DialRoute>& routes() const { return m_routes; }

private:
    std::vector<DialRoute> m_routes;
};
