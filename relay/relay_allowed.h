// Which TCP addresses the relay may connect to: hosts of the two relay domains (or names under
// them) on ports 443, 80 and 5222, nothing else.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pelaso::relay {

// The build's two domains (pelaso::build::relayDomains) or, in tests, test domains.
using RelayDomains = std::array<std::string, 2>;

struct HostPort {
  std::string host;  // an IPv6 host without its brackets
  std::string port;
};

// "host:port" or "[v6]:port" taken apart as Go's net.SplitHostPort does; nullopt when the
// address has no port, too many colons or stray brackets.
std::optional<HostPort> splitHostPort(std::string_view address);

// Labels of ASCII letters, digits and hyphens (1 to 63 each) joined by single dots, at most 253
// characters in all: what a name may be before it reaches the resolver, which would stop at a NUL
// byte or read other characters its own way.
bool plainDnsName(std::string_view host);

// True when the port is exactly "443", "80" or "5222" and the host is a plain DNS name that,
// compared in lower case, is one of the domains or ends with "." and one of them.
bool relayAllowed(std::string_view address, const RelayDomains& domains);

}  // namespace pelaso::relay
