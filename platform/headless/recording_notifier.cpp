/*
 * Appends shows and withdrawals to one list, which keeps their relative order, and click()
 * searches that list for the data to pass to the handler.
 */
#include "platform/headless/recording_notifier.h"

#include <algorithm>

namespace pelaso::platform {

std::optional<std::string> RecordingNotifier::show(const Notification& notification) {
  std::lock_guard lock(mu_);
  entries_.push_back({"show", notification});
  // The entry is already recorded here, so click() also finds a notification whose show() failed.
  return failure_;
}

void RecordingNotifier::withdraw(const std::string& id) {
  std::lock_guard lock(mu_);
  Notification withdrawn;
  withdrawn.id = id;
  entries_.push_back({"withdraw", withdrawn});
}

void RecordingNotifier::onClick(ClickHandler handler) {
  std::lock_guard lock(mu_);
  onClick_ = std::move(handler);
}

void RecordingNotifier::failWith(std::optional<std::string> error) {
  std::lock_guard lock(mu_);
  failure_ = std::move(error);
}

bool RecordingNotifier::click(const std::string& id) {
  ClickHandler handler;
  NotificationData userData;
  {
    std::lock_guard lock(mu_);
    // Searching from the end finds the latest show of a repeated id. Withdraw entries are skipped,
    // so a withdrawn notification can still be clicked.
    auto shown = std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& entry) {
      return entry.action == "show" && entry.notification.id == id;
    });
    if (shown == entries_.rend()) return false;
    userData = shown->notification.userData;
    handler = onClick_;
  }
  // Runs unlocked on copies, so the handler may call this notifier again.
  if (handler) handler(userData);
  return true;
}

std::vector<RecordingNotifier::Entry> RecordingNotifier::entries() const {
  std::lock_guard lock(mu_);
  return entries_;
}

}  // namespace pelaso::platform
