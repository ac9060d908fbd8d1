// Finding a program's message box on the screen and reading it, for the tests of the
// missing-runtime offer. Windows only.
#pragma once

#include <windows.h>

#include <chrono>
#include <iterator>
#include <string>
#include <thread>

namespace pelaso::test {

// The message box with `title`, once it is on the screen; nullptr after a long guard against
// hangs (polling another process's window: there is nothing to wait on).
inline HWND waitForBox(const std::wstring& title) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < deadline) {
    if (HWND box = FindWindowW(L"#32770", title.c_str()); box && IsWindowVisible(box)) return box;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

inline std::wstring textOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return text;
}

// The box's message (its static control, id 0xFFFF).
inline std::wstring messageOf(HWND box) { return textOf(GetDlgItem(box, 0xFFFF)); }

// Takes the box's button `id` (IDYES, IDNO) as a click would.
inline void press(HWND box, int id) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

}  // namespace pelaso::test
