// The platform seam for desktop notifications: show one under an identifier, withdraw it again,
// and hear about clicks. The Linux backend speaks to the freedesktop notification service; the
// headless one records what it was asked.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace pelaso::platform {

// Text entries a notification carries back to the click handler.
using NotificationData = std::map<std::string, std::string>;

struct Notification {
  std::string id;  // a later notification with the same id stands for the same thing
  std::string title;
  std::string subtitle;
  std::string body;
  std::string category;  // "" for no action buttons
  NotificationData userData;
};

// Every method is safe to call from any thread; none of them runs on the GTK thread's behalf.
class Notifier {
 public:
  // Runs with the clicked notification's user data (empty when it had none), on the thread
  // where the platform reports the click.
  using ClickHandler = std::function<void(const NotificationData& userData)>;

  virtual ~Notifier() = default;
  // Shows the notification. Returns the service's error text, or nullopt when it was shown.
  virtual std::optional<std::string> show(const Notification& notification) = 0;
  // Takes a notification that is still shown off the screen; unknown ids are ignored.
  virtual void withdraw(const std::string& id) = 0;
  // Replaces the click handler (one per notifier).
  virtual void onClick(ClickHandler handler) = 0;
};

}  // namespace pelaso::platform
