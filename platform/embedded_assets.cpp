/*
 * Finds a page file by binary search, so the table must be sorted by path; the closing comparison
 * turns a nearest neighbour into nullptr.
 */
#include "platform/embedded_assets.h"

#include <algorithm>

namespace pelaso {

const EmbeddedFile* findEmbedded(std::string_view path) {
  if (path.empty() || path == "/") path = "/index.html";
  auto files = embeddedFiles();
  auto it = std::lower_bound(files.begin(), files.end(), path,
                             [](const EmbeddedFile& f, std::string_view p) { return f.path < p; });
  return it != files.end() && it->path == path ? &*it : nullptr;
}

}  // namespace pelaso
