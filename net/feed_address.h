// Where a feed connects: the service's base address turned into a ws/wss address with the
// one-time feed token in the query, and that address taken apart for the dial.
#pragma once

#include <string>
#include <string_view>

namespace pelaso::net {

// base with a leading "http" replaced by "ws" (so https gives wss), then the path and
// "?token=" with the token escaped as a query component (blank as "+", other reserved bytes as
// %XX).
std::string feedAddress(std::string_view base, std::string_view path, std::string_view token);

struct FeedUrl {
  bool tls = false;       // wss
  std::string host;       // without the brackets of an IPv6 literal
  std::string port;       // given, or 80 / 443 by scheme
  std::string authority;  // host[:port] exactly as written: the Host header
  std::string target;     // path and query, "/" when empty
};

// Takes a ws:// or wss:// address apart; throws pelaso::Error for anything else.
FeedUrl parseFeedUrl(std::string_view address);

}  // namespace pelaso::net
