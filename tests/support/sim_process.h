// The service simulator (sim/) as a real process on a loopback port, for integration tests.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/process.h"

namespace pelaso::test {

struct SimOptions {
  // 0: a free port of the simulator's choosing; else this one (e.g. the port the app was built
  // to reach; tests that use it hold the CTest resource lock "service_port").
  unsigned short port = 0;
  // Served as the service's media when given.
  std::filesystem::path mediaDir;
};

class SimProcess {
 public:
  // Starts `node sim/src/main.js` and waits for its "sim listening on <url>" line; throws
  // std::runtime_error when it does not come.
  explicit SimProcess(const SimOptions& options = {});
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // "http://127.0.0.1:<port>"
  const std::string& url() const { return url_; }

  // A control call (/__control/...): JSON in, JSON out; throws on a transport failure.
  nlohmann::json control(const std::string& method, const std::string& path,
                         const nlohmann::json& body = nullptr) const;
  // The request log (oldest first) of one path.
  nlohmann::json requests(const std::string& path) const;

 private:
  Process process_;  // stopped, with the simulator, when the object goes
  std::string url_;
};

}  // namespace pelaso::test
