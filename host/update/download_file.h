// The installer as it is downloaded: written to its file and fed to a SHA-256 digest at the
// same time.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pelaso::update {

// The name of every download's folder begins so.
inline constexpr const char* kPrivateFolderPrefix = "pelaso-chat-update-";

// A folder made afresh for one download under `parent` (a unique name, mode 0700 or on Windows
// an owner-only ACL, so nobody else can enter it or put anything in it). Removed with its
// contents when the object goes, unless kept.
class PrivateFolder {
 public:
  // Throws pelaso::Error with the system's text.
  explicit PrivateFolder(const std::filesystem::path& parent);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void keep() { keep_ = true; }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

class DownloadFile {
 public:
  // Creates the file, which must not exist yet, not even as a link (owner-only permissions, an
  // owner-only ACL on Windows).
  // Throws pelaso::Error with the system's text.
  explicit DownloadFile(std::filesystem::path path);
  ~DownloadFile();  // closes the file if finish() did not; the partial file stays
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  // Throws pelaso::Error with the system's text when the write fails.
  void write(std::string_view bytes);
  // Closes the file and returns the digest of everything written as 64 lower-case hexadecimal
  // digits. Throws pelaso::Error when closing fails (the data may not be on disk).
  std::string finish();

 private:
  struct Digest;
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<Digest> digest_;
};

// The digest matches the manifest's, which may be written in either case; an empty or malformed
// one never matches.
bool digestMatches(std::string_view computedLowerHex, std::string_view fromManifest);

}  // namespace pelaso::update
