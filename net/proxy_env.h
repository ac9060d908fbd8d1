// The proxy that the process environment names for a feed address, the way libcurl reads it:
// http_proxy for ws (lower case only), https_proxy or HTTPS_PROXY for wss, all_proxy or
// ALL_PROXY for both, and no_proxy or NO_PROXY to go direct. Feeds and the relay tunnel through
// the proxy with HTTP CONNECT, for ws and wss alike; like the REST calls they take http:// proxies
// (and addresses without a scheme) and https:// proxies, reached over TLS. A proxy of another
// kind (socks5://, ...) is skipped: the connection goes direct.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/feed_address.h"

namespace pelaso::net {

// Reads one environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// getenv of this process.
EnvLookup processEnvironment();

struct ProxyServer {
  std::string host;
  std::string port;
  std::string authorization;  // "Basic ..." from user:password in the proxy address, or ""
  bool tls = false;           // https://: TLS with the proxy before the CONNECT request
};

// The proxy to tunnel through, or nullopt to connect directly (also for a proxy of a kind the
// feeds cannot tunnel through). Throws pelaso::Error for a proxy address that cannot be read.
std::optional<ProxyServer> proxyFor(const FeedUrl& url, const EnvLookup& env);

// True when the no_proxy list exempts the host: "*", or an entry equal to the host or to one of
// its parent domains (a leading dot is ignored), compared without regard to case.
bool bypassesProxy(std::string_view host, std::string_view noProxy);

}  // namespace pelaso::net
