#ifdef _WIN32

#include "platform/windows/single_instance_shell.h"

#include <optional>
#include <stdexcept>

#include "platform/windows/single_instance.h"

namespace pelaso::platform::windows {
namespace {

class SingleInstanceShell final : public Shell {
 public:
  explicit SingleInstanceShell(std::unique_ptr<Shell> inner) : inner_(std::move(inner)) {}

  std::optional<std::string> run(const ShellOptions& options) override {
    std::optional<SingleInstance> lock;
    try {
      lock.emplace(options.appId);
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    if (!lock->first()) {
      // The running copy comes forward; this launch ends either way (one that is itself ending
      // cannot be reached, and starting a second copy beside it is worse).
      (void)lock->forwardShow();
      return std::nullopt;
    }
    lock->listen([&options] {
      if (options.onSecondInstance) options.onSecondInstance();
    });
    return inner_->run(options);  // the lock stops listening before `options` goes
  }

 private:
  std::unique_ptr<Shell> inner_;
};

}  // namespace

std::unique_ptr<Shell> singleInstanceShell(std::unique_ptr<Shell> inner) {
  return std::make_unique<SingleInstanceShell>(std::move(inner));
}

}  // namespace pelaso::platform::windows

#endif
