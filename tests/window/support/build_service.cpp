/*
 * Reads the service address compiled into the build and extracts its port if it is plain HTTP on
 * 127.0.0.1.
 */
#include "tests/window/support/build_service.h"

#include "build_config.h"

namespace pelaso::test {

std::string buildServiceUrl() { return std::string(build::apiURL); }

std::optional<unsigned short> loopbackBuildPort() {
  const std::string url = buildServiceUrl();
  constexpr std::string_view kLoopback = "http://127.0.0.1:";
  if (!url.starts_with(kLoopback)) return std::nullopt;
  return static_cast<unsigned short>(std::stoi(url.substr(kLoopback.size())));
}

}  // namespace pelaso::test
