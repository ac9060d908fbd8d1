// Folders and files only the user can open (mode 0700/0600 on Linux, an owner-only ACL on
// Windows): the settings file, the staging folder, the update download folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace pelaso::platform {

// Makes `dir` and every missing parent owner-only; folders that exist keep their permissions.
std::error_code makePrivateFolders(const std::filesystem::path& dir);

// Replaces `path` with `bytes` atomically: an owner-only temporary file beside it is written,
// flushed and moved over the old one. A failure leaves the old file as it was.
std::error_code replacePrivateFile(const std::filesystem::path& path, std::string_view bytes);

// Makes `dir` (its parent must exist) owner-only, or takes it as it is when it already is a real
// folder of this user's; a folder left open to others is tightened. A file or a link in its place,
// or (Linux) a folder of another user's, is refused with EEXIST.
std::error_code preparePrivateFolder(const std::filesystem::path& dir);

// The user's own folder for short-lived private files: $XDG_RUNTIME_DIR when it is an absolute
// path to a folder of this user's that only they can enter (Linux); the user's temporary folder,
// under their profile (Windows). nullopt when there is none.
std::optional<std::filesystem::path> privateRuntimeFolder();

// Makes a new owner-only folder in `parent` whose name is `prefix` and random characters, and
// sets `made` to it. `made` names what was tried when it fails.
std::error_code makeUniquePrivateFolder(const std::filesystem::path& parent,
                                        std::string_view prefix, std::filesystem::path& made);

// Creates a new file for writing, never an existing one and never through a link, with `mode`
// on Linux (owner-only on Windows); not inherited by child processes. -1 with errno set (EEXIST
// when the name is taken).
int createNewFile(const std::filesystem::path& path, int mode);

}  // namespace pelaso::platform
