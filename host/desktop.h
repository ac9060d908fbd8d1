// What the process entry (host/main.cpp) asks of the platform: one file per system
// (host/desktop_linux.cpp, host/desktop_windows.cpp) picks the desktop layer and the window shell,
// so main keeps one flow for all of them.
#pragma once

#include <memory>
#include <optional>

#include "host/app.h"
#include "platform/shell.h"

namespace pelaso {

// The command line as main read it.
struct CommandLine {
  bool hidden = false;           // "--hidden"
  bool automation = false;       // "--automation" in a development build
  std::optional<int> servePort;  // "--serve PORT" in a development build with browser mode
};

// The platform's services for App, made before it and outliving it.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // Hands the credential store, notifications, tray, autostart, launcher and the update
  // download folder to App.
  virtual void configure(AppConfig& config, const CommandLine& line) = 0;
  // The window shell for this run (the single-instance lock comes with it).
  virtual std::unique_ptr<platform::Shell> makeShell(const CommandLine& line) = 0;
};

// Runs first in main, while no other thread runs: sets up the process (standard streams, signals,
// environment) for this system.
void prepareProcess();

// This system's desktop.
std::unique_ptr<Desktop> makeDesktop();

// Development builds on this system offer "--serve" (browser mode) and "--automation".
bool offersBrowserMode();
bool offersAutomation();

}  // namespace pelaso
