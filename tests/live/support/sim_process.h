// The service simulator as a separate process on a free loopback port, with its control API.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tests/support/process.h"

namespace pelaso::test {

inline constexpr const char* kOwnerEmail = "owner@demo.test";
inline constexpr const char* kDemoPassword = "demo-pelaso";

class SimProcess {
 public:
  // node sim/src/main.js with PELASO_SIM_PORT=0 and the demo scenario off; waits for its
  // "sim listening on <url>" line. Throws std::runtime_error when it does not come.
  SimProcess();

  // "http://127.0.0.1:<port>"
  const std::string& url() const { return url_; }
  unsigned short port() const;

  // A control API call (plain JSON both ways, no proxy). Throws std::runtime_error on a status
  // of 300 or more.
  nlohmann::json control(std::string_view method, std::string_view path,
                         const nlohmann::json& body = nullptr) const;
  // How many requests reached `path` (from GET /__control/requests).
  int requestCount(const std::string& path) const;

 private:
  Process process_;
  std::string url_;
};

}  // namespace pelaso::test
