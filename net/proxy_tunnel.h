// The HTTP CONNECT tunnel through an environment proxy, shared by the live feeds and the relay.
// Beast inside: include it only from the modules' WebSocket translation units.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <stdexcept>
#include <string>

#include "net/proxy_env.h"

namespace pelaso::net {

// "host:port", with an IPv6 host in brackets.
inline std::string joinHostPort(const std::string& host, const std::string& port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + port;
}

// Asks the proxy at the other end of `stream` for a tunnel to host:port; returns once the proxy
// answered 200, throws otherwise.
template <class Stream>
boost::asio::awaitable<void> openProxyTunnel(Stream& stream, const std::string& host,
                                             const std::string& port, const ProxyServer& proxy) {
  namespace http = boost::beast::http;
  using boost::asio::use_awaitable;
  const std::string target = joinHostPort(host, port);
  http::request<http::empty_body> request{http::verb::connect, target, 11};
  request.set(http::field::host, target);
  if (!proxy.authorization.empty()) {
    request.set(http::field::proxy_authorization, proxy.authorization);
  }
  co_await http::async_write(stream, request, use_awaitable);
  boost::beast::flat_buffer buffer;
  http::response_parser<http::empty_body> parser;
  parser.skip(true);  // the answer to CONNECT has no body
  co_await http::async_read_header(stream, buffer, parser, use_awaitable);
  const unsigned status = parser.get().result_int();
  if (status != 200) {
    throw std::runtime_error("proxy refused the tunnel (HTTP " + std::to_string(status) + ")");
  }
}

}  // namespace pelaso::net
