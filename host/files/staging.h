// The private staging folder: data that exists only in the page (a pasted or dropped clipboard
// image) becomes a local file there, so it can be uploaded like any other. The folder is
// "pelaso-chat-paste" in the system's temporary folder, owner-only, and is removed at shutdown.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pelaso::files {

// The system's temporary folder (TMPDIR, else /tmp) followed by "pelaso-chat-paste".
std::filesystem::path stageDir();

// Writes the bytes to a new file named "<random number>-<last element of name>" in the staging
// folder (created owner-only when missing) and returns its full path. Two files of the same name
// never collide. Throws pelaso::Error with the system's text.
std::string stageBytes(std::string_view name, std::string_view bytes);

// StageFile: `data` in standard Base64; a decoding failure is thrown.
std::string stageBase64(std::string_view name, std::string_view data);

// True when the folder part of the path is exactly the staging folder.
bool isStaged(const std::filesystem::path& path);

// Removes the staging folder with everything in it; errors are ignored. For shutdown.
void removeStagingFolder();

}  // namespace pelaso::files
