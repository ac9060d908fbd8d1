// When to bring the page back after its process (or the whole browser) ended. A page that loaded
// since the last restart comes back at once; one that ends again before it finished loading waits
// 1 s, doubling up to 30 s, so a page that cannot load does not spin a process per moment. Plain
// code; the shell keeps the timer.
#pragma once

#include <algorithm>

namespace pelaso::platform::webview2 {

class ReloadBackoff {
 public:
  static constexpr unsigned kFirstWaitMs = 1000;
  static constexpr unsigned kLongestWaitMs = 30000;

  void pageLoaded() {
    loaded_ = true;
    waitMs_ = kFirstWaitMs;
  }
  // The page ended: how long to wait before loading it again (0: now).
  unsigned pageEnded() {
    if (loaded_) {
      loaded_ = false;
      return 0;
    }
    const unsigned wait = waitMs_;
    waitMs_ = std::min(waitMs_ * 2, kLongestWaitMs);
    return wait;
  }

 private:
  bool loaded_ = true;  // the first page counts as loaded: its first end reloads at once
  unsigned waitMs_ = kFirstWaitMs;
};

}  // namespace pelaso::platform::webview2
