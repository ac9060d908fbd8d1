// Process entry: build App, read the command line, run the window shell until the app quits.
#include <csignal>
#include <cstring>
#include <iostream>
#include <string_view>

#include "build_config.h"
#include "host/app.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/libsecret_store.h"

namespace {

bool hasArgument(int argc, char** argv, std::string_view wanted) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == wanted) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // A page that stops reading a streamed answer closes its pipe: the write fails instead.
  std::signal(SIGPIPE, SIG_IGN);

  auto secrets = pelaso::platform::makeLibsecretStore();
  pelaso::AppConfig config;
  config.apiURL = std::string(pelaso::build::apiURL);
  config.settingsFile = pelaso::settingsPath();
  config.secrets = secrets.get();
  pelaso::App app(std::move(config));

  const bool hidden = hasArgument(argc, argv, "--hidden");
  const bool automation = pelaso::build::devTools && hasArgument(argc, argv, "--automation");

  auto shell = pelaso::platform::makeGtkShell();
  if (auto error = shell->run(app.shellOptions(hidden, automation))) {
    std::cerr << "Error: " << *error << '\n';
  }
  return 0;
}
