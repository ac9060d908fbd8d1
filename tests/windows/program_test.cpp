// The real pelaso-chat.exe under Wine: what it prints, and one running copy per user (the test
// itself stands in for a running copy where it must hear the "show").
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>

#include "platform/windows/single_instance.h"
#include "platform/windows/user_sid.h"
#include "platform/windows/wide_text.h"
#include "tests/windows/child_process.h"
#include "tests/windows/message_box.h"
#if PELASO_PROGRAM_HAS_WEBVIEW2
#include "platform/windows/webview2/missing_runtime.h"
#endif

namespace {

using pelaso::test::besideTests;
using pelaso::test::ChildProcess;
using pelaso::test::messageOf;
using pelaso::test::press;
using pelaso::test::waitForBox;

// The program's single-instance identifier (App's appId).
constexpr const char* kAppId = "id.pelaso.Chat";

std::filesystem::path program() { return besideTests(PELASO_PROGRAM_FROM_TESTS); }

TEST(ProgramTest, VersionAndHelpArePrintedAndNothingStarts) {
  ChildProcess version(program(), {"--version"});
  EXPECT_EQ(version.readLine(), "pelaso-chat dev");
  EXPECT_EQ(version.readLine(), "");
  EXPECT_EQ(version.wait(), 0u);

  ChildProcess help(program(), {"--help", "--hidden"});
  EXPECT_EQ(help.readLine(), "Usage: pelaso-chat [--hidden]");
  std::string all;
  for (int i = 0; i < 20; ++i) all += help.readLine() + "\n";  // "" once the output ended
  EXPECT_NE(all.find("--version"), std::string::npos) << all;
  // A development build offers browser mode, as on Linux; never window automation.
  EXPECT_NE(all.find("--serve PORT"), std::string::npos) << all;
  EXPECT_EQ(all.find("--automation"), std::string::npos) << all;
  EXPECT_EQ(help.wait(), 0u);
}

TEST(ProgramTest, ASecondStartShowsTheRunningCopyAndEnds) {
  // The test holds the program's own lock, as a running copy would.
  pelaso::platform::windows::SingleInstance running(kAppId);
  ASSERT_TRUE(running.first());
  std::promise<void> shown;
  running.listen([&shown, once = false]() mutable {
    if (!std::exchange(once, true)) shown.set_value();
  });

  ChildProcess second(program(), {"--hidden"});
  EXPECT_EQ(second.wait(), 0u);
  EXPECT_EQ(second.readLine(), "");  // no start error: it handed over
  // A guard against hangs only.
  EXPECT_EQ(shown.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

// The lock's pipe held by someone else (a squatter) is a start error: it reaches standard error
// as "Error: " and its text, and the program ends with 0.
TEST(ProgramTest, AStartErrorIsWrittenToStandardError) {
  const std::wstring pipeName = L"\\\\.\\pipe\\" + pelaso::platform::windows::toWide(kAppId) +
                                L"." + pelaso::platform::windows::currentUserSidText() + L".show";
  const auto squatter = pelaso::platform::windows::makeHandle(
      CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE, 1, 0, 64, 0, nullptr));
  ASSERT_TRUE(squatter);

  ChildProcess failing(program(), {});
  EXPECT_EQ(failing.wait(), 0u);
  const std::string line = failing.readLine();
  EXPECT_TRUE(line.starts_with("Error: ")) << line;
  EXPECT_NE(line.find("CreateNamedPipe: "), std::string::npos) << line;
}

TEST(ProgramTest, TheFirstStartKeepsRunningAndHoldsTheLock) {
  ChildProcess first(program(), {"--hidden"});
  // Waits for the lock to exist (the program has taken it), without taking it.
  const std::wstring mutexName = L"Local\\" + pelaso::platform::windows::toWide(kAppId) + L"." +
                                 pelaso::platform::windows::currentUserSidText() + L".instance";
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pelaso::platform::windows::Handle lock;
  while (!lock && std::chrono::steady_clock::now() < guard) {
    lock = pelaso::platform::windows::makeHandle(OpenMutexW(SYNCHRONIZE, FALSE, mutexName.c_str()));
    if (!lock) Sleep(50);  // polling for the other process's state
  }
  ASSERT_TRUE(lock) << "the program never took its lock";
  // A second start reaches it and ends; the first is still there afterwards.
  ChildProcess second(program(), {});
  EXPECT_EQ(second.wait(), 0u);
  EXPECT_EQ(second.readLine(), "");
  pelaso::platform::windows::SingleInstance later(kAppId);
  EXPECT_FALSE(later.first());
}  // the first ends here, by its handle

#if PELASO_PROGRAM_HAS_WEBVIEW2
// Wine has no WebView2 runtime: the program says so in its box (caption the window's title),
// and ends cleanly when the user declines the download page, with nothing on standard error.
TEST(ProgramTest, WithoutTheRuntimeTheBoxOffersItAndTheProgramEnds) {
  ChildProcess run(program(), {});
  HWND box = waitForBox(L"Pelaso Chat");
  ASSERT_NE(box, nullptr) << "no message box came up";
  EXPECT_EQ(messageOf(box), pelaso::platform::webview2::kMissingRuntimeText);
  ASSERT_NE(GetDlgItem(box, IDYES), nullptr);
  press(box, IDNO);
  EXPECT_EQ(run.wait(), 0u);
  EXPECT_EQ(run.readLine(), "");
}
#endif

}  // namespace
