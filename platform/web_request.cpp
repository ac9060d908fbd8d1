/*
 * Finds a header by name regardless of case; the first match wins, and none gives an empty string.
 */
#include <strings.h>

#include "platform/shell.h"

namespace pelaso::platform {

std::string WebRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
      return value;
    }
  }
  return {};
}

}  // namespace pelaso::platform
