/*
 * Turns a host and port into endpoints without blocking the caller's strand. A literal address
 * returns at once; a name goes to the pool while a timer serves as the wake-up signal, so expiry,
 * an abort and an arriving answer all end the same wait. The coroutine then tells them apart by
 * the guard's state and by whether an answer is there. Shared ownership of the pending lookup
 * keeps it valid for whichever side finishes last.
 */
#include "relay/name_lookup.h"

#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <memory>
#include <optional>
#include <stdexcept>

namespace pelaso::relay {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

using Answer = net::LookupAnswer;

// One lookup as its waiting coroutine and the pool thread share it. `answer` and `done` are
// touched only on the coroutine's strand; `abandoned` tells the pool to skip a lookup whose
// waiter has given up before it started.
struct Pending {
  explicit Pending(const asio::any_io_executor& executor) : waker(executor) {}
  asio::steady_timer waker;
  std::optional<Answer> answer;
  std::atomic<bool> abandoned{false};
};

}  // namespace

NameLookup::NameLookup(std::size_t threads, std::chrono::milliseconds timeout, HostResolver resolve)
    : pool_(threads), timeout_(timeout), resolve_(std::move(resolve)) {}

NameLookup::~NameLookup() { pool_.join(); }

asio::awaitable<std::vector<tcp::endpoint>> NameLookup::resolve(DialGuard& guard,
                                                                const std::string& host,
                                                                const std::string& port) {
  guard.throwIfAborted();
  boost::system::error_code numeric;
  const auto address = asio::ip::make_address(host, numeric);
  unsigned long number = 0;
  try {
    number = std::stoul(port);
  } catch (const std::exception&) {
    throw std::runtime_error("invalid port " + port);
  }
  // Must come before the cast to unsigned short below, which would turn 65536 into port 0.
  if (number > 65535) throw std::runtime_error("invalid port " + port);
  if (!numeric) {
    std::vector<tcp::endpoint> taken;
    taken.emplace_back(address, static_cast<unsigned short>(number));
    co_return taken;
  }

  auto pending = std::make_shared<Pending>(co_await asio::this_coro::executor);
  pending->waker.expires_after(timeout_);
  // Captures copies of host, port and the resolver, since the coroutine may time out and end while
  // the pool still works.
  asio::post(pool_, [pending, host, port, resolve = resolve_] {
    if (pending->abandoned) return;
    Answer answer = net::lookupHost(resolve, host, port);
    // On the strand this cannot run until the coroutine suspends in async_wait; an earlier cancel
    // would find no wait to end, and the answer would sit there until the timeout.
    asio::post(pending->waker.get_executor(), [pending, answer = std::move(answer)]() mutable {
      pending->answer = std::move(answer);
      pending->waker.cancel();
    });
  });
  boost::system::error_code ignored;
  {
    auto armed = guard.arm([pending] { pending->waker.cancel(); });
    co_await pending->waker.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }
  pending->abandoned = true;
  // Tested before the missing answer, so that an abort surfaces as operation_aborted and not as a
  // lookup timeout.
  guard.throwIfAborted();
  if (!pending->answer) throw std::runtime_error("lookup timed out");
  if (!pending->answer->error.empty()) throw std::runtime_error(pending->answer->error);
  if (pending->answer->endpoints.empty()) throw std::runtime_error("no address");
  co_return std::move(pending->answer->endpoints);
}

}  // namespace pelaso::relay
