#include "tests/live/support/event_log.h"

#include <algorithm>
#include <thread>

namespace pelaso::test {

live::EventSink EventLog::sink() {
  return [this](std::string name, std::string payload) {
    std::lock_guard lock(mu_);
    events_.push_back({std::move(name), std::move(payload)});
    changed_.notify_all();
  };
}

std::vector<Event> EventLog::all() const {
  std::lock_guard lock(mu_);
  return events_;
}

std::vector<Event> EventLog::named(const std::string& name) const {
  std::vector<Event> out;
  for (const auto& event : all()) {
    if (event.name == name) out.push_back(event);
  }
  return out;
}

bool EventLog::waitUntil(const std::function<bool(const std::vector<Event>&)>& done,
                         std::chrono::milliseconds limit) const {
  std::unique_lock lock(mu_);
  return changed_.wait_for(lock, limit, [&] { return done(events_); });
}

bool EventLog::waitForCount(const std::string& name, std::size_t count,
                            std::chrono::milliseconds limit) const {
  return waitUntil(
      [&](const std::vector<Event>& events) {
        return static_cast<std::size_t>(std::count_if(
                   events.begin(), events.end(), [&](auto& e) { return e.name == name; })) >= count;
      },
      limit);
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace pelaso::test
