// A launcher that starts nothing, for tests and the browser mode: it records what the app asked
// to start or open, and can be told to fail.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/launcher.h"

namespace pelaso::platform {

class HeadlessLauncher final : public Launcher {
 public:
  struct Start {
    std::filesystem::path program;
    std::vector<std::string> args;
  };

  void start(const std::filesystem::path& program, const std::vector<std::string>& args) override;
  void openUri(const std::string& uri) override;
  void openFile(const std::filesystem::path& file) override;

  std::vector<Start> starts() const;
  std::vector<std::string> openedUris() const;
  std::vector<std::filesystem::path> openedFiles() const;
  // Runs inside start(), before it returns, with the program and its arguments (a test looks at
  // the file while it is being started).
  void onStart(std::function<void(const Start&)> look);
  // Runs inside openFile(), before it records (a test looks at the file as it is handed over);
  // throwing std::runtime_error refuses that file, and nothing is recorded.
  void onOpenFile(std::function<void(const std::filesystem::path&)> look);
  // From now on start() / openUri() throw std::runtime_error(text) and record nothing.
  void failStartWith(std::string text);
  void failOpenWith(std::string text);

 private:
  mutable std::mutex mu_;
  std::vector<Start> starts_;
  std::vector<std::string> opened_;
  std::vector<std::filesystem::path> openedFiles_;
  std::function<void(const Start&)> look_;
  std::function<void(const std::filesystem::path&)> lookAtFile_;
  std::optional<std::string> startFailure_, openFailure_;
};

}  // namespace pelaso::platform
