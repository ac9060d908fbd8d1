/*
 * Resolves each base folder through one lookup, given a variable name and a fallback below HOME;
 * nothing is created or checked on disk.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <string>

namespace pelaso::platform {
namespace {

// $var when it holds an absolute path, else $HOME/fallback.
std::optional<std::filesystem::path> xdgDir(const char* var, const char* fallback) {
  // A relative or empty value counts as unset: XDG_CACHE_HOME=cache with HOME=/home/u gives
  // /home/u/.cache.
  if (const char* v = std::getenv(var); v && *v == '/') return std::filesystem::path(v);
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / fallback;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> userConfigDir() {
  return xdgDir("XDG_CONFIG_HOME", ".config");
}
std::optional<std::filesystem::path> userDataDir() {
  return xdgDir("XDG_DATA_HOME", ".local/share");
}
std::optional<std::filesystem::path> userCacheDir() { return xdgDir("XDG_CACHE_HOME", ".cache"); }

}  // namespace pelaso::platform
