// Where a media fetch may follow the service's redirects: to the service's own origin with the
// session's headers, or to an https address outside it whose every address passes the vetting
// of outside-named hosts (service/net/address_ranges.h), pinned to those addresses and without
// the session's headers. Anything else is refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "service/net/host_lookup.h"

namespace pelaso::service {

// Scheme, host and port of an absolute http or https address, lower case, the port spelt out.
struct Origin {
  std::string scheme;
  std::string host;  // an IPv6 address without its brackets
  std::string port;

  // nullopt for anything but an absolute http(s) address, and for one that carries user info.
  static std::optional<Origin> of(const std::string& url);
  std::string text() const;  // "https://cdn.example:443"
  bool operator==(const Origin&) const = default;
};

// `location` (a "Location" header's value) made absolute against `base`, the address that was
// asked; nullopt when it is not a valid reference.
std::optional<std::string> absoluteLocation(const std::string& base, const std::string& location);

// How the hosts of redirects outside the service are looked up and judged.
struct RedirectHosts {
  net::HostResolver resolve;    // test builds: answers first; empty: the system's resolver
  bool permitLoopback = false;  // test builds: loopback addresses pass (the test peers)
};

struct Hop {
  std::string url;
  bool service = false;           // the service's own origin: the session's headers go there
  std::vector<std::string> pins;  // "host:port:address,..." for the exchange's name lookup
};

// The hop to `location` (absolute) while fetching from `service`. Throws TransportError
// (service/curl_request.h), "pengalihan ke <origin> tidak diizinkan" with the reason, when it may
// not be followed. Blocks while the host is looked up.
Hop nextHop(const Origin& service, const std::string& location, const RedirectHosts& hosts);

}  // namespace pelaso::service
