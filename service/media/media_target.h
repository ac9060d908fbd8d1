// A media address as the page writes it ("/api/wa/media/a%20b.jpg?w=1"): the path as written
// (sent on to the service unchanged), the path decoded (what the file-path rule judges) and the
// query decoded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "service/client.h"

namespace pelaso::service {

struct MediaTarget {
  std::string rawPath;  // as written, escapes kept
  std::string path;     // escapes decoded
  Query query;          // every key and value, decoded ("+" as a blank)

  // A path that is already plain text, sent as it stands.
  static MediaTarget plain(std::string path, Query query);
};

// nullopt when the path holds a broken escape; a broken query pair is left out.
std::optional<MediaTarget> parseMediaTarget(std::string_view target);

}  // namespace pelaso::service
