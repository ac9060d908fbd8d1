/*
 * Builds the address a feed dials and takes such an address apart. feedAddress joins base, path
 * and token; parseFeedUrl splits off the scheme, cuts authority from target, then finds host and
 * port inside the authority.
 */
#include "net/feed_address.h"

#include "service/client.h"
#include "service/error.h"

namespace pelaso::net {

std::string feedAddress(std::string_view base, std::string_view path, std::string_view token) {
  std::string address(base);
  if (address.size() >= 4 && address.starts_with("http")) address.replace(0, 4, "ws");
  address += path;
  address += '?';
  address += service::encodeQuery({{"token", {std::string(token)}}});
  return address;
}

FeedUrl parseFeedUrl(std::string_view address) {
  FeedUrl url;
  std::string_view rest;
  if (address.starts_with("wss://")) {
    url.tls = true;
    rest = address.substr(6);
  } else if (address.starts_with("ws://")) {
    rest = address.substr(5);
  } else {
    throw Error("invalid feed address: " + std::string(address));
  }
  const auto end = rest.find_first_of("/?#");
  url.authority = std::string(rest.substr(0, end));
  url.target = end == std::string_view::npos ? "/" : std::string(rest.substr(end));
  // A query straight after the host still needs a path in the request line: "?token=x" becomes
  // "/?token=x".
  if (url.target.starts_with('?')) url.target.insert(0, "/");
  if (const auto hash = url.target.find('#'); hash != std::string::npos) url.target.erase(hash);

  std::string_view hostPort = url.authority;
  if (const auto at = hostPort.rfind('@'); at != std::string_view::npos) {
    hostPort.remove_prefix(at + 1);
  }
  std::string_view port;
  // An IPv6 literal has colons of its own, so the port is looked for only after the bracket:
  // "[::1]:8080" gives host "::1" and port "8080".
  if (hostPort.starts_with('[')) {
    const auto close = hostPort.find(']');
    if (close == std::string_view::npos) throw Error("invalid feed address: " + url.authority);
    url.host = std::string(hostPort.substr(1, close - 1));
    if (close + 1 < hostPort.size() && hostPort[close + 1] == ':') {
      port = hostPort.substr(close + 2);
    }
  } else {
    const auto colon = hostPort.rfind(':');
    url.host = std::string(hostPort.substr(0, colon));
    if (colon != std::string_view::npos) port = hostPort.substr(colon + 1);
  }
  if (url.host.empty()) throw Error("invalid feed address: " + std::string(address));
  // A missing port and a bare trailing colon, as in "host:", both end up with the scheme's
  // default.
  url.port = port.empty() ? (url.tls ? "443" : "80") : std::string(port);
  return url;
}

}  // namespace pelaso::net
