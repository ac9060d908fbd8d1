// Process entry: build App, read the command line, run the window shell until the app quits.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include "build_config.h"
#include "host/app.h"
#include "host/startup_trace.h"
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

namespace {

bool hasArgument(int argc, char** argv, std::string_view wanted) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == wanted) return true;
  }
  return false;
}

// "--serve PORT": browser mode on that loopback port (0 picks one).
std::optional<int> servePort(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) != "--serve") continue;
    char* end = nullptr;
    const long port = std::strtol(argv[i + 1], &end, 10);
    if (*end == '\0' && port >= 0 && port <= 65535) return static_cast<int>(port);
  }
  return std::nullopt;
}

std::unique_ptr<pelaso::platform::Shell> makeShell([[maybe_unused]] int argc,
                                                   [[maybe_unused]] char** argv) {
#if PELASO_HAS_BROWSER_MODE
  if (auto port = servePort(argc, argv)) {
    return pelaso::platform::makeBrowserShell(*port, [](const std::string& url) {
      std::cout << url << std::endl;  // the first line: tests and developers read it
    });
  }
#endif
  return pelaso::platform::makeGtkShell();
}

void printUsage() {
  std::cout << "Usage: pelaso-chat [--hidden]\n"
               "The desktop client of the Pelaso customer-service service for WhatsApp.\n\n"
               "  --hidden     start in the tray without showing the window\n"
               "  --help       print this text and exit\n"
               "  --version    print the version and exit\n";
  if (pelaso::build::devTools) {
    std::cout << "\nDevelopment build:\n"
                 "  --serve PORT  serve the page to a browser on a loopback port (0 picks one)\n"
                 "  --automation  allow WebDriver to drive the window\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")) {
    printUsage();
    return 0;
  }
  if (hasArgument(argc, argv, "--version")) {
    std::cout << "pelaso-chat " << pelaso::build::version << '\n';
    return 0;
  }
  // A page that stops reading a streamed answer closes its pipe: the write fails instead.
  std::signal(SIGPIPE, SIG_IGN);
  // WebKit's machine-wide memory watcher wakes the program every few seconds all day long; the
  // web process's own limit still makes the page shed caches as it grows. Set while no other
  // thread runs; a value the user set stays.
  ::setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", 0);
  pelaso::traceStartup("main");

  auto secrets = pelaso::platform::makeLibsecretStore();
  // Made before App so it outlives it; clicks arrive on the GTK main loop.
  auto notifier = pelaso::platform::makeFreedesktopNotifier({"Pelaso Chat", "pelaso-chat"});
  pelaso::AppConfig config;
  config.apiURL = std::string(pelaso::build::apiURL);
  config.settingsFile = pelaso::settingsPath();
  config.secrets = secrets.get();
  config.notifier = notifier.get();
  pelaso::platform::gtk::GioLauncher launcher;
  std::optional<pelaso::platform::gtk::XdgAutostart> autostart;
  try {
    autostart.emplace(pelaso::platform::gtk::defaultAutostartFile());
    config.autostart = &*autostart;
  } catch (const std::exception&) {
    // No home folder: starting with the system is not offered.
  }
  config.launcher = &launcher;
  config.updates.version = std::string(pelaso::build::version);
  config.updates.manifestUrl = std::string(pelaso::build::updateURL);
  config.updates.publicKey = std::string(pelaso::build::updatePublicKey);
  // Release builds fetch over https only; configure refuses them an http address anyway.
  config.updates.httpsOnly = pelaso::build::version != "dev";
  // The Linux package waits there for the desktop's installer, in a private folder of its own.
  if (auto cache = pelaso::platform::userCacheDir()) {
    config.updates.downloadDir = *cache / "pelaso-chat" / "updates";
  }
  const bool browserMode = servePort(argc, argv).has_value() && pelaso::build::devTools;
  if (!browserMode) config.makeTray = &pelaso::platform::gtk::startAyatanaTray;
  pelaso::App app(std::move(config));
  pelaso::traceStartup("app made");

  const bool hidden = hasArgument(argc, argv, "--hidden");
  const bool automation = pelaso::build::devTools && hasArgument(argc, argv, "--automation");

  auto shell = makeShell(argc, argv);
  if (auto error = shell->run(app.shellOptions(hidden, automation))) {
    std::cerr << "Error: " << *error << '\n';
  }
  return 0;
}
