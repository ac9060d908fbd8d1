// Start-with-the-system kept in memory, for tests and the browser mode.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/autostart.h"

namespace pelaso::platform {

class HeadlessAutostart final : public Autostart {
 public:
  bool enabled() const override;
  void enable(const std::filesystem::path& executable) override;
  void disable() override;

  // The path the last enable() recorded; empty while off.
  std::filesystem::path executable() const;
  // From now on enable() and disable() throw std::runtime_error(text) and change nothing.
  void failWith(std::string text);

 private:
  mutable std::mutex mu_;
  std::optional<std::filesystem::path> executable_;
  std::optional<std::string> failure_;
};

}  // namespace pelaso::platform
