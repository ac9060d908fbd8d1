#include "tests/relay/support/manual_clock.h"

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <memory>

namespace pelaso::test {

namespace asio = boost::asio;

namespace {

// Long enough to outlast any test; time_point::max() would overflow in the timer queue.
constexpr std::chrono::hours kForever{24 * 365};

// Cancels the timer on its strand; the posted handler keeps the timer alive.
void endWait(const std::shared_ptr<asio::steady_timer>& timer) {
  asio::post(timer->get_executor(), [timer] { timer->cancel(); });
}

}  // namespace

asio::awaitable<bool> ManualClock::wait(std::chrono::milliseconds delay, std::stop_token stop) {
  auto timer = std::make_shared<asio::steady_timer>(co_await asio::this_coro::executor, kForever);
  const auto held = hold(delay, [timer] { endWait(timer); });
  if (!held) co_return !stop.stop_requested();
  std::stop_callback onStop(stop, [timer] { endWait(timer); });
  boost::system::error_code ignored;
  co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  const bool released = end(held);
  co_return released && !stop.stop_requested();
}

}  // namespace pelaso::test
