// The user's standard folders.
#pragma once

#include <filesystem>
#include <optional>

namespace pelaso::platform {

// $XDG_CONFIG_HOME, else ~/.config; nullopt when neither can be determined.
std::optional<std::filesystem::path> userConfigDir();
// $XDG_DATA_HOME, else ~/.local/share.
std::optional<std::filesystem::path> userDataDir();
// $XDG_CACHE_HOME, else ~/.cache.
std::optional<std::filesystem::path> userCacheDir();

}  // namespace pelaso::platform
