// The Linux desktop: GTK 3 + WebKitGTK 4.1, libsecret, freedesktop notifications, the
// StatusNotifierItem tray, XDG autostart and GIO launching; the browser mode in development
// builds.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "host/desktop.h"
#include "platform/gtk/ayatana_tray.h"
#include "platform/gtk/browser_launcher.h"
#include "platform/gtk/freedesktop_notifier.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/libsecret_store.h"
#include "platform/gtk/xdg_autostart.h"
#include "platform/paths.h"
#if PELASO_HAS_BROWSER_MODE
#include "platform/browser/browser_shell.h"
#endif

namespace pelaso {
namespace {

class LinuxDesktop final : public Desktop {
 public:
  void configure(AppConfig& config, const CommandLine& line) override {
    config.secrets = secrets_.get();
    config.notifier = notifier_.get();
    try {
      autostart_.emplace(platform::gtk::defaultAutostartFile());
      config.autostart = &*autostart_;
    } catch (const std::exception&) {
      // No home folder: starting with the system is not offered.
    }
    config.launcher = &launcher_;
    // The Linux package waits there for the desktop's installer, in a private folder of its own.
    if (auto cache = platform::userCacheDir()) {
      config.updates.downloadDir = *cache / "pelaso-chat" / "updates";
    }
    if (!line.servePort) config.makeTray = &platform::gtk::startAyatanaTray;
  }

  std::unique_ptr<platform::Shell> makeShell([[maybe_unused]] const CommandLine& line) override {
#if PELASO_HAS_BROWSER_MODE
    if (line.servePort) {
      return platform::makeBrowserShell(*line.servePort, [](const std::string& url) {
        std::cout << url << std::endl;  // the first line: tests and developers read it
      });
    }
#endif
    return platform::makeGtkShell();
  }

 private:
  std::unique_ptr<platform::SecretStore> secrets_ = platform::makeLibsecretStore();
  // Clicks arrive on the GTK main loop.
  std::unique_ptr<platform::Notifier> notifier_ =
      platform::makeFreedesktopNotifier({"Pelaso Chat", "pelaso-chat"});
  platform::gtk::GioLauncher launcher_;
  std::optional<platform::gtk::XdgAutostart> autostart_;
};

}  // namespace

void prepareProcess() {
  // A page that stops reading a streamed answer closes its pipe: the write fails instead.
  std::signal(SIGPIPE, SIG_IGN);
  // WebKit's machine-wide memory watcher wakes the program every few seconds all day long; the
  // web process's own limit still makes the page shed caches as it grows. Set while no other
  // thread runs; a value the user set stays.
  ::setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", 0);
}

std::unique_ptr<Desktop> makeDesktop() { return std::make_unique<LinuxDesktop>(); }

bool offersBrowserMode() { return PELASO_HAS_BROWSER_MODE; }
bool offersAutomation() { return true; }

}  // namespace pelaso
