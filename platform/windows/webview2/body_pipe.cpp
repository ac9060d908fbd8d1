/*
 * Hands bytes from a producer to a reader through one bounded queue. A single mutex guards the
 * queue and both end flags, and one condition variable wakes either side after each change.
 * finish() lets buffered bytes drain, while close() drops them.
 */
#include "platform/windows/webview2/body_pipe.h"

#include <algorithm>

namespace pelaso::platform::webview2 {

bool BodyPipe::write(std::string_view bytes) {
  std::unique_lock lock(mu_);
  while (!bytes.empty()) {
    changed_.wait(lock, [&] { return closed_ || buffer_.size() < capacity_; });
    if (closed_) return false;
    // With the default capacity of 262144, writing 300000 bytes to an empty pipe stores 262144,
    // then waits with 37856 left.
    const std::size_t n = std::min(bytes.size(), capacity_ - buffer_.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    bytes.remove_prefix(n);
    changed_.notify_all();
  }
  return !closed_;
}

void BodyPipe::finish() {
  std::lock_guard lock(mu_);
  finished_ = true;
  changed_.notify_all();
}

bool BodyPipe::reading() const {
  std::lock_guard lock(mu_);
  return !closed_;
}

std::size_t BodyPipe::read(char* out, std::size_t size) {
  std::unique_lock lock(mu_);
  changed_.wait(lock, [&] { return closed_ || finished_ || !buffer_.empty() || size == 0; });
  const std::size_t n = std::min(size, buffer_.size());
  std::copy_n(buffer_.begin(), n, out);
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
  changed_.notify_all();
  return n;
}

void BodyPipe::close() {
  std::lock_guard lock(mu_);
  closed_ = true;
  buffer_.clear();
  changed_.notify_all();
}

}  // namespace pelaso::platform::webview2
