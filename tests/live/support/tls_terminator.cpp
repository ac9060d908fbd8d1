/*
 * Makes a throwaway certificate with openssl, then runs socat to accept TLS on a loopback port and
 * pass the plain bytes to the target port. The key and certificate must exist before socat starts,
 * as its arguments name both files. ScopedEnvironment is separate: it swaps one environment
 * variable and puts the old state back.
 */
#include "tests/live/support/tls_terminator.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/live/support/event_log.h"
#include "tests/support/ports.h"

namespace pelaso::test {

namespace {

// Runs a program to its end, its output discarded; the limit only guards against a hang.
void runToEnd(const std::vector<std::string>& argv) {
  // The exit status is not looked at, so the caller has to check for the result it wanted.
  Process child(Launch{.argv = argv, .captureStdout = true});
  child.waitFor(std::chrono::seconds(60));
}

}  // namespace

TlsTerminator::TlsTerminator(unsigned short target) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelaso-tls.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  const auto key = (dir_ / "key.pem").string();
  runToEnd({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
            "-nodes", "-days", "2", "-subj", "/CN=localhost", "-addext",
            "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", key, "-out",
            certificate().string()});
  if (!std::filesystem::exists(certificate())) {
    throw std::runtime_error("openssl made no certificate");
  }
  port_ = freeLoopbackPort();
  // socat forks a child per connection: in socat's process group, they end with it.
  process_ = std::make_unique<Process>(Launch{
      .argv = {"socat",
               "OPENSSL-LISTEN:" + std::to_string(port_) + ",bind=127.0.0.1,reuseaddr,fork,cert=" +
                   certificate().string() + ",key=" + key + ",verify=0",
               "TCP:127.0.0.1:" + std::to_string(target)},
      .captureStdout = true});
  // This probe is itself a connection; the fork option keeps socat listening after it.
  if (!eventually([&] { return acceptsConnections(port_); })) {
    throw std::runtime_error("socat did not start");
  }
}

TlsTerminator::~TlsTerminator() {
  // The process goes before the directory that holds its key and certificate.
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string TlsTerminator::url() const { return "https://127.0.0.1:" + std::to_string(port_); }

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : name_(std::move(name)) {
  // The old value is copied before setenv, which may invalidate the pointer from getenv. An unset
  // variable leaves before_ empty, which differs from one set to an empty string, and the
  // destructor restores either state.
  if (const char* old = std::getenv(name_.c_str())) before_ = old;
  setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (before_) {
    setenv(name_.c_str(), before_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace pelaso::test
