/*
 * Records launches in memory instead of performing them, with one mutex guarding the records,
 * hooks and failure texts. Hooks are copied under the lock but called after its release, so they
 * may call back into this object.
 */
#include "platform/headless/headless_launcher.h"

#include <stdexcept>
#include <utility>

namespace pelaso::platform {

void HeadlessLauncher::start(const std::filesystem::path& program,
                             const std::vector<std::string>& args) {
  std::function<void(const Start&)> look;
  Start started{program, args};
  {
    std::lock_guard lock(mu_);
    if (startFailure_) throw std::runtime_error(*startFailure_);
    // Recorded before the hook runs, so the hook already finds this start in starts(), and it
    // stays recorded even if the hook throws.
    starts_.push_back(started);
    look = look_;
  }
  if (look) look(started);
}

void HeadlessLauncher::openUri(const std::string& uri) {
  std::lock_guard lock(mu_);
  if (openFailure_) throw std::runtime_error(*openFailure_);
  opened_.push_back(uri);
}

void HeadlessLauncher::openFile(const std::filesystem::path& file) {
  std::function<void(const std::filesystem::path&)> look;
  {
    std::lock_guard lock(mu_);
    look = lookAtFile_;
  }
  if (look) look(file);
  // A second lock, because holding the first across the hook would deadlock a hook that calls
  // openedFiles(). Concurrent calls may therefore be recorded in a different order than their
  // hooks ran.
  std::lock_guard lock(mu_);
  openedFiles_.push_back(file);
}

std::vector<HeadlessLauncher::Start> HeadlessLauncher::starts() const {
  std::lock_guard lock(mu_);
  return starts_;
}

std::vector<std::string> HeadlessLauncher::openedUris() const {
  std::lock_guard lock(mu_);
  return opened_;
}

std::vector<std::filesystem::path> HeadlessLauncher::openedFiles() const {
  std::lock_guard lock(mu_);
  return openedFiles_;
}

void HeadlessLauncher::onOpenFile(std::function<void(const std::filesystem::path&)> look) {
  std::lock_guard lock(mu_);
  lookAtFile_ = std::move(look);
}

void HeadlessLauncher::onStart(std::function<void(const Start&)> look) {
  std::lock_guard lock(mu_);
  look_ = std::move(look);
}

void HeadlessLauncher::failStartWith(std::string text) {
  std::lock_guard lock(mu_);
  startFailure_ = std::move(text);
}

// Affects openUri() only; openFile() fails through its hook.
void HeadlessLauncher::failOpenWith(std::string text) {
  std::lock_guard lock(mu_);
  openFailure_ = std::move(text);
}

}  // namespace pelaso::platform
