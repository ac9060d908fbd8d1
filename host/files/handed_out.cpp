/*
 * Keeps a mutex-guarded set of exact path strings: add() fills it, and callers run require()
 * before they touch a file.
 */
#include "host/files/handed_out.h"

#include <cerrno>
#include <system_error>

#include "service/error.h"

namespace pelaso::files {

void HandedOut::add(const std::string& path) {
  // An empty path is dropped, so require("") still throws unless every path is allowed.
  if (path.empty()) return;
  std::lock_guard lock(mu_);
  paths_.insert(path);
}

void HandedOut::add(const std::vector<std::string>& paths) {
  for (const auto& path : paths) add(path);
}

void HandedOut::require(const std::string& path, const char* op) const {
  std::lock_guard lock(mu_);
  // Paths compare as text: adding "/a/b" does not admit "/a/./b".
  if (everyPath_ || paths_.contains(path)) return;
  throw Error(std::string(op) + " " + path + ": " + std::generic_category().message(ENOENT));
}

void HandedOut::allowEveryPath() {
  std::lock_guard lock(mu_);
  everyPath_ = true;
}

}  // namespace pelaso::files
