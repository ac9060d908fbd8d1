// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include "tests/relay/support/tcp_peer.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <list>
#include <thread>
#include <vector>

namespace pelaso::test {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

// Long enough to outlast any test; time_point::max() would overflow in the timer queue.
constexpr std::chrono::hours kNeverDue{24 * 365};

// Binding to port 0 lets the system pick a free port, which port() reads back. The acceptor
// listens from construction on, so clients can connect before the accept loop first runs. `io` is
// declared ahead of the acceptor that is built on it.
struct TcpPeer::Impl {
  explicit Impl(TcpPeerOptions o)
      : options(std::move(o)), acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {}

  TcpPeerOptions options;
  asio::io_context io;
  tcp::acceptor acceptor;
  std::atomic<int> accepted{0};
  std::atomic<int> open{0};
  std::atomic<std::size_t> echoed{0};
  std::list<asio::steady_timer*> gated;  // sessions waiting for the gate; io thread only
  bool gateOpen = false;
  std::thread thread;

  asio::awaitable<void> waitForGate() {
    if (options.gate == 0 || gateOpen) co_return;
    // `open` already includes this connection. With a gate of 3, the first two sessions park and
    // the third sees 3, opens the gate and wakes them. The gate then stays open, even if the
    // number of connections falls.
    if (static_cast<std::size_t>(open.load()) >= options.gate) {
      gateOpen = true;
      // Cancelling merely queues the waiters' resumption, so none of them erases its entry while
      // this loop walks the list.
      for (auto* timer : gated) timer->cancel();
      co_return;
    }
    asio::steady_timer timer(io, kNeverDue);
    // The list points at a timer inside this coroutine's frame, so the entry has to be erased
    // before the coroutine returns.
    const auto entry = gated.insert(gated.end(), &timer);
    boost::system::error_code ignored;
    co_await timer.async_wait(asio::redirect_error(use_awaitable, ignored));
    gated.erase(entry);
  }

  asio::awaitable<void> serve(tcp::socket socket) {
    boost::system::error_code ec;
    if (!options.greeting.empty()) {
      co_await asio::async_write(socket, asio::buffer(options.greeting),
                                 asio::redirect_error(use_awaitable, ec));
    }
    if (!ec && !options.closeAfterGreeting) {
      co_await waitForGate();
      std::vector<char> buffer(64 * 1024);
      for (;;) {
        const std::size_t n = co_await socket.async_read_some(
            asio::buffer(buffer), asio::redirect_error(use_awaitable, ec));
        // The other side closing its end also arrives here as an error (end of file).
        if (ec) break;
        co_await asio::async_write(socket, asio::buffer(buffer.data(), n),
                                   asio::redirect_error(use_awaitable, ec));
        if (ec) break;
        // Counted after the whole write succeeds, so bytes of a failed echo are left out.
        echoed += n;
      }
    }
    socket.close(ec);
    --open;
  }

  asio::awaitable<void> acceptLoop() {
    for (;;) {
      boost::system::error_code ec;
      tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(use_awaitable, ec));
      if (ec) co_return;
      ++accepted;
      // Raised before the session starts, since the gate check relies on the count including the
      // newcomer.
      ++open;
      asio::co_spawn(io, serve(std::move(socket)), asio::detached);
    }
  }
};

TcpPeer::TcpPeer(TcpPeerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  // Spawned before the thread starts: run() returns at once when the context has no work.
  asio::co_spawn(impl_->io, impl_->acceptLoop(), asio::detached);
  impl_->thread = std::thread([this] { impl_->io.run(); });
}

TcpPeer::~TcpPeer() {
  // stop() makes run() return without waiting for open sessions; the join must follow before
  // `impl_`, which the thread uses, is freed.
  impl_->io.stop();
  impl_->thread.join();
}

unsigned short TcpPeer::port() const { return impl_->acceptor.local_endpoint().port(); }
int TcpPeer::accepted() const { return impl_->accepted.load(); }
int TcpPeer::open() const { return impl_->open.load(); }
std::size_t TcpPeer::echoed() const { return impl_->echoed.load(); }

}  // namespace pelaso::test
