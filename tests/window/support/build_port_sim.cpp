/*
 * Runs the simulator under node on the port taken from the build's service address, and keeps it
 * as a child for the object's lifetime. The constructor returns only once the first output line
 * contains "sim listening"; it does not consult usable(), which is left to the caller.
 */
#include "tests/window/support/build_port_sim.h"

#include <stdexcept>

#include "build_config.h"
#include "tests/support/poll.h"

namespace pelaso::test {
namespace {

std::string port() {
  const std::string url = BuildPortSim::url();
  return url.substr(url.rfind(':') + 1);
}

Launch simLaunch(const std::filesystem::path& mediaDir) {
  Launch launch{.argv = {"node", PELASO_SIM_MAIN},
                .env = {{"PELASO_SIM_PORT", port()}},
                .output = {},
                .captureStdout = true};
  if (!mediaDir.empty()) launch.env["PELASO_SIM_MEDIA_DIR"] = mediaDir.string();
  return launch;
}

}  // namespace

BuildPortSim::BuildPortSim(const std::filesystem::path& mediaDir) : process_(simLaunch(mediaDir)) {
  auto line = process_.readLine(kWaitLimit);
  if (!line || line->find("sim listening") == std::string::npos) {
    throw std::runtime_error("the simulator did not start on port " + port());
  }
}

std::string BuildPortSim::url() { return std::string(build::apiURL); }

bool BuildPortSim::usable() { return url().starts_with("http://127.0.0.1:"); }

}  // namespace pelaso::test
