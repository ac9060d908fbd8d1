// Files dragged from another application onto the window reach the page as local paths, and the
// web view does not open them itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ports.h"
#include "tests/window/support/webdriver.h"
#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

// Records the host's "files:drop" events next to the page's own handling.
constexpr std::string_view kRecordDrops = R"(
  if (!window.__drops) {
    window.__drops = [];
    const dispatch = window.__pelasoHost.dispatch;
    window.__pelasoHost.dispatch = (name, payload) => {
      if (name === "files:drop") window.__drops.push(payload);
      return dispatch(name, payload);
    };
  }
  return location.href;)";

// file:// address of a path; blanks are the only special characters the test's names hold.
std::string fileUri(const std::filesystem::path& path) {
  std::string uri = "file://";
  for (char c : path.string()) uri += c == ' ' ? std::string("%20") : std::string(1, c);
  return uri;
}

void run(const std::vector<std::string>& argv) {
  Process p(Launch{argv});
  auto end = p.waitFor(std::chrono::seconds(10));
  ASSERT_TRUE(end && end->exited && end->code == 0) << argv[0] << " " << argv[1];
}

using FileDrop = WindowTest;

TEST_F(FileDrop, DroppedFilesReachThePageAsLocalPaths) {
  const auto dir = sandbox_->root() / "Dokumen";
  std::filesystem::create_directories(dir);
  const auto file = dir / "daftar harga.txt";
  std::ofstream(file) << "batik 150000\n";

  const std::string target = "127.0.0.1:" + std::to_string(freeLoopbackPort());
  Process& app = launch({"--automation"}, {{"WEBKIT_INSPECTOR_SERVER", target}});
  WebDriverServer driver(target);
  WebDriverSession page(driver.url(), "pelaso-chat");
  ASSERT_TRUE(pollUntil([&] {
    try {
      return page.execute(kRecordDrops) == "pelaso://app/index.html";
    } catch (const WebDriverError&) {
      return false;
    }
  }));
  ASSERT_TRUE(waitViewable(app));

  Process source(
      Launch{.argv = {"/usr/bin/python3", PELASO_DRAG_SOURCE, "1300", "100", fileUri(file)},
             .captureStdout = true});
  ASSERT_EQ(source.readLine(std::chrono::seconds(20)), "ready");

  // Press on the source, move across to the page in steps (XDND needs the motion), release.
  run({"xdotool", "mousemove", "1400", "200", "mousedown", "1"});
  for (const char* x : {"1380", "1300", "1100", "900", "700", "600"}) {
    run({"xdotool", "mousemove", x, "300"});
  }
  // A release before the page has taken the drag (its answer comes from the web process) would
  // cancel the drop: wait until the source sees the drag taken, nudging the pointer meanwhile
  // so the page gets fresh positions to answer.
  int nudge = 0;
  ASSERT_TRUE(pollUntil(
      [&] {
        if (source.readLine(std::chrono::milliseconds(250)) == "accepted") return true;
        run({"xdotool", "mousemove", (++nudge % 2) ? "601" : "600", "300"});
        return false;
      },
      std::chrono::seconds(60)))
      << "the page never took the drag";
  run({"xdotool", "mouseup", "1"});

  nlohmann::json drops;
  ASSERT_TRUE(pollUntil([&] {
    drops = page.execute("return window.__drops;");
    return drops.is_array() && !drops.empty();
  })) << "no files:drop event reached the page";
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0]["paths"], nlohmann::json::array({file.string()}));
  EXPECT_TRUE(drops[0]["x"].is_number());
  // The page itself stayed: the web view did not navigate to the dropped file.
  EXPECT_EQ(page.execute("return location.href;"), "pelaso://app/index.html");
}

}  // namespace
}  // namespace pelaso::test
