/*
 * Keeps an entry in `held_` for a wait that has no pass left: a year-long timer that is cancelled
 * early rather than left to expire. A release marks the entry before cancelling it and a stop does
 * not, and that flag decides the result when the coroutine resumes. `mu_` guards the lists and the
 * pass count and is never held while a coroutine is suspended.
 */
#include "tests/relay/support/manual_clock.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace pelaso::test {

namespace asio = boost::asio;
using std::chrono::milliseconds;

// Long enough to outlast any test; time_point::max() would overflow in the timer queue.
constexpr std::chrono::hours kForever{24 * 365};

struct ManualClock::Held {
  milliseconds delay;
  asio::steady_timer timer;
  std::atomic<bool> released{false};
};

namespace {

// Cancels the wait on its strand; the posted handler keeps the entry alive.
void endWait(const std::shared_ptr<ManualClock::Held>& held) {
  // Posted, not called: a cancel that ran before async_wait began would have no effect.
  asio::post(held->timer.get_executor(), [held] { held->timer.cancel(); });
}

}  // namespace

asio::awaitable<bool> ManualClock::wait(milliseconds delay, std::stop_token stop) {
  auto held = std::make_shared<Held>(
      delay, asio::steady_timer(co_await asio::this_coro::executor, kForever));
  {
    std::lock_guard lock(mu_);
    waits_.push_back(delay);
    // With one pass, waits of 300 s, 1 s and 1 s are held, passed and held.
    if (delay != std::chrono::seconds(300) && passes_ > 0) {
      --passes_;
      co_return !stop.stop_requested();
    }
    held_.push_back(held);
  }
  std::stop_callback onStop(stop, [held] { endWait(held); });
  boost::system::error_code ignored;
  co_await held->timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  {
    std::lock_guard lock(mu_);
    std::erase(held_, held);
  }
  co_return held->released.load() && !stop.stop_requested();
}

std::vector<milliseconds> ManualClock::waits() const {
  std::lock_guard lock(mu_);
  return waits_;
}

std::size_t ManualClock::waiting(milliseconds delay) const {
  std::lock_guard lock(mu_);
  return std::count_if(held_.begin(), held_.end(),
                       [delay](const auto& h) { return h->delay == delay; });
}

std::size_t ManualClock::release(milliseconds delay) {
  std::lock_guard lock(mu_);
  std::size_t released = 0;
  for (const auto& h : held_) {
    // A released entry stays listed until its coroutine resumes, so the exchange keeps a second
    // release from counting it again.
    if (h->delay != delay || h->released.exchange(true)) continue;
    endWait(h);
    ++released;
  }
  return released;
}

}  // namespace pelaso::test
