// The Windows user's proxy setting (the text of WinHTTP's and the Internet Options' "proxy" and
// "bypass" fields) as the proxy variables libcurl, the live feeds and the relay read
// (http_proxy, https_proxy, all_proxy, no_proxy). Plain text in, plain text out: portable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelaso::platform {

struct ProxyVariable {
  std::string name;
  std::string value;
  bool operator==(const ProxyVariable&) const = default;
};

// `proxy`: "host:port" for every protocol, or entries "http=host:port", "https=host:port",
// "socks=host:port" separated by ';' or blanks (ftp and others are skipped); an address may carry
// its own "http://". `bypass`: entries separated by ';' or blanks: host names, "*.domain",
// IPv4 prefixes such as "10.*", "<local>" (names without a dot, which the variables cannot
// express: only "localhost" stands for them), "*" for everything. Loopback is always bypassed, as
// Windows does. Empty when `proxy` names no proxy.
std::vector<ProxyVariable> proxyVariablesFor(std::string_view proxy, std::string_view bypass);

}  // namespace pelaso::platform
