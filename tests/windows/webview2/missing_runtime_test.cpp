// The WebView2 shell on a PC without the WebView2 runtime (Wine has none): the message box in
// Indonesian appears over nothing else, offers the download page, and the program ends cleanly
// whichever button the user takes.
#include "platform/windows/webview2/missing_runtime.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/windows/wide_text.h"
#include "tests/windows/child_process.h"
#include "tests/windows/message_box.h"

namespace pelaso::test {
namespace {

using platform::windows::toUtf8;
using platform::windows::toWide;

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
    // The box's text and its two buttons.
    EXPECT_EQ(messageOf(box), platform::webview2::kMissingRuntimeText);
    ASSERT_NE(GetDlgItem(box, IDYES), nullptr);
    ASSERT_NE(GetDlgItem(box, IDNO), nullptr);
    press(box, c.button);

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

// A second launch while the first holds the program (here: its box is up) ends at once, without
// a box of its own.
TEST(Webview2MissingRuntime, SecondLaunchEndsWithoutABox) {
  const std::wstring title = L"Pelaso Chat uji kedua";
  const std::string appId = "id.pelaso.ChatProbe.second";
  ChildProcess first(besideTests("webview2_shell_probe.exe"), {appId, toUtf8(title)});
  HWND box = waitForBox(title);
  ASSERT_NE(box, nullptr);
  ChildProcess second(besideTests("webview2_shell_probe.exe"), {appId, toUtf8(title) + " lagi"});
  EXPECT_EQ(second.readLine(), "ended");
  EXPECT_EQ(second.wait(), 0u);
  EXPECT_EQ(FindWindowW(L"#32770", (title + L" lagi").c_str()), nullptr);
  press(box, IDNO);
  EXPECT_EQ(first.readLine(), "ended");
  EXPECT_EQ(first.wait(), 0u);
}

// Any other failure to start is the "Error: " line, and still a clean exit: here the loader is
// not beside the program.
TEST(Webview2MissingRuntime, WithoutItsLoaderTheStartFailsWithAnErrorLine) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const auto folder =
      std::filesystem::path(temp) / (L"pelaso-webview2-" + std::to_wstring(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const auto probe = folder / L"webview2_shell_probe.exe";
  std::filesystem::copy_file(besideTests("webview2_shell_probe.exe"), probe,
                             std::filesystem::copy_options::overwrite_existing);
  {
    ChildProcess run(probe, {"id.pelaso.ChatProbe.noloader", "Pelaso Chat uji tanpa loader"});
    const std::string line = run.readLine();
    EXPECT_EQ(line.rfind("Error: cannot load ", 0), 0u) << line;
    EXPECT_NE(line.find("WebView2Loader.dll"), std::string::npos) << line;
    EXPECT_EQ(run.wait(), 0u);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace pelaso::test
