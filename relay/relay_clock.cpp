#include "relay/relay_clock.h"

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <memory>

namespace pelaso::relay {

namespace asio = boost::asio;

asio::awaitable<bool> SteadyRelayClock::wait(std::chrono::milliseconds delay,
                                             std::stop_token stop) {
  auto timer = std::make_shared<asio::steady_timer>(co_await asio::this_coro::executor, delay);
  // The stop arrives on another thread: cancel on the timer's strand. Already stopped: the
  // cancel runs as soon as this coroutine waits.
  std::stop_callback onStop(
      stop, [timer] { asio::post(timer->get_executor(), [timer] { timer->cancel(); }); });
  boost::system::error_code ignored;
  co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  co_return !stop.stop_requested();
}

}  // namespace pelaso::relay
