// A loopback HTTP peer standing in for the maker's release server: a manifest and installer
// files at paths the test chooses, and a fixture that points an Updater at it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "host/update/updater.h"
#include "platform/headless/headless_launcher.h"
#include "tests/support/http_peer.h"
#include "tests/support/temp_dir.h"

namespace pelaso::test {

inline constexpr const char* kManifestPath = "/releases/latest.json";
inline constexpr const char* kSignaturePath = "/releases/latest.json.sig";
inline constexpr const char* kInstallerPath = "/files/setup.exe";
inline constexpr const char* kPackagePath = "/files/pelaso-chat_0.4.0_amd64.deb";

class ReleaseServer {
 public:
  ReleaseServer();

  // Answers GET `path` with `reply` from now on; paths not served answer 404.
  void serve(const std::string& path, PeerReply reply);
  void serveManifest(const nlohmann::json& manifest);
  std::string url(const std::string& path) const { return peer_.baseUrl() + path; }
  std::size_t requestsTo(const std::string& path) const { return peer_.requestsTo(path).size(); }
  std::size_t requestCount() const { return peer_.requests().size(); }

 private:
  mutable std::mutex mu_;
  std::map<std::string, PeerReply> replies_;
  HttpPeer peer_;  // last: stops before the replies go
};

// An installer's bytes: a few hundred kilobytes, so they arrive in many pieces.
std::string installerBytes();
// A Linux package's bytes, as large, and different.
std::string packageBytes();
// The system clock's time now plus `offset`, as a manifest states it.
std::string utcFromNow(std::chrono::seconds offset);
// SHA-256 as 64 lower-case hexadecimal digits, computed in one go.
std::string sha256Hex(const std::string& bytes);
// The text in upper case (ASCII).
std::string upper(std::string text);
// install()'s error text, "" when it succeeded.
std::string installError(update::Updater& updater);
// Everything under `dir`, folders and files.
std::set<std::filesystem::path> entries(const std::filesystem::path& dir);

class UpdaterTest : public ::testing::Test {
 protected:
  // An updater for build `version` against the server, downloading into `dir`.
  std::unique_ptr<update::Updater> makeUpdater(
      const std::string& version, update::InstallMode mode = update::InstallMode::RunInstaller,
      const std::function<void(update::UpdaterOptions&)>& adjust = {});

  // A manifest for version 0.4.0 whose installer and Linux package (packageBytes()) are served
  // with the right digests, published an hour ago and expiring in 30 days.
  nlohmann::json manifestFor(const std::string& bytes);

  ReleaseServer server;
  TempDir dir;
  platform::HeadlessLauncher launcher;
  std::atomic<int> quits{0};
};

}  // namespace pelaso::test
