// One running copy per user: a named mutex whose name holds the user's SID, and a named pipe on
// which a second launch tells the first to show its window. Windows only.
#pragma once

#ifdef _WIN32

#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/windows/handles.h"

namespace pelaso::platform::windows {

class SingleInstance {
 public:
  // Takes the lock for `appId` (reverse-domain form) in this user's session; the first holder
  // also opens the pipe at once, so a second launch can reach it from then on.
  // Throws std::runtime_error with the system's text.
  explicit SingleInstance(std::string_view appId);
  // Stops listening and lets the lock go.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // This process holds the lock.
  bool first() const { return static_cast<bool>(pipe_); }

  // First instance only: runs `onShow` on a thread of its own each time a later launch asks to
  // be shown, until destruction. Called once.
  void listen(std::function<void()> onShow);

  // Later launches only: sends "show" to the first instance. False when it cannot be reached
  // (it is ending), after a bounded wait.
  bool forwardShow() const;

 private:
  std::wstring pipeName_;
  Handle mutex_;
  Handle pipe_;
  std::jthread listener_;
};

}  // namespace pelaso::platform::windows

#endif
