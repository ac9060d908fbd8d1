// The thread of browser mode's shell: the one that called run(), where the page's calls, the
// shell's hooks and the bridge's state live. On Linux it is the GLib main loop (the desktop's
// services there deliver their callbacks on it); on Windows a queue of its own. Both end on
// SIGTERM, SIGINT, SIGHUP (Linux) or the console's Ctrl+C and close (Windows).
#pragma once

#include <functional>
#include <memory>

namespace pelaso::platform::browser {

class MainLoop {
 public:
  MainLoop();
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Runs queued work, in order, on the calling thread until quit().
  void run();
  // Queues fn for the loop's thread. Thread-safe; work queued after the loop ended never runs.
  void post(std::function<void()> fn);
  // Ends run() after the work queued before it. Thread-safe.
  void quit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelaso::platform::browser
