/*
 * Each end of the page's process cancels a waiting reload before it starts or schedules another,
 * so at most one timer is pending.
 */
#include "platform/gtk/page_recovery.h"

#include <algorithm>

namespace pelaso::platform::gtk {

PageRecovery::~PageRecovery() {
  if (timer_) g_source_remove(timer_);
}

void PageRecovery::pageLoaded() {
  loaded_ = true;
  waitMs_ = kFirstWaitMs;
}

void PageRecovery::pageEnded(std::function<void()> reload) {
  if (timer_) g_source_remove(timer_);
  timer_ = 0;
  if (loaded_) {
    loaded_ = false;
    reload();
    return;
  }
  reload_ = std::move(reload);
  timer_ = g_timeout_add(
      waitMs_,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<PageRecovery*>(data);
        // Both members are cleared before reload() runs, because it may lead back into
        // pageEnded(), which uses them again.
        self->timer_ = 0;
        auto reload = std::move(self->reload_);
        if (reload) reload();
        return G_SOURCE_REMOVE;
      },
      this);
  // Successive waits are 1000, 2000, 4000, 8000 and 16000 ms, then 30000, as 32000 is capped.
  waitMs_ = std::min(waitMs_ * 2, kLongestWaitMs);
}

}  // namespace pelaso::platform::gtk
