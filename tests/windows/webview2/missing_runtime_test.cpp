// The WebView2 shell on a PC without the WebView2 runtime (Wine has none): the message box in
// Indonesian appears over nothing else, offers the download page, and the program ends cleanly
// whichever button the user takes.
#include "platform/windows/webview2/missing_runtime.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/windows/wide_text.h"
#include "tests/windows/child_process.h"

namespace pelaso::test {
namespace {

using platform::windows::toUtf8;
using platform::windows::toWide;

// The message box with `title`, once it is on the screen (a guard against a hang only).
HWND waitForBox(const std::wstring& title) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < deadline) {
    if (HWND box = FindWindowW(L"#32770", title.c_str()); box && IsWindowVisible(box)) return box;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

std::wstring textOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return text;
}

TEST(Webview2MissingRuntime, BoxOffersTheDownloadPageAndTheProgramEndsCleanly) {
  struct Case {
    int button;
    const char* name;
    bool opens;
  };
  const Case cases[] = {{IDYES, "yes", true}, {IDNO, "no", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring title = L"Pelaso Chat uji " + toWide(c.name);
    ChildProcess probe(besideTests("webview2_shell_probe.exe"),
                       {std::string("id.pelaso.ChatProbe.") + c.name, toUtf8(title)});
    HWND box = waitForBox(title);
    ASSERT_NE(box, nullptr) << "no message box came up";
    // The box's text (its static control, id 0xFFFF) and its two buttons.
    EXPECT_EQ(textOf(GetDlgItem(box, 0xFFFF)), platform::webview2::kMissingRuntimeText);
    ASSERT_NE(GetDlgItem(box, IDYES), nullptr);
    ASSERT_NE(GetDlgItem(box, IDNO), nullptr);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, c.button)));

    std::string output;
    for (std::string line = probe.readLine(); !line.empty(); line = probe.readLine()) {
      output += line + "\n";
    }
    EXPECT_EQ(probe.wait(), 0u);
    const std::string opened =
        "open " + std::string(platform::webview2::kRuntimeDownloadUri) + "\n";
    EXPECT_EQ(output, (c.opens ? opened : std::string()) + "ended\n");
  }
}

}  // namespace
}  // namespace pelaso::test
