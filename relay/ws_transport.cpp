// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include "relay/ws_transport.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <variant>

#include "net/proxy_link.h"
#include "net/proxy_tunnel.h"
#include "net/system_roots.h"
#include "relay/dial_guard.h"
#include "relay/tcp_connect.h"

namespace pelaso::relay {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

struct TlsSettings {
  ssl::context context{ssl::context::tls_client};
};

std::shared_ptr<TlsSettings> makeTlsSettings() {
  auto settings = std::make_shared<TlsSettings>();
  net::trustSystemRoots(settings->context);
  settings->context.set_verify_mode(ssl::verify_peer);
  return settings;
}

namespace {

using net::ProxyLink;
using PlainWs = websocket::stream<ProxyLink>;
using TlsWs = websocket::stream<beast::ssl_stream<ProxyLink>>;

// A read buffer that starts small, so that idle streams cost little, and doubles up to 32 KiB
// while reads fill it.
class Piece {
 public:
  static constexpr std::size_t kFirst = 4 * 1024;
  static constexpr std::size_t kLargest = 128 * 1024;

  asio::mutable_buffer buffer() { return asio::buffer(bytes_); }
  asio::const_buffer first(std::size_t n) const { return asio::buffer(bytes_.data(), n); }
  // Call once the `n` bytes read have been passed on.
  void passed(std::size_t n) {
    if (n == bytes_.size() && bytes_.size() < kLargest) bytes_.resize(bytes_.size() * 2);
  }

 private:
  std::vector<char> bytes_ = std::vector<char>(kFirst);
};

// How long a stream connection may take to answer our close before its socket is closed.
constexpr std::chrono::seconds kClosePatience{5};

}  // namespace

struct WsConnection::Impl : std::enable_shared_from_this<WsConnection::Impl> {
  std::shared_ptr<TlsSettings> tls;  // declared first: outlives the TLS stream
  std::variant<PlainWs, TlsWs> ws;
  std::deque<std::string> outbox;  // text messages waiting; the front one is being written
  bool writing = false;

  explicit Impl(ProxyLink link) : ws(std::in_place_type<PlainWs>, std::move(link)) {}
  Impl(ProxyLink link, std::shared_ptr<TlsSettings> settings)
      : tls(std::move(settings)), ws(std::in_place_type<TlsWs>, std::move(link), tls->context) {}

  asio::any_io_executor executor() {
    return std::visit([](auto& w) -> asio::any_io_executor { return w.get_executor(); }, ws);
  }

  void closeSocket() {
    std::visit(
        [](auto& w) {
          beast::error_code ignored;
          beast::get_lowest_layer(w).close(ignored);
        },
        ws);
  }

  // Writes the front of the outbox, then the rest one by one. On the connection's strand.
  void writeNext() {
    writing = true;
    std::visit(
        [this](auto& w) {
          w.text(true);
          w.async_write(asio::buffer(outbox.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                          self->outbox.pop_front();
                          if (ec) self->outbox.clear();  // the connection is gone
                          if (self->outbox.empty()) {
                            self->writing = false;
                          } else {
                            self->writeNext();
                          }
                        });
        },
        ws);
  }
};

namespace {

using Impl = WsConnection::Impl;

template <class Ws>
void prepare(Ws& ws, const WsRequest& request) {
  ws.set_option(
      websocket::stream_base::decorator([headers = request.headers](websocket::request_type& sent) {
        sent.erase(http::field::user_agent);
        for (const auto& [name, value] : headers) sent.set(name, value);
      }));
  // The dial's guard limits the handshake. Once open, the request's idle limit with pings, or
  // none.
  const bool idleLimit = request.idleTimeout.count() > 0;
  ws.set_option(websocket::stream_base::timeout{
      websocket::stream_base::none(),
      idleLimit
          ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(request.idleTimeout)
          : websocket::stream_base::none(),
      idleLimit});
  ws.read_message_max(request.readLimit);  // 0: no limit
  ws.auto_fragment(false);                 // one piece, one message
  // Masking goes through this buffer, allocated at the first write: a whole piece per write call.
  ws.write_buffer_bytes(Piece::kLargest);
}

// 0 once the connection is open, the answer's status when the server declined; throws for
// other failures.
template <class Ws>
asio::awaitable<unsigned> handshake(Ws& ws, const WsRequest& request) {
  prepare(ws, request);
  websocket::response_type response;
  beast::error_code ec;
  co_await ws.async_handshake(response, request.url.authority, request.url.target,
                              asio::redirect_error(use_awaitable, ec));
  if (ec == websocket::error::upgrade_declined) co_return response.result_int();
  if (ec) throw boost::system::system_error(ec);
  co_return 0;
}

WsDialed opened(const std::shared_ptr<Impl>& impl, unsigned refusedStatus) {
  WsDialed dialed;
  dialed.refusedStatus = refusedStatus;
  if (refusedStatus == 0) {
    dialed.connection = std::make_shared<WsConnection>(impl);
  } else {
    dialed.error = "handshake refused (HTTP " + std::to_string(refusedStatus) + ")";
  }
  return dialed;
}

struct Bridge {
  std::shared_ptr<Impl> ws;
  tcp::socket target;

