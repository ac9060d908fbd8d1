#include "service/api_path.h"

#include <vector>

#include "service/hex_digit.h"

namespace pelaso::service {
namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Escapes decoded once, a backslash as a slash; nullopt for a broken escape or a control
// character, written or escaped.
std::optional<std::string> decode(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == ' ' || isControl(static_cast<unsigned char>(c))) return std::nullopt;
    if (c == '%') {
      const int hi = i + 2 < path.size() ? hexDigitValue(path[i + 1]) : -1;
      const int lo = hi >= 0 ? hexDigitValue(path[i + 2]) : -1;
      if (lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      if (isControl(static_cast<unsigned char>(c))) return std::nullopt;
      i += 2;
    }
    out += c == '\\' ? '/' : c;
  }
  return out;
}

}  // namespace

std::optional<std::string> decodedPath(std::string_view path) {
  return decode(path.substr(0, path.find_first_of("?#")));
}

std::optional<std::string> effectivePath(std::string_view path) {
  auto decoded = decodedPath(path);
  if (!decoded || !decoded->starts_with('/')) return decoded;

  std::vector<std::string_view> segments;
  bool trailingSlash = false;
  std::string_view rest = std::string_view(*decoded).substr(1);
  for (;;) {
    const auto slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      trailingSlash = true;
    } else if (segment.empty() || segment == ".") {
      trailingSlash = true;
    } else {
      segments.push_back(segment);
      trailingSlash = false;
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::string out;
  for (const std::string_view segment : segments) {
    out += '/';
    out += segment;
  }
  if (out.empty() || trailingSlash) out += '/';
  return out;
}

}  // namespace pelaso::service
