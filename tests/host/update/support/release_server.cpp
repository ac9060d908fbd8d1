/*
 * Answers HTTP requests from a map of prepared replies and builds the updaters, manifests and file
 * contents for update tests. A test fills the map with serve or serveManifest, and the peer's
 * handler looks replies up by path under the same mutex. manifestFor serves both downloads and
 * returns a manifest with matching digests, but does not serve the manifest itself, so a test can
 * alter or sign it first.
 */
#include "tests/host/update/support/release_server.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <utility>

#include "host/update/manifest_time.h"
#include "service/error.h"

namespace pelaso::test {

ReleaseServer::ReleaseServer()
    : peer_([this](const RecordedRequest& request) {
        std::lock_guard lock(mu_);
        const auto found = replies_.find(request.path());
        if (found == replies_.end()) return jsonReply(404, R"({"error":"not found"})");
        // Returned as a copy made under the lock, so a later serve() for the same path does not
        // change an answer already under way.
        return found->second;
      }) {}

void ReleaseServer::serve(const std::string& path, PeerReply reply) {
  std::lock_guard lock(mu_);
  replies_[path] = std::move(reply);
}

void ReleaseServer::serveManifest(const nlohmann::json& manifest) {
  serve(kManifestPath, jsonReply(200, manifest.dump()));
}

std::string installerBytes() {
  std::string bytes;
  // The loop ends with the first block that reaches 300 KiB, so the size is slightly above it. The
  // extra byte per block runs through all 256 values, zero and line ends included, so a download
  // that treated the file as text would change its digest.
  for (int i = 0; bytes.size() < 300 * 1024; ++i) {
    bytes += "MZ pelaso-chat installer block " + std::to_string(i) + '\n';
    bytes += static_cast<char>(i % 256);
  }
  return bytes;
}

std::string packageBytes() {
  std::string bytes;
  for (int i = 0; bytes.size() < 300 * 1024; ++i) {
    bytes += "!<arch> pelaso-chat package block " + std::to_string(i) + '\n';
  }
  return bytes;
}

std::string utcFromNow(std::chrono::seconds offset) {
  // Cut to whole seconds before the offset is added; a negative offset gives a time in the past.
  return update::formatManifestTime(
      std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + offset);
}

std::string sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  // Two digits and the closing zero. "%02x" keeps a leading zero, so byte 10 becomes "0a" and the
  // length stays 64.
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string installError(update::Updater& updater) {
  try {
    updater.install();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

std::set<std::filesystem::path> entries(const std::filesystem::path& dir) {
  std::set<std::filesystem::path> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) found.insert(e.path());
  return found;
}

std::unique_ptr<update::Updater> UpdaterTest::makeUpdater(
    const std::string& version, update::InstallMode mode,
    const std::function<void(update::UpdaterOptions&)>& adjust) {
  update::UpdaterOptions options;
  options.version = version;
  options.manifestUrl = server.url(kManifestPath);
  options.mode = mode;
  options.downloadDir = dir.path();
  // Runs after the defaults, so a test can override any of them.
  if (adjust) adjust(options);
  // The quit callback holds `this`, so the updater must not outlive the fixture.
  return std::make_unique<update::Updater>(std::move(options), launcher, [this] { ++quits; });
}

nlohmann::json UpdaterTest::manifestFor(const std::string& bytes) {
  PeerReply installer;
  installer.body = bytes;
  installer.contentType = "application/octet-stream";
  server.serve(kInstallerPath, installer);
  PeerReply package;
  package.body = packageBytes();
  package.contentType = "application/vnd.debian.binary-package";
  server.serve(kPackagePath, package);
  return {{"version", "0.4.0"},
          {"url", server.url(kInstallerPath)},
          {"sha256", sha256Hex(bytes)},
          {"linux_url", server.url(kPackagePath)},
          {"linux_sha256", sha256Hex(package.body)},
          {"published", utcFromNow(-std::chrono::hours(1))},
          {"expires", utcFromNow(std::chrono::hours(24 * 30))}};
}

}  // namespace pelaso::test
