// Work handed to the shell's UI thread from any thread: a queue the UI thread drains when its
// message loop is woken (the shell's wake posts a window message). Once closed (the shell is
// quitting) new work is dropped, destroyed on the caller's thread, and nothing queued runs.
// Plain code; thread-safe.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace pelaso::platform::webview2 {

class UiQueue {
 public:
  // `wake` asks the UI thread to call runPending(); called from any thread, outside the lock.
  explicit UiQueue(std::function<void()> wake) : wake_(std::move(wake)) {}

  // False when the queue is closed and `work` was dropped.
  bool post(std::function<void()> work);
  // UI thread: runs what was queued before this call, in order.
  void runPending();
  // Drops what is queued and everything posted from now on.
  void close();

 private:
  std::function<void()> wake_;
  std::mutex mu_;
  std::deque<std::function<void()>> queue_;
  bool closed_ = false;
};

}  // namespace pelaso::platform::webview2
