// The real window's save dialog with names a customer or the service chose: the page asks
// SaveText with the name, the user only presses Enter in the dialog, and the file lands as a plain
// file in the user's Downloads folder (the home folder when there is none), never anywhere else,
// whatever folder the program was started in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ports.h"
#include "tests/window/support/webdriver.h"
#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

constexpr const char* kSaveTitle = "Simpan file";
constexpr const char* kContent = "[Desktop Entry]\nType=Application\nExec=sh -c 'touch pwned'\n";

// Starts SaveText without waiting for it: the dialog is answered meanwhile.
constexpr std::string_view kStartSave = R"(
  const [name, text] = arguments;
  window.__saved = null;
  window.webkit.messageHandlers.pelaso.postMessage({method: "SaveText", args: [name, text]})
      .then(v => { window.__saved = {ok: v}; }, e => { window.__saved = {failed: String(e)}; });
  return true;)";

// Every regular file under `root` holding `content`, relative to `root`.
std::vector<std::string> filesHolding(const fs::path& root, const std::string& content) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes == content) found.push_back(fs::relative(entry.path(), root).string());
  }
  return found;
}

void run(const std::vector<std::string>& argv) {
  Process p(Launch{argv});
  auto end = p.waitFor(std::chrono::seconds(10));
  ASSERT_TRUE(end && end->exited && end->code == 0) << argv[0] << " " << argv[1];
}

class SaveDialogWindow : public WindowTest {
 protected:
  // The app's save dialog, once it is on screen.
  std::optional<TopLevel> saveDialog(const Process& app) const {
    for (const auto& w : x_->topLevelsOf(app.pid(), kSaveTitle)) {
      if (w.viewable) return w;
    }
    return std::nullopt;
  }
};

TEST_F(SaveDialogWindow, AHostileSuggestedNameLandsAsAPlainFileInTheDownloadsFolder) {
  struct Case {
    std::string what;
    std::string downloadsLine;  // user-dirs.dirs; "" for none
    bool makeDownloads;
    bool startInHome;  // the program's working folder: home, else a folder of its own
    std::string name;
    std::string landed;  // relative to home
  };
  const std::vector<Case> cases = {
      {"caption climbing into autostart", "XDG_DOWNLOAD_DIR=\"$HOME/Unduhan\"", true, true,
       "Invoice.pdf" + std::string(40, ' ') + "/../.config/autostart/x.desktop",
       "Unduhan/x.desktop"},
      {"Downloads configured but missing", "XDG_DOWNLOAD_DIR=\"$HOME/Unduhan\"", false, false,
       "../../laporan.csv", "laporan.csv"},
      {"no Downloads configured", "", false, false, "..\\..\\kontak.csv", "kontak.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case its own sandbox and app
    sandbox_.emplace();
    const fs::path home = sandbox_->env().at("HOME");
    fs::create_directories(home / ".config/autostart");
    if (c.makeDownloads) fs::create_directories(home / "Unduhan");
    std::ofstream(home / ".config/user-dirs.dirs") << c.downloadsLine << "\n";
    // Deep enough that a name climbing two folders up stays in the sandbox.
    const fs::path elsewhere = sandbox_->root() / "jauh/sekali/dimulai-di-sini";
    fs::create_directories(elsewhere / ".config/autostart");

    const std::string target = "127.0.0.1:" + std::to_string(freeLoopbackPort());
    Process& app = launch({"--automation"},
                          {{"WEBKIT_INSPECTOR_SERVER", target}, {"GSETTINGS_BACKEND", "memory"}},
                          c.startInHome ? home : elsewhere);
    WebDriverServer driver(target);
    WebDriverSession page(driver.url(), "pelaso-chat");
    ASSERT_TRUE(
        page.waitUntilTrue("return document.readyState === 'complete' && "
                           "!!(window.webkit && window.webkit.messageHandlers.pelaso);"));
    ASSERT_EQ(page.execute(kStartSave, {c.name, kContent}), true);

    // Enter in the dialog, as the user would, until the page has its answer.
    nlohmann::json saved;
    ASSERT_TRUE(pollUntil(
        [&] {
          saved = page.execute("return window.__saved;");
          if (!saved.is_null()) return true;
          if (auto dialog = saveDialog(app)) {
            run({"xdotool", "windowfocus", "--sync", std::to_string(dialog->id), "key", "Return"});
          }
          return false;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(250)))
        << "SaveText never answered";
    EXPECT_EQ(saved, nlohmann::json({{"ok", true}}));
    EXPECT_THAT(filesHolding(sandbox_->root(), kContent), ElementsAre("home/" + c.landed));
    EXPECT_TRUE(fs::is_empty(home / ".config/autostart"));
    EXPECT_TRUE(fs::is_empty(elsewhere / ".config/autostart"));
  }
}

}  // namespace
}  // namespace pelaso::test
