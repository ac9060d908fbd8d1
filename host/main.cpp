// Process entry: build App, read the command line, run the window shell until the app quits. The
// system's own part (desktop layer, shell) comes from host/desktop.h.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include "build_config.h"
#include "host/app.h"
#include "host/desktop.h"
#include "host/settings.h"
#include "host/startup_trace.h"

namespace {

// Starts at 1 because argv[0] is the program. The whole text must match, so "--hidden=1" does not
// count as "--hidden".
bool hasArgument(int argc, char** argv, std::string_view wanted) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == wanted) return true;
  }
  return false;
}

// "--serve PORT": browser mode on that loopback port (0 picks one).
std::optional<int> servePort(int argc, char** argv) {
  // Stops one short of the end so that argv[i + 1] is a real argument; a "--serve" in last place
  // gives no port.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) != "--serve") continue;
    char* end = nullptr;
    const long port = std::strtol(argv[i + 1], &end, 10);
    // The number must reach the end of the text, so "80a" is refused, and the range is checked
    // before narrowing to int. A refused value does not end the search: a later "--serve 8080"
    // still counts.
    if (*end == '\0' && port >= 0 && port <= 65535) return static_cast<int>(port);
  }
  return std::nullopt;
}

void printUsage() {
  std::cout << "Usage: pelaso-chat [--hidden]\n"
               "The desktop client of the Pelaso customer-service service for WhatsApp.\n\n"
               "  --hidden     start in the tray without showing the window\n"
               "  --help       print this text and exit\n"
               "  --version    print the version and exit\n";
  if (pelaso::build::devTools && (pelaso::offersBrowserMode() || pelaso::offersAutomation())) {
    std::cout << "\nDevelopment build:\n";
    if (pelaso::offersBrowserMode()) {
      std::cout << "  --serve PORT  serve the page to a browser on a loopback port (0 picks one)\n";
    }
    if (pelaso::offersAutomation()) {
      std::cout << "  --automation  allow WebDriver to drive the window\n";
    }
  }
  std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
  pelaso::prepareProcess();
  // Help and version answer before the desktop layer or App is made, and help wins when both are
  // given.
  if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")) {
    printUsage();
    return 0;
  }
  if (hasArgument(argc, argv, "--version")) {
    std::cout << "pelaso-chat " << pelaso::build::version << std::endl;
    return 0;
  }
  pelaso::traceStartup("main");

  pelaso::CommandLine line;
  line.hidden = hasArgument(argc, argv, "--hidden");
  // Without devTools these options are ignored, and the command line keeps its defaults for them.
  if (pelaso::build::devTools) {
    line.automation = pelaso::offersAutomation() && hasArgument(argc, argv, "--automation");
    if (pelaso::offersBrowserMode()) line.servePort = servePort(argc, argv);
  }

  // Made before App so it outlives it.
  auto desktop = pelaso::makeDesktop();
  pelaso::AppConfig config;
  config.apiURL = std::string(pelaso::build::apiURL);
  config.settingsFile = pelaso::settingsPath();
  config.updates.version = std::string(pelaso::build::version);
  config.updates.manifestUrl = std::string(pelaso::build::updateURL);
  config.updates.publicKey = std::string(pelaso::build::updatePublicKey);
  // Release builds fetch over https only; configure refuses them an http address anyway.
  config.updates.httpsOnly = pelaso::build::version != "dev";
  // Has to come after the fields are filled and before the next line, which moves the config into
  // App; a later change would not reach it.
  desktop->configure(config, line);
  pelaso::App app(std::move(config));
  pelaso::traceStartup("app made");

  // Made last and so destroyed first: the shell goes before App, and App before the desktop layer.
  auto shell = desktop->makeShell(line);
  if (auto error = shell->run(app.shellOptions(line.hidden, line.automation))) {
    std::cerr << "Error: " << *error << std::endl;
  }
  return 0;
}
