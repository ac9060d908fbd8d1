/*
 * Replaces a window's event loop with a condition variable: run() calls the start hooks on its own
 * thread, then sleeps until quit() has been called. The flags and events that other threads change
 * sit behind one mutex, and the same condition variable wakes run() and both wait methods. Hooks
 * and the event sink run with the mutex free, so they may call back into the shell.
 */
#include "platform/headless/headless_shell.h"

#include <algorithm>

namespace pelaso::platform {

std::optional<std::string> HeadlessShell::run(const ShellOptions& options) {
  {
    std::lock_guard lock(mu_);
    visible_ = !options.startHidden;
    title_ = options.title;
  }
  if (options.onStartup) options.onStartup(*this);
  // No page to wait for; tests that order things against the page's load hold it back.
  if (options.onPageLoaded && !holdPageLoad_) options.onPageLoaded();
  {
    std::unique_lock lock(mu_);
    // Set after the start hooks have returned, so a hook that itself calls waitUntilStarted()
    // would sit out the limit and get false.
    started_ = true;
    cv_.notify_all();
    // The condition is tested before sleeping, so a quit() made by a start hook is not lost. quit_
    // is never reset.
    cv_.wait(lock, [this] { return quit_; });
  }
  if (options.onShutdown) options.onShutdown();
  return std::nullopt;
}

void HeadlessShell::show() {
  std::lock_guard lock(mu_);
  visible_ = true;
  ++shows_;
}

void HeadlessShell::unminimise() {}

void HeadlessShell::quit() {
  std::lock_guard lock(mu_);
  quit_ = true;
  // Wakes all waiters, since run() and the wait methods share cv_ and a single wake-up could go to
  // one whose condition is still false.
  cv_.notify_all();
}

void HeadlessShell::setTitle(std::string title) {
  std::lock_guard lock(mu_);
  title_ = std::move(title);
}

void HeadlessShell::emit(std::string name, std::optional<std::string> payloadJson) {
  Event event{std::move(name), std::move(payloadJson)};
  std::function<void(const Event&)> sink;
  {
    std::lock_guard lock(mu_);
    events_.push_back(event);
    // Copied so that setEventSink() can replace the sink during the call below. With two emitting
    // threads, the sink may see events in another order than events_ holds them.
    sink = sink_;
    cv_.notify_all();
  }
  if (sink) sink(event);
}

void HeadlessShell::setEventSink(std::function<void(const Event&)> sink) {
  std::lock_guard lock(mu_);
  sink_ = std::move(sink);
}

std::vector<HeadlessShell::Event> HeadlessShell::events() const {
  std::lock_guard lock(mu_);
  return events_;
}

bool HeadlessShell::visible() const {
  std::lock_guard lock(mu_);
  return visible_;
}

int HeadlessShell::showCount() const {
  std::lock_guard lock(mu_);
  return shows_;
}

std::string HeadlessShell::title() const {
  std::lock_guard lock(mu_);
  return title_;
}

bool HeadlessShell::waitUntilStarted(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, limit, [&] { return started_; });
}

bool HeadlessShell::waitForEvent(const std::string& name, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, limit, [&] {
    // Searches the whole history, so an event emitted before the wait began counts at once.
    return std::any_of(events_.begin(), events_.end(),
                       [&](const Event& e) { return e.name == name; });
  });
}

}  // namespace pelaso::platform

namespace pelaso::platform {

Dialogs* HeadlessShell::dialogs() {
  std::lock_guard lock(mu_);
  return dialogs_;
}

void HeadlessShell::setDialogs(Dialogs* dialogs) {
  std::lock_guard lock(mu_);
  dialogs_ = dialogs;
}

}  // namespace pelaso::platform
