// The deadline and the stop request of a dial in progress: either closes what the current step
// waits on (a resolver, a socket), so the step fails at once. Lives on the dial's strand.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace pelaso::relay {

class DialGuard : public std::enable_shared_from_this<DialGuard> {
 public:
  explicit DialGuard(const boost::asio::any_io_executor& executor) : timer_(executor) {}

  // Forgets the step's closer before what it closes goes away (declare it after that object).
  class Armed {
   public:
    explicit Armed(DialGuard& guard) : guard_(guard) {}
    ~Armed() { guard_.close_ = nullptr; }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;

   private:
    DialGuard& guard_;
  };

  // Makes `close` the way to abort the step that follows; throws operation_aborted when the dial
  // was already aborted.
  [[nodiscard]] Armed arm(std::function<void()> close) {
    throwIfAborted();
    close_ = std::move(close);
    return Armed(*this);
  }

  void throwIfAborted() const {
    if (aborted_) {
      throw boost::system::system_error(boost::asio::error::operation_aborted);
    }
  }

  void abort() {
    aborted_ = true;
    if (auto close = std::exchange(close_, nullptr)) close();
  }

  bool timedOut() const { return timedOut_; }

 private:
  friend class DialWatch;
  boost::asio::steady_timer timer_;
  std::function<void()> close_;
  bool aborted_ = false;
  bool timedOut_ = false;
};

// Watches one dial for as long as it lives: aborts the guard when `limit` has passed or `stop`
// is requested. Create and destroy it on the guard's strand.
class DialWatch {
 public:
  DialWatch(std::shared_ptr<DialGuard> guard, std::chrono::milliseconds limit,
            const std::stop_token& stop)
      : guard_(std::move(guard)), onStop_(stop, PostAbort{guard_}) {
    guard_->timer_.expires_after(limit);
    guard_->timer_.async_wait([guard = guard_](const boost::system::error_code& ec) {
      if (ec) return;  // cancelled: the dial is over
      guard->timedOut_ = true;
      guard->abort();
    });
  }
  ~DialWatch() {
    guard_->timer_.cancel();
    guard_->close_ = nullptr;
  }
  DialWatch(const DialWatch&) = delete;
  DialWatch& operator=(const DialWatch&) = delete;

  DialGuard& guard() { return *guard_; }

 private:
  // Runs on whichever thread requests the stop: hands the abort to the dial's strand.
  struct PostAbort {
    std::shared_ptr<DialGuard> guard;
    void operator()() const {
      boost::asio::post(guard->timer_.get_executor(), [g = guard] { g->abort(); });
    }
  };

  std::shared_ptr<DialGuard> guard_;
  std::stop_callback<PostAbort> onStop_;
};

}  // namespace pelaso::relay
