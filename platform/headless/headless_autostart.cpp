/*
 * Keeps the recorded path and an optional failure text under one mutex, so each call sees them
 * whole. A set failure is checked before any change, leaving the earlier state in place, and it is
 * never cleared.
 */
#include "platform/headless/headless_autostart.h"

#include <stdexcept>
#include <utility>

namespace pelaso::platform {

bool HeadlessAutostart::enabled() const {
  std::lock_guard lock(mu_);
  // Tests whether a path was recorded, not what it holds, so enabling with an empty path still
  // counts as on.
  return executable_.has_value();
}

void HeadlessAutostart::enable(const std::filesystem::path& executable) {
  std::lock_guard lock(mu_);
  if (failure_) throw std::runtime_error(*failure_);
  executable_ = executable;
}

void HeadlessAutostart::disable() {
  std::lock_guard lock(mu_);
  if (failure_) throw std::runtime_error(*failure_);
  executable_.reset();
}

std::filesystem::path HeadlessAutostart::executable() const {
  std::lock_guard lock(mu_);
  return executable_.value_or(std::filesystem::path());
}

void HeadlessAutostart::failWith(std::string text) {
  std::lock_guard lock(mu_);
  failure_ = std::move(text);
}

}  // namespace pelaso::platform
