// Brings the page back after its web process ended. A page that loaded since the last restart is
// shown again at once; one that ends again before it finished loading waits 1 s, doubling up to
// 30 s, so a page that cannot load does not spin a process per moment.
#pragma once

#include <glib.h>

#include <functional>

namespace pelaso::platform::gtk {

// Lives on the GTK main thread.
class PageRecovery {
 public:
  PageRecovery() = default;
  ~PageRecovery();
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

  // The page finished loading.
  void pageLoaded();
  // The page's process ended: `reload` runs now or after the wait.
  void pageEnded(std::function<void()> reload);

 private:
  static constexpr guint kFirstWaitMs = 1000;
  static constexpr guint kLongestWaitMs = 30000;

  bool loaded_ = true;  // the first page counts as loaded: its first end reloads at once
  guint waitMs_ = kFirstWaitMs;
  guint timer_ = 0;
  std::function<void()> reload_;
};

}  // namespace pelaso::platform::gtk
