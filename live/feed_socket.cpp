// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include "live/feed_socket.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <stdexcept>

#include "net/proxy_link.h"
#include "net/proxy_tunnel.h"
#include "net/system_roots.h"

namespace pelaso::live {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

// One connection's state, touched only on its io_context's thread (the feed thread): the stop
// request and the deadline reach it through post() and the timer.
struct Session {
  const FeedDial& dial;
  const std::function<void()>& onOpen;
  const FeedMessageFn& onMessage;
  asio::steady_timer deadline;
  std::function<void()> closeStage;  // closes what the current step waits on
  bool stopped = false;
  bool timedOut = false;
  bool opened = false;

  // Forgets the step's closer before what it closes goes away (declare it after that object).
  struct Armed {
    Session& s;
    ~Armed() { s.closeStage = nullptr; }
  };

  // Makes `close` the way to abort the steps that follow; fails at once when already aborted.
  [[nodiscard]] Armed arm(std::function<void()> close) {
    closeStage = std::move(close);
    if (stopped || timedOut) {
      closeStage();
      closeStage = nullptr;
      throw boost::system::system_error(asio::error::operation_aborted);
    }
    return Armed{*this};
  }

  void abort() {
    if (closeStage) closeStage();
  }
};

constexpr std::size_t kKeptReadBuffer = std::size_t{1} << 20;

std::function<void()> closer(net::ProxyLink& link) {
  return [&link] {
    beast::error_code ignored;
    link.close(ignored);
  };
}

template <class Ws>
asio::awaitable<void> handshakeAndRead(Ws& ws, Session& s) {
  ws.set_option(websocket::stream_base::decorator(
      [](websocket::request_type& request) { request.erase(http::field::user_agent); }));
  // The session's deadline covers the handshake; an open feed has no idle limit.
  ws.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                websocket::stream_base::none(), false});
  ws.read_message_max(s.dial.messageLimit);  // a longer one fails the read with too_big

  websocket::response_type response;
  try {
    co_await ws.async_handshake(response, s.dial.url.authority, s.dial.url.target, use_awaitable);
  } catch (const boost::system::system_error& e) {
    if (e.code() == websocket::error::upgrade_declined) {
      throw std::runtime_error("handshake refused (HTTP " + std::to_string(response.result_int()) +
                               ")");
    }
    throw;
  }
  s.deadline.cancel();
  s.opened = true;
  if (s.onOpen) s.onOpen();

  beast::flat_buffer buffer;
  for (;;) {
    co_await ws.async_read(buffer, use_awaitable);
    const auto data = buffer.cdata();
    s.onMessage(std::string_view(static_cast<const char*>(data.data()), data.size()),
                ws.got_binary());
    buffer.consume(buffer.size());
    // Not kept at the size of the largest message for the rest of the connection.
    if (buffer.capacity() > kKeptReadBuffer) buffer.shrink_to_fit();
  }
}

asio::awaitable<void> dialAndRead(Session& s) {
  auto executor = co_await asio::this_coro::executor;
  const FeedDial& dial = s.dial;

  tcp::resolver resolver(executor);
  auto resolving = s.arm([&resolver] { resolver.cancel(); });
  const auto& via = dial.proxy ? dial.proxy->host : dial.url.host;
  const auto& viaPort = dial.proxy ? dial.proxy->port : dial.url.port;
  const auto endpoints = co_await resolver.async_resolve(via, viaPort, use_awaitable);

  tcp::socket socket(executor);
  {
    auto connecting = s.arm([&socket] {
      beast::error_code ignored;
      socket.close(ignored);
    });
    co_await asio::async_connect(socket, endpoints, use_awaitable);
  }
  ssl::context tls(ssl::context::tls_client);
  net::trustSystemRoots(tls);
  tls.set_verify_mode(ssl::verify_peer);
  net::ProxyLink link(std::move(socket));
  if (dial.proxy) {
    auto tunnelling = s.arm(closer(link));
    if (dial.proxy->tls) co_await link.secure(tls, dial.proxy->host);
    co_await net::openProxyTunnel(link, dial.url.host, dial.url.port, *dial.proxy);
  }

  if (!dial.url.tls) {
    websocket::stream<net::ProxyLink> ws(std::move(link));
    auto open = s.arm(closer(beast::get_lowest_layer(ws)));
    co_await handshakeAndRead(ws, s);
    co_return;
  }

  websocket::stream<beast::ssl_stream<net::ProxyLink>> ws(std::move(link), tls);
  auto open = s.arm(closer(beast::get_lowest_layer(ws)));
  auto& stream = ws.next_layer();
  if (!SSL_set_tlsext_host_name(stream.native_handle(), dial.url.host.c_str())) {
    throw std::runtime_error("TLS: cannot set the server name");
  }
  stream.set_verify_callback(ssl::host_name_verification(dial.url.host));
  co_await stream.async_handshake(ssl::stream_base::client, use_awaitable);
  co_await handshakeAndRead(ws, s);
}

std::string describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const boost::system::system_error& e) {
    return e.code().message();
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

FeedSocketEnd runFeedSocket(const FeedDial& dial, std::stop_token stop,
                            const std::function<void()>& onOpen, const FeedMessageFn& onMessage) {
  asio::io_context io(1);
  Session s{dial, onOpen, onMessage, asio::steady_timer(io), {}, false, false, false};
  FeedSocketEnd end;

  s.deadline.expires_after(dial.handshakeTimeout);
  s.deadline.async_wait([&s](beast::error_code ec) {
    if (ec) return;  // cancelled: the handshake completed, or the session is over
    s.timedOut = true;
    s.abort();
  });
  asio::co_spawn(io, dialAndRead(s), [&](std::exception_ptr error) {
    s.deadline.cancel();
    s.closeStage = nullptr;
    end.opened = s.opened;
    if (s.stopped) {
      end.error = "stopped";
    } else if (s.timedOut && !s.opened) {
      end.error = "handshake timed out";
    } else if (error) {
      end.error = describe(error);
    }
  });
  // Declared last so it goes first: after this, nothing more is posted to `io`.
  std::stop_callback onStop(stop, [&io, &s] {
    asio::post(io, [&s] {
      s.stopped = true;
      s.abort();
    });
  });
  io.run();
  return end;
}

}  // namespace pelaso::live
