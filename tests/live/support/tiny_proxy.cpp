/*
 * Runs tinyproxy from a private temporary directory that holds its configuration and log. The
 * constructor writes the configuration, starts the program and returns only once the port accepts
 * connections, so a test can use url() at once.
 */
#include "tests/live/support/tiny_proxy.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/live/support/event_log.h"
#include "tests/support/ports.h"

namespace pelaso::test {

TinyProxy::TinyProxy(const std::string& extraConfig) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelaso-proxy.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  port_ = freeLoopbackPort();
  // The unnamed stream closes at the end of this statement, so the whole file is written before
  // tinyproxy reads it.
  std::ofstream(dir_ / "tinyproxy.conf")
      << "Port " << port_ << "\n"
      << "Listen 127.0.0.1\n"
      << "Timeout 600\n"
      << "LogFile \"" << (dir_ / "tinyproxy.log").string() << "\"\n"
      << "LogLevel Connect\n"
      << "MaxClients 20\n"
      << "Allow 127.0.0.1\n"
      << "DisableViaHeader Yes\n"
      << extraConfig << "\n";
  // With -d tinyproxy stays in the foreground, so process_ holds the proxy itself and not a parent
  // that has already exited.
  process_ = std::make_unique<Process>(
      Launch{.argv = {"tinyproxy", "-d", "-c", (dir_ / "tinyproxy.conf").string()},
             .captureStdout = true});
  if (!eventually([&] { return acceptsConnections(port_); })) {
    throw std::runtime_error("tinyproxy did not start: " + log());
  }
}

TinyProxy::~TinyProxy() {
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string TinyProxy::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string TinyProxy::log() const {
  std::ostringstream text;
  text << std::ifstream(dir_ / "tinyproxy.log").rdbuf();
  return text.str();
}

}  // namespace pelaso::test
