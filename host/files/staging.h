// The private staging folder: data that exists only in the page (a pasted or dropped clipboard
// image) becomes a local file there, so it can be uploaded like any other. The folder is
// "pelaso-chat-paste" in the user's runtime folder ($XDG_RUNTIME_DIR, which only the user can
// enter; on Windows the user's temporary folder, with an owner-only ACL); without one, a folder of
// a new random name made owner-only in the temporary folder, so another local user can neither
// read it nor put one there first. It is removed at shutdown. Paths in and out are UTF-8.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace pelaso::files {

class StagingFolder {
 public:
  StagingFolder() = default;
  // Removes the folder (see remove()).
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  // The folder, made owner-only on first use. Throws pelaso::Error with the system's text.
  // Thread-safe, like every method.
  std::filesystem::path dir();

  // Writes the bytes to a new file named "<random number>-<plain form of name>" in the folder
  // (plainFileName: the last element, made plain) and returns its full path. Two files of the same
  // name never collide. Throws pelaso::Error with the system's text.
  std::string stageBytes(std::string_view name, std::string_view bytes);

  // StageFile: `data` in standard Base64; a decoding failure is thrown.
  std::string stageBase64(std::string_view name, std::string_view data);

  // True when the folder part of the path is exactly the staging folder (false before first use).
  bool isStaged(const std::filesystem::path& path) const;

  // Removes the folder with everything in it; errors are ignored and nothing is thrown. The next
  // use makes a new one.
  void remove() noexcept;

 private:
  mutable std::mutex mu_;
  std::filesystem::path dir_;  // empty until first use
};

}  // namespace pelaso::files
