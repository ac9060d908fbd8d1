// Windows: a queue of work on the thread that runs it; the console's Ctrl+C, Ctrl+Break and close
// end it.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/browser/main_loop.h"

namespace pelaso::platform::browser {
namespace {

// The loop the console's events end: the handler runs on a thread of the system's.
std::atomic<MainLoop*> consoleLoop{nullptr};

BOOL WINAPI onConsoleEvent(DWORD) {
  if (MainLoop* loop = consoleLoop.load()) {
    loop->quit();
    return TRUE;
  }
  return FALSE;
}

}  // namespace

struct MainLoop::Impl {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::function<void()>> queue;  // an empty function is the quit mark
  bool ended = false;
};

MainLoop::MainLoop() : impl_(std::make_unique<Impl>()) {}

MainLoop::~MainLoop() = default;

void MainLoop::run() {
  consoleLoop = this;
  SetConsoleCtrlHandler(&onConsoleEvent, TRUE);
  std::unique_lock lock(impl_->mu);
  while (true) {
    impl_->cv.wait(lock, [&] { return !impl_->queue.empty(); });
    std::function<void()> work = std::move(impl_->queue.front());
    impl_->queue.pop_front();
    if (!work) break;
    lock.unlock();
    work();
    work = nullptr;
    lock.lock();
  }
  impl_->ended = true;
  auto dropped = std::move(impl_->queue);
  lock.unlock();
  dropped.clear();  // outside the lock: destroying work may post more (dropped too)
  SetConsoleCtrlHandler(&onConsoleEvent, FALSE);
  consoleLoop = nullptr;
}

void MainLoop::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(impl_->mu);
  if (impl_->ended) return;
  impl_->queue.push_back(std::move(fn));
  impl_->cv.notify_one();
}

void MainLoop::quit() {
  std::lock_guard lock(impl_->mu);
  if (impl_->ended) return;
  impl_->queue.push_back(nullptr);
  impl_->cv.notify_one();
}

}  // namespace pelaso::platform::browser
