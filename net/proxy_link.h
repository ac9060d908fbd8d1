// The byte stream under a feed's or the relay's WebSocket connection: the TCP connection itself,
// or a TLS session with an https:// proxy that then tunnels to the server (TLS to the server, for
// wss, runs inside it). Beast inside: include it only from the modules' WebSocket translation
// units.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <stdexcept>
#include <string>
#include <variant>

namespace pelaso::net {

class ProxyLink {
 public:
  using Tcp = boost::asio::ip::tcp::socket;
  using Tls = boost::asio::ssl::stream<Tcp>;
  using executor_type = Tcp::executor_type;
  using lowest_layer_type = Tcp::lowest_layer_type;

  explicit ProxyLink(Tcp socket) : link_(std::in_place_index<0>, std::move(socket)) {}

  executor_type get_executor() { return socket().get_executor(); }
  Tcp& socket() {
    if (auto* tls = std::get_if<Tls>(&link_)) return tls->next_layer();
    return std::get<Tcp>(link_);
  }
  lowest_layer_type& lowest_layer() { return socket().lowest_layer(); }
  // Closes the TCP connection at once (what aborts a step in progress). Any step's thread.
  void close(boost::system::error_code& ec) { socket().close(ec); }

  // TLS with the proxy `host` over the TCP connection, verified against `context`'s roots.
  boost::asio::awaitable<void> secure(boost::asio::ssl::context& context, const std::string& host) {
    Tcp tcp = std::move(std::get<Tcp>(link_));
    Tls& tls = link_.emplace<Tls>(std::move(tcp), context);
    boost::system::error_code notAnAddress;
    boost::asio::ip::make_address(host, notAnAddress);
    if (notAnAddress && !SSL_set_tlsext_host_name(tls.native_handle(), host.c_str())) {
      throw std::runtime_error("TLS: cannot set the proxy's server name");
    }
    tls.set_verify_mode(boost::asio::ssl::verify_peer);
    tls.set_verify_callback(boost::asio::ssl::host_name_verification(host));
    co_await tls.async_handshake(boost::asio::ssl::stream_base::client, boost::asio::use_awaitable);
  }

  template <class Buffers, class Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    if (auto* tls = std::get_if<Tls>(&link_)) {
      return tls->async_read_some(buffers, std::forward<Token>(token));
    }
    return std::get<Tcp>(link_).async_read_some(buffers, std::forward<Token>(token));
  }

  template <class Buffers, class Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    if (auto* tls = std::get_if<Tls>(&link_)) {
      return tls->async_write_some(buffers, std::forward<Token>(token));
    }
    return std::get<Tcp>(link_).async_write_some(buffers, std::forward<Token>(token));
  }

 private:
  std::variant<Tcp, Tls> link_;
};

// What Beast calls to close a WebSocket connection's lowest layer (on a time-out) and to end the
// connection after the closing handshake: both act on the TCP connection. A TLS session with a
// proxy ends with it, without a close_notify to the proxy.
inline void beast_close_socket(ProxyLink& link) {
  boost::system::error_code ignored;
  link.close(ignored);
}

inline void teardown(boost::beast::role_type role, ProxyLink& link, boost::system::error_code& ec) {
  boost::beast::websocket::teardown(role, link.socket(), ec);
}

template <class TeardownHandler>
void async_teardown(boost::beast::role_type role, ProxyLink& link, TeardownHandler&& handler) {
  boost::beast::websocket::async_teardown(role, link.socket(),
                                          std::forward<TeardownHandler>(handler));
}

}  // namespace pelaso::net
