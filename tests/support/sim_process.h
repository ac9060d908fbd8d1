// The service simulator (sim/) as a real process on a free loopback port, for integration tests.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>

namespace pelaso::test {

class SimProcess {
 public:
  // Starts `node sim/src/main.js` and waits for its "sim listening on <url>" line.
  SimProcess();
  // Stops the simulator.
  ~SimProcess();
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
  pid_t pid_ = -1;
  int out_ = -1;
  std::string url_;
};

}  // namespace pelaso::test
