/*
 * Stands in for a desktop tray with one mutex-guarded record, shared by the host and the trays its
 * factory makes. A tray holds only a reference to the host and writes label and title changes into
 * the host's spec, which the getters and click() read under the same lock. Destroying a tray hides
 * the menu and counts a removal but leaves the spec, so title() still answers afterwards.
 */
#include "platform/headless/headless_tray.h"

#include <memory>
#include <utility>

namespace pelaso::platform {

class HeadlessTrayHost::HeadlessTray final : public Tray {
 public:
  explicit HeadlessTray(HeadlessTrayHost& host) : host_(host) {}
  ~HeadlessTray() override {
    std::lock_guard lock(host_.mu_);
    host_.shown_ = false;
    ++host_.removals_;
  }
  void setLabel(std::size_t index, std::string label) override {
    std::lock_guard lock(host_.mu_);
    if (index < host_.spec_.menu.size()) host_.spec_.menu[index].label = std::move(label);
  }
  void setTitle(std::string title) override {
    std::lock_guard lock(host_.mu_);
    host_.spec_.title = std::move(title);
  }

 private:
  HeadlessTrayHost& host_;
};

TrayFactory HeadlessTrayHost::factory() {
  return [this](TraySpec spec) -> std::unique_ptr<Tray> {
    std::lock_guard lock(mu_);
    spec_ = std::move(spec);
    shown_ = true;
    return std::make_unique<HeadlessTray>(*this);
  };
}

bool HeadlessTrayHost::shown() const {
  std::lock_guard lock(mu_);
  return shown_;
}

int HeadlessTrayHost::removals() const {
  std::lock_guard lock(mu_);
  return removals_;
}

std::string HeadlessTrayHost::title() const {
  std::lock_guard lock(mu_);
  return spec_.title;
}

std::vector<std::string> HeadlessTrayHost::labels() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  if (!shown_) return out;
  for (const auto& item : spec_.menu) out.push_back(item.label);
  return out;
}

bool HeadlessTrayHost::click(std::size_t index) {
  // Copied out under the lock and run after it is released: an action may set a label or destroy
  // the tray, and both lock this non-recursive mutex again.
  std::function<void()> action;
  {
    std::lock_guard lock(mu_);
    if (!shown_ || index >= spec_.menu.size() || !spec_.menu[index].onClick) return false;
    action = spec_.menu[index].onClick;
  }
  action();
  return true;
}

}  // namespace pelaso::platform
