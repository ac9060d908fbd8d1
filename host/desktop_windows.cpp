// The Windows desktop: Credential Manager, balloon notifications on the tray icon
// (Shell_NotifyIcon), the Run key, starting programs, the file dialogs and one running copy per
// user. The window shell is the headless one until the WebView2 shell takes its place (it then
// replaces makeShell's inner shell and the tray's own thread).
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
    // The headless shell pumps no messages: the icon gets a thread of its own that does. The
    // browser mode, once there, shows none (as on Linux).
    if (!line.servePort) {
      config.makeTray = windows::trayOnOwnThread(windows::notifyIconTrayFactory(balloons_));
    }
  }

  std::unique_ptr<platform::Shell> makeShell(const CommandLine& /*line*/) override {
    auto shell = std::make_unique<platform::HeadlessShell>();
    shell->setDialogs(&dialogs_);
    return windows::singleInstanceShell(std::move(shell));
  }

 private:
  windows::CredentialStore secrets_;
  std::shared_ptr<windows::BalloonNotifier> balloons_ =
      std::make_shared<windows::BalloonNotifier>();
  windows::RunKeyAutostart autostart_;
  windows::ProcessLauncher launcher_;
  windows::FileDialogs dialogs_;
};

}  // namespace

void prepareProcess() {
  windows::useParentConsole();
  // Before any thread starts: the variables are read by every connection from here on.
  windows::useUserProxySetting();
}

std::unique_ptr<Desktop> makeDesktop() { return std::make_unique<WindowsDesktop>(); }

bool offersBrowserMode() { return false; }
bool offersAutomation() { return false; }

}  // namespace pelaso
