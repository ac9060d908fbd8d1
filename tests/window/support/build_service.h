// The service address the app was built to reach (fixed at build time). A test that starts the
// simulator there (SimOptions::port) holds the CTest resource lock "service_port".
#pragma once

#include <optional>
#include <string>

namespace pelaso::test {

std::string buildServiceUrl();
// The port of the build's service address when it is a loopback simulator's; nothing otherwise.
std::optional<unsigned short> loopbackBuildPort();

}  // namespace pelaso::test
