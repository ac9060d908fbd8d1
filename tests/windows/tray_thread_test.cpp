// A tray on a thread of its own: made, pumped and destroyed there, whatever thread asks.
#include "platform/windows/tray_thread.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using pelaso::platform::Tray;
using pelaso::platform::TraySpec;

// Checks that trayOnOwnThread turns a factory into one whose tray is built, pumped and destroyed
// on a single thread other than the caller's. FakeTray notes its thread ids and window in a Seen
// that the test owns, and countPings finds the same Seen through the window's user data. The Seen
// must therefore outlive the tray, as it does by being declared first.
constexpr UINT kPing = WM_APP + 7;

// Stands in for the icon: a message-only window whose messages count only when its thread pumps.
struct Seen {
  // Written on the tray's thread and read from the test's, hence atomic. Zero is no valid thread
  // id, so it means "not yet".
  std::atomic<DWORD> madeOn{0}, destroyedOn{0};
  std::atomic<int> pings{0};
  std::atomic<HWND> window{nullptr};
  // Plain strings: the test reads them right after the setters return, so it counts on each call
  // having finished by then.
  std::string label, title;
};

LRESULT CALLBACK countPings(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPing) {
    reinterpret_cast<Seen*>(GetWindowLongPtrW(window, GWLP_USERDATA))->pings++;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class FakeTray final : public Tray {
 public:
  explicit FakeTray(Seen& seen) : seen_(seen) {
    seen_.madeOn = GetCurrentThreadId();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = countPings;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PelasoTrayThreadTest";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                              nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen_));
    // Set last, so a window found here already has the user data that countPings dereferences.
    seen_.window = window_;
  }
  ~FakeTray() override {
    seen_.destroyedOn = GetCurrentThreadId();
    // Windows lets only the thread that created a window destroy it.
    DestroyWindow(window_);
  }
  void setLabel(std::size_t, std::string label) override { seen_.label = std::move(label); }
  void setTitle(std::string title) override { seen_.title = std::move(title); }

 private:
  Seen& seen_;
  HWND window_ = nullptr;
};

TEST(TrayThreadTest, TheTrayLivesAndHearsItsMessagesOnAThreadOfItsOwn) {
  Seen seen;
  auto make = pelaso::platform::windows::trayOnOwnThread(
      [&seen](TraySpec) -> std::unique_ptr<Tray> { return std::make_unique<FakeTray>(seen); });
  auto tray = make(TraySpec{});
  ASSERT_NE(seen.madeOn.load(), 0u);
  EXPECT_NE(seen.madeOn.load(), GetCurrentThreadId());

  // This thread pumps nothing: the message is handled only if the tray's thread does.
  PostMessageW(seen.window.load(), kPing, 0, 0);
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (seen.pings == 0 && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
  EXPECT_EQ(seen.pings.load(), 1);

  tray->setLabel(1, "Relay: aktif");
  tray->setTitle("(3) Pelaso Chat");
  EXPECT_EQ(seen.label, "Relay: aktif");
  EXPECT_EQ(seen.title, "(3) Pelaso Chat");

  tray.reset();
  // Read straight after reset, so reset must not return before the destructor has run.
  EXPECT_EQ(seen.destroyedOn.load(), seen.madeOn.load());
}

TEST(TrayThreadTest, AFactoryThatFailsFailsTheCaller) {
  auto make = pelaso::platform::windows::trayOnOwnThread(
      [](TraySpec) -> std::unique_ptr<Tray> { throw std::runtime_error("no icon"); });
  EXPECT_THROW(make(TraySpec{}), std::runtime_error);
}

}  // namespace
