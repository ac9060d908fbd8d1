// tinyproxy (Debian's tinyproxy-bin) on a free loopback port with its own configuration and log.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/process.h"

namespace pelaso::test {

class TinyProxy {
 public:
  // extraConfig: more configuration lines, e.g. "ConnectPort 443" to refuse other tunnels.
  // Throws std::runtime_error when it does not come up.
  explicit TinyProxy(const std::string& extraConfig = "");
  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  // "http://127.0.0.1:<port>"
  std::string url() const;
  unsigned short port() const { return port_; }
  // What it logged so far (every CONNECT request among it).
  std::string log() const;

 private:
  std::filesystem::path dir_;
  unsigned short port_ = 0;
  std::unique_ptr<Process> process_;
};

}  // namespace pelaso::test
