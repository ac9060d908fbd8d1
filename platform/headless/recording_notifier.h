// A notifier without a notification service, for tests and the browser mode: it records what it
// is asked to show and withdraw, can be told to fail, and clicks on request.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/notifier.h"

namespace pelaso::platform {

class RecordingNotifier final : public Notifier {
 public:
  // One request, in the order received: "show" with the notification, or "withdraw" with the id.
  struct Entry {
    std::string action;
    Notification notification;
  };

  std::optional<std::string> show(const Notification& notification) override;
  void withdraw(const std::string& id) override;
  void onClick(ClickHandler handler) override;

  // From now on show() fails with this text (nullopt: succeeds again). Failed shows are recorded.
  void failWith(std::optional<std::string> error);
  // Runs the click handler with the user data of the last shown notification with this id, as
  // the platform would; false when no such notification was shown.
  bool click(const std::string& id);

  std::vector<Entry> entries() const;

 private:
  mutable std::mutex mu_;
  std::vector<Entry> entries_;
  std::optional<std::string> failure_;
  ClickHandler onClick_;
};

}  // namespace pelaso::platform
