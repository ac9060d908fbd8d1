/*
 * Builds the isolated world the app runs in: a fresh temporary folder, an environment pointing
 * into it, and a dbus-daemon whose printed address completes that environment. The steps depend on
 * each other, since the folders come from env_ and the bus address can only be added once the
 * daemon has answered. launchApp() then copies env_ into each process it starts, so launches from
 * one sandbox share home and bus.
 */
#include "tests/window/support/app_sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace pelaso::test {

AppSandbox::AppSandbox() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "pelaso-window-test.XXXXXX").string();
  // mkdtemp overwrites the X's in place, so pattern holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;

  const auto home = root_ / "home";
  env_ = {
      {"HOME", home.string()},
      {"XDG_CONFIG_HOME", (home / ".config").string()},
      {"XDG_DATA_HOME", (home / ".local/share").string()},
      {"XDG_CACHE_HOME", (home / ".cache").string()},
      {"XDG_RUNTIME_DIR", (root_ / "run").string()},
  };
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    std::filesystem::create_directories(env_.at(name));
  }
  std::filesystem::create_directory(root_ / "run");
  ::chmod((root_ / "run").c_str(), 0700);

  // No service folders in this configuration: nothing is started on the bus behind our back.
  bus_.emplace(Launch{
      .argv = {"dbus-daemon", "--config-file=" PELASO_DBUS_CONFIG, "--nofork", "--print-address"},
      .output = "/dev/null",
      .captureStdout = true});
  auto address = bus_->readLine(std::chrono::seconds(20));
  if (!address || address->empty()) throw std::runtime_error("dbus-daemon printed no address");
  env_["DBUS_SESSION_BUS_ADDRESS"] = *address;
}

AppSandbox::~AppSandbox() {
  // Ends the bus before its folder goes; left to member destruction, it would outlive this body.
  bus_.reset();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

Process AppSandbox::launchApp(std::vector<std::string> args,
                              std::map<std::string, std::string> extraEnv,
                              std::filesystem::path cwd) const {
  Launch launch;
  launch.cwd = std::move(cwd);
  launch.argv.push_back(PELASO_CHAT_BINARY);
  launch.argv.insert(launch.argv.end(), args.begin(), args.end());
  launch.env = env_;
  // The caller's values win: an extra HOME replaces the sandbox's own.
  for (auto& [name, value] : extraEnv) launch.env.insert_or_assign(name, std::move(value));
  return Process(launch);
}

}  // namespace pelaso::test