  void closeBoth() {
    beast::error_code ignored;
    target.close(ignored);
    ws->closeSocket();
  }
};

// Runs on whichever thread requests the stop: hands the closing to the stream's strand.
struct CloseBridge {
  std::shared_ptr<Bridge> bridge;
  void operator()() const {
    asio::post(bridge->target.get_executor(), [b = bridge] { b->closeBoth(); });
  }
};

template <class Ws>
asio::awaitable<void> tcpToWs(std::shared_ptr<Bridge> bridge, Ws& ws) {
  Piece piece;
  beast::error_code ec;
  for (;;) {
    const std::size_t n = co_await bridge->target.async_read_some(
        piece.buffer(), asio::redirect_error(use_awaitable, ec));
    if (ec) break;
    co_await ws.async_write(piece.first(n), asio::redirect_error(use_awaitable, ec));
    if (ec) break;
    piece.passed(n);
  }
  // TCP ended or failed: close the stream connection, with a closing handshake while it is open.
  if (ws.is_open()) {
    asio::steady_timer patience(co_await asio::this_coro::executor, kClosePatience);
    patience.async_wait([bridge](beast::error_code waited) {
      if (!waited) bridge->closeBoth();
    });
    co_await ws.async_close(websocket::close_code::normal, asio::redirect_error(use_awaitable, ec));
  }
  bridge->closeBoth();
}

template <class Ws>
asio::awaitable<void> wsToTcp(std::shared_ptr<Bridge> bridge, Ws& ws) {
  Piece piece;
  beast::error_code ec;
  for (;;) {
    // A close with 1000 or 1001 ends the stream normally, any other end as a failure; either
    // way both sides are closed below.
    const std::size_t n =
        co_await ws.async_read_some(piece.buffer(), asio::redirect_error(use_awaitable, ec));
    if (ec) break;
    if (ws.got_text()) break;  // text is not part of the stream: end it
    co_await asio::async_write(bridge->target, piece.first(n),
                               asio::redirect_error(use_awaitable, ec));
    if (ec) break;
    piece.passed(n);
  }
  bridge->closeBoth();
}

template <class Ws>
asio::awaitable<void> carryOn(std::shared_ptr<Bridge> bridge, Ws& ws) {
  ws.binary(true);
  asio::co_spawn(co_await asio::this_coro::executor, tcpToWs(bridge, ws), asio::detached);
  co_await wsToTcp(bridge, ws);
}

std::function<void()> linkCloser(ProxyLink& link) {
  return [&link] {
    beast::error_code ignored;
    link.close(ignored);
  };
}

}  // namespace

WsConnection::WsConnection(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

WsConnection::~WsConnection() = default;

asio::awaitable<std::string> WsConnection::read() {
  beast::flat_buffer buffer;
  if (auto* plain = std::get_if<PlainWs>(&impl_->ws)) {
    co_await plain->async_read(buffer, use_awaitable);
  } else {
    co_await std::get<TlsWs>(impl_->ws).async_read(buffer, use_awaitable);
  }
  co_return beast::buffers_to_string(buffer.cdata());
}

void WsConnection::send(std::string text) {
  asio::post(impl_->executor(), [impl = impl_, text = std::move(text)]() mutable {
    impl->outbox.push_back(std::move(text));
    if (!impl->writing) impl->writeNext();
  });
}

void WsConnection::closeNow() {
  asio::post(impl_->executor(), [impl = impl_] { impl->closeSocket(); });
}

asio::awaitable<void> WsConnection::carry(tcp::socket tcp, std::stop_token stop) {
  auto bridge = std::make_shared<Bridge>(Bridge{impl_, std::move(tcp)});
  std::stop_callback onStop(stop, CloseBridge{bridge});
  if (auto* plain = std::get_if<PlainWs>(&impl_->ws)) {
    co_await carryOn(bridge, *plain);
  } else {
    co_await carryOn(bridge, std::get<TlsWs>(impl_->ws));
  }
}

asio::awaitable<WsDialed> openWs(const WsRequest& request, NameLookup& lookup,
                                 std::stop_token stop) {
  auto guard = std::make_shared<DialGuard>(co_await asio::this_coro::executor);
  DialWatch watch(guard, request.timeout, stop);
  WsDialed failed;
  try {
    const auto& host = request.proxy ? request.proxy->host : request.url.host;
    const auto& port = request.proxy ? request.proxy->port : request.url.port;
    const auto settings = request.tls ? request.tls : makeTlsSettings();
    ProxyLink link(co_await connectTcp(*guard, lookup, host, port));
    if (request.proxy) {
      auto tunnelling = guard->arm(linkCloser(link));
      if (request.proxy->tls) co_await link.secure(settings->context, request.proxy->host);
      co_await net::openProxyTunnel(link, request.url.host, request.url.port, *request.proxy);
    }
    guard->throwIfAborted();

    if (!request.url.tls) {
      auto impl = std::make_shared<Impl>(std::move(link));
      auto open = guard->arm([impl] { impl->closeSocket(); });
      const unsigned refused = co_await handshake(std::get<PlainWs>(impl->ws), request);
      guard->throwIfAborted();
      co_return opened(impl, refused);
    }
    auto impl = std::make_shared<Impl>(std::move(link), settings);
    auto open = guard->arm([impl] { impl->closeSocket(); });
    auto& ws = std::get<TlsWs>(impl->ws);
    auto& stream = ws.next_layer();
    if (!SSL_set_tlsext_host_name(stream.native_handle(), request.url.host.c_str())) {
      throw std::runtime_error("TLS: cannot set the server name");
    }
    stream.set_verify_callback(ssl::host_name_verification(request.url.host));
    co_await stream.async_handshake(ssl::stream_base::client, use_awaitable);
    const unsigned refused = co_await handshake(ws, request);
    guard->throwIfAborted();
    co_return opened(impl, refused);
  } catch (const boost::system::system_error& e) {
    failed.error = e.code().message();
  } catch (const std::exception& e) {
    failed.error = e.what();
  }
  if (guard->timedOut()) failed.error = "handshake timed out";
  co_return failed;
}

}  // namespace pelaso::relay
