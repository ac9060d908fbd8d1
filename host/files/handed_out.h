// The local paths the host gave the page in this run: dialog answers, files dropped on the
// window and staged files. The page reads and uploads only these, so a page that was made to
// run someone else's script still cannot read ~/.ssh or /dev/zero by naming it.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pelaso::files {

class HandedOut {
 public:
  // Thread-safe.
  void add(const std::string& path);
  void add(const std::vector<std::string>& paths);
  // Throws pelaso::Error "<op> <path>: No such file or directory", the text of a missing file,
  // for a path never handed out (unless every path is allowed).
  void require(const std::string& path, const char* op) const;
  // Browser mode (development and tests): the page stands in for the window's file drop, so the
  // paths it names are taken as they are.
  void allowEveryPath();

 private:
  mutable std::mutex mu_;
  std::set<std::string> paths_;
  bool everyPath_ = false;
};

}  // namespace pelaso::files
