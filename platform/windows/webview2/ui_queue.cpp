#include "platform/windows/webview2/ui_queue.h"

namespace pelaso::platform::webview2 {

bool UiQueue::post(std::function<void()> work) {
  bool wasEmpty = false;
  {
    std::lock_guard lock(mu_);
    if (closed_) return false;
    wasEmpty = queue_.empty();
    queue_.push_back(std::move(work));
  }
  // One wake-up per batch: the UI thread takes the whole queue when it runs.
  if (wasEmpty && wake_) wake_();
  return true;
}

void UiQueue::runPending() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mu_);
    if (closed_) return;
    batch.swap(queue_);
  }
  for (auto& work : batch) {
    if (work) work();
  }
}

void UiQueue::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mu_);
    closed_ = true;
    dropped.swap(queue_);
  }
}

}  // namespace pelaso::platform::webview2
