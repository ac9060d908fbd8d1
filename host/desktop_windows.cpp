// The Windows desktop: Credential Manager, balloon notifications on the tray icon
// (Shell_NotifyIcon), the Run key, starting programs, the file dialogs and one running copy per
// user. The window is WebView2's when the build has its SDK, else the headless shell; browser
// mode in development builds.
#include <iostream>
#include <memory>

#include "host/desktop.h"
#include "platform/headless/headless_shell.h"
#include "platform/paths.h"
#include "platform/windows/balloon_notifier.h"
#include "platform/windows/credential_store.h"
#include "platform/windows/file_dialogs.h"
#include "platform/windows/notify_icon_tray.h"
#include "platform/windows/parent_console.h"
#include "platform/windows/process_launcher.h"
#include "platform/windows/run_key_autostart.h"
#include "platform/windows/single_instance_shell.h"
#include "platform/windows/system_proxy.h"
#include "platform/windows/tray_thread.h"
#if PELASO_HAS_WEBVIEW2
#include "platform/windows/webview2/webview2_shell.h"
#endif
#if PELASO_HAS_BROWSER_MODE
#include "platform/browser/browser_shell.h"
#endif

namespace pelaso {
namespace {

namespace windows = platform::windows;

class WindowsDesktop final : public Desktop {
 public:
  void configure(AppConfig& config, const CommandLine& line) override {
    config.secrets = &secrets_;
    config.notifier = balloons_.get();
    config.autostart = &autostart_;
    config.launcher = &launcher_;
    if (auto cache = platform::userCacheDir()) {
      config.updates.downloadDir = *cache / "pelaso-chat" / "updates";
    }
    // The icon on a thread of its own that pumps its messages, whichever shell runs (the headless
    // one pumps none). Browser mode shows none (as on Linux).
    if (!line.servePort) {
      config.makeTray = windows::trayOnOwnThread(windows::notifyIconTrayFactory(balloons_));
    }
  }

  std::unique_ptr<platform::Shell> makeShell([[maybe_unused]] const CommandLine& line) override {
#if PELASO_HAS_BROWSER_MODE
    if (line.servePort) {
      return platform::makeBrowserShell(*line.servePort, [](const std::string& url) {
        std::cout << url << std::endl;  // the first line: tests and developers read it
      });
    }
#endif
#if PELASO_HAS_WEBVIEW2
    // It takes the single-instance lock itself, and offers the runtime when there is none.
    return platform::makeWebView2Shell(launcher_);
#else
    auto shell = std::make_unique<platform::HeadlessShell>();
    shell->setDialogs(&dialogs_);
    return windows::singleInstanceShell(std::move(shell));
#endif
  }

 private:
  windows::CredentialStore secrets_;
  std::shared_ptr<windows::BalloonNotifier> balloons_ =
      std::make_shared<windows::BalloonNotifier>();
  windows::RunKeyAutostart autostart_;
  windows::ProcessLauncher launcher_;
#if !PELASO_HAS_WEBVIEW2
  windows::FileDialogs dialogs_;  // the WebView2 shell has its own, owned by its window
#endif
};

}  // namespace

void prepareProcess() {
  windows::useParentConsole();
  // Before any thread starts: the variables are read by every connection from here on.
  windows::useUserProxySetting();
}

std::unique_ptr<Desktop> makeDesktop() { return std::make_unique<WindowsDesktop>(); }

bool offersBrowserMode() { return PELASO_HAS_BROWSER_MODE; }
bool offersAutomation() { return false; }

}  // namespace pelaso
