// A shell without a window, for tests and the browser mode: it runs the hooks, records what the
// app asks of the window and keeps the emitted events.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace pelaso::platform {

class HeadlessShell final : public Shell, public ShellContext {
 public:
  struct Event {
    std::string name;
    std::optional<std::string> payload;
  };

  // Runs onStartup, waits until quit(), then runs onShutdown.
  std::optional<std::string> run(const ShellOptions& options) override;

  void show() override;
  void unminimise() override;
  void quit() override;
  void setTitle(std::string title) override;
  void emit(std::string name, std::optional<std::string> payloadJson) override;

  Dialogs* dialogs() override;
  // The dialogs the app gets (tests script their answers); none by default.
  void setDialogs(Dialogs* dialogs);

  // Keeps onPageLoaded from running after onStartup (tests run it themselves). Before run().
  void holdPageLoad() { holdPageLoad_ = true; }

  // Called for every emitted event, on the emitting thread (browser mode forwards them).
  void setEventSink(std::function<void(const Event&)> sink);

  // Snapshots for tests.
  std::vector<Event> events() const;
  bool visible() const;
  int showCount() const;
  std::string title() const;
  // Waits until onStartup has returned (true) or the time passed (false).
  bool waitUntilStarted(std::chrono::milliseconds limit) const;
  // Waits until an event with this name was emitted (true) or the time passed (false).
  bool waitForEvent(const std::string& name, std::chrono::milliseconds limit) const;

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  bool quit_ = false;
  bool started_ = false;
  bool holdPageLoad_ = false;
  bool visible_ = false;
  int shows_ = 0;
  std::string title_;
  std::vector<Event> events_;
  std::function<void(const Event&)> sink_;
  Dialogs* dialogs_ = nullptr;
};

}  // namespace pelaso::platform
