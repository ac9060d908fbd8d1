#ifdef _WIN32

#include "platform/windows/tray_thread.h"

#include <windows.h>

#include <exception>
#include <future>
#include <thread>

namespace pelaso::platform::windows {
namespace {

class ThreadTray final : public Tray {
 public:
  ThreadTray(const TrayFactory& inner, TraySpec spec) {
    std::promise<Tray*> made;
    auto madeFuture = made.get_future();
    thread_ = std::thread([this, &inner, &made, spec = std::move(spec)]() mutable {
      threadId_ = GetCurrentThreadId();
      MSG message;
      // Gives the thread its message queue before anyone may post WM_QUIT to it.
      PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
      std::unique_ptr<Tray> tray;
      try {
        tray = inner(std::move(spec));
        made.set_value(tray.get());
      } catch (...) {
        made.set_exception(std::current_exception());
        return;
      }
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      tray.reset();  // the icon goes on the thread that made its window
    });
    try {
      tray_ = madeFuture.get();
    } catch (...) {
      thread_.join();
      throw;
    }
  }

  ~ThreadTray() override {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }

  void setLabel(std::size_t index, std::string label) override {
    tray_->setLabel(index, std::move(label));
  }
  void setTitle(std::string title) override { tray_->setTitle(std::move(title)); }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;  // set by the thread before it reports the tray
  Tray* tray_ = nullptr;
};

}  // namespace

TrayFactory trayOnOwnThread(TrayFactory inner) {
  return [inner = std::move(inner)](TraySpec spec) -> std::unique_ptr<Tray> {
    return std::make_unique<ThreadTray>(inner, std::move(spec));
  };
}

}  // namespace pelaso::platform::windows

#endif
