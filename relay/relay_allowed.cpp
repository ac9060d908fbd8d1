/*
 * Decides whether an address given as text may be dialled, without resolving it or keeping any
 * state. relayAllowed splits the address at its last colon, compares the port as text, checks the
 * host's characters, and only then lowers the host and matches it against the domains. The first
 * step that fails ends the check with false.
 */
#include "relay/relay_allowed.h"

#include <algorithm>

namespace pelaso::relay {

namespace {

bool hasBracket(std::string_view text) {
  return text.find_first_of("[]") != std::string_view::npos;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return out;
}

}  // namespace

std::optional<HostPort> splitHostPort(std::string_view address) {
  const auto colon = address.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;  // no port
  std::string_view host;
  if (address.starts_with('[')) {
    const auto close = address.find(']');
    // The closing bracket must be followed by the last colon: "[v6]:port".
    if (close == std::string_view::npos || close + 1 != colon) return std::nullopt;
    host = address.substr(1, close - 1);
    if (hasBracket(host)) return std::nullopt;
  } else {
    host = address.substr(0, colon);
    // A second colon means an IPv6 address without brackets: "a::b:443" is refused, not read as
    // host "a::b".
    if (host.find(':') != std::string_view::npos || hasBracket(host)) return std::nullopt;
  }
  const std::string_view port = address.substr(colon + 1);
  if (hasBracket(port)) return std::nullopt;
  return HostPort{std::string(host), std::string(port)};
}

bool plainDnsName(std::string_view host) {
  constexpr std::size_t kLongestName = 253;
  constexpr std::size_t kLongestLabel = 63;
  if (host.empty() || host.size() > kLongestName) return false;
  std::size_t label = 0;
  for (const char c : host) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '-') return false;
    if (++label > kLongestLabel) return false;
  }
  // Zero here means a name ending in a dot, which is refused.
  return label > 0;
}

bool relayAllowed(std::string_view address, const RelayDomains& domains) {
  const auto parts = splitHostPort(address);
  if (!parts) return false;
  if (parts->port != "443" && parts->port != "80" && parts->port != "5222") return false;
  if (!plainDnsName(parts->host)) return false;
  const std::string host = lower(parts->host);
  return std::any_of(domains.begin(), domains.end(), [&host](const std::string& domain) {
    // The domains are not lowered, so they must already be in lower case. With domain "b.c", host
    // "a.b.c" has its dot at 5 - 3 - 1 = 1 and passes; "ab.c" has 'a' at 0 and fails. The size
    // test comes first to keep that index from wrapping below zero.
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
  });
}

}  // namespace pelaso::relay
