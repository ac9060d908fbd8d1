// The service simulator (sim/) as a real process on a loopback port, for integration tests.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tests/support/process.h"

namespace pelaso::test {

// The simulator's demo account.
inline constexpr const char* kOwnerEmail = "owner@demo.test";
inline constexpr const char* kDemoPassword = "demo-pelaso";

struct SimOptions {
  // 0: a free port of the simulator's choosing; else this one (e.g. the port the app was built
  // to reach; tests that use it hold the CTest resource lock "service_port").
  unsigned short port = 0;
  // Served as the service's media when given.
  std::filesystem::path mediaDir;
};

class SimProcess {
 public:
  // Starts `node sim/src/main.js` (the demo scenario off) and waits for its "sim listening on
  // <url>" line; throws std::runtime_error when it does not come.
  explicit SimProcess(const SimOptions& options = {});
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // "http://127.0.0.1:<port>"
  const std::string& url() const { return url_; }
  unsigned short port() const;

  // A control API call, `path` below /__control ("/reset", "/requests"): JSON in, JSON out (null
  // for an empty answer). Throws std::runtime_error on a transport failure and on a status of
  // 300 or more.
  nlohmann::json control(std::string_view method, std::string_view path,
                         const nlohmann::json& body = nullptr) const;
  // The request log (oldest first) of one path.
  nlohmann::json requests(const std::string& path) const;
  // How many requests reached `path` (from GET /__control/requests).
  int requestCount(const std::string& path) const;

 private:
  Process process_;  // stopped, with the simulator, when the object goes
  std::string url_;
};

}  // namespace pelaso::test
