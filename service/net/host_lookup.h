// Blocking name lookups, with a resolver of the caller's own answering first (test builds point
// names at loopback peers with it, without touching the system's resolver).
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelaso::net {

struct ResolvedAddress {
  std::string ip;  // "127.0.0.1", "::1"
  unsigned short port = 0;
};

// Resolves host and port itself, or returns nullopt to leave them to the system's resolver. May
// block like the system's resolver does.
using HostResolver = std::function<std::optional<std::vector<ResolvedAddress>>(
    const std::string& host, const std::string& port)>;

struct LookupAnswer {
  std::vector<boost::asio::ip::tcp::endpoint> endpoints;
  std::string error;  // empty when the name resolved
};

// The addresses of host:port (a numeric port), `resolve` first when set, then the system's
// resolver (getaddrinfo, TCP, addresses of the families this PC has configured). Blocks.
LookupAnswer lookupHost(const HostResolver& resolve, const std::string& host,
                        const std::string& port);

}  // namespace pelaso::net
