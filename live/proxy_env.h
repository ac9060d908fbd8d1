// The proxy that the process environment names for a feed address, the way libcurl reads it:
// http_proxy for ws (lower case only), https_proxy or HTTPS_PROXY for wss, all_proxy or
// ALL_PROXY for both, and no_proxy or NO_PROXY to go direct. Feeds tunnel through the proxy
// with HTTP CONNECT, for ws and wss alike.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "live/feed_address.h"

namespace pelaso::live {

// Reads one environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// getenv of this process.
EnvLookup processEnvironment();

struct ProxyServer {
  std::string host;
  std::string port;
  std::string authorization;  // "Basic ..." from user:password in the proxy address, or ""
};

// The proxy to tunnel through, or nullopt to connect directly. Throws pelaso::Error for a proxy
// address that cannot be used (a scheme other than http).
std::optional<ProxyServer> proxyFor(const FeedUrl& url, const EnvLookup& env);

// True when the no_proxy list exempts the host: "*", or an entry equal to the host or to one of
// its parent domains (a leading dot is ignored), compared without regard to case.
bool bypassesProxy(std::string_view host, std::string_view noProxy);

}  // namespace pelaso::live
