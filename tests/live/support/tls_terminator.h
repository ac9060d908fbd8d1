// socat terminating TLS on a free loopback port and forwarding each connection to another port:
// what turns tinyproxy into an https:// proxy. Its certificate is self-signed for 127.0.0.1 and
// localhost, made with the openssl tool for each instance; a client trusts it through
// SSL_CERT_FILE (see ScopedEnvironment).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/process.h"

namespace pelaso::test {

class TlsTerminator {
 public:
  // Throws std::runtime_error when it does not come up.
  explicit TlsTerminator(unsigned short target);
  ~TlsTerminator();
  TlsTerminator(const TlsTerminator&) = delete;
  TlsTerminator& operator=(const TlsTerminator&) = delete;

  // "https://127.0.0.1:<port>"
  std::string url() const;
  // The PEM certificate a client must trust.
  std::filesystem::path certificate() const { return dir_ / "cert.pem"; }

 private:
  std::filesystem::path dir_;
  unsigned short port_ = 0;
  std::unique_ptr<Process> process_;
};

// Sets one variable of this process's environment for the object's life. Set it before the
// threads that read it start.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

}  // namespace pelaso::test
