// Media addresses and the file-path rule. The input is read as a media address the page writes
// (parseMediaTarget, then isFilePath's rule on the path decoded or as written) and as a path the
// page hands to a generic call (checkPath's rule on the path as written). Whenever the rule lets a
// path through, the path the service ends up routing (dot segments resolved as libcurl does before
// sending, escapes decoded, repeated slashes merged and dot segments resolved again as a web
// server does) is under /api/ and not under /api/auth/. A decoded query comes back unchanged
// through the service's query encoding.
#include "service/media/media_target.h"

#include <algorithm>
#include <string>

#include "fuzz_check.h"
#include "service/call_bridge.h"
#include "service/hex_digit.h"

namespace {

using pelaso::fuzz::require;

// RFC 3986, section 5.2.4.
std::string removeDotSegments(std::string in) {
  std::string out;
  const auto dropLastSegment = [&out] { out.erase(std::min(out.size(), out.rfind('/'))); };
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.erase(0, 3);
    } else if (in.starts_with("./")) {
      in.erase(0, 2);
    } else if (in.starts_with("/./")) {
      in.erase(0, 2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../")) {
      in.erase(0, 3);
      dropLastSegment();
    } else if (in == "/..") {
      in = "/";
      dropLastSegment();
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      const auto end = in.find('/', in.starts_with('/') ? 1 : 0);
      out += in.substr(0, end);
      in.erase(0, end);
    }
  }
  return out;
}

// Escapes decoded; a broken escape stays as it is.
std::string decodeEscapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && pelaso::service::hexDigitValue(text[i + 1]) >= 0 &&
        pelaso::service::hexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(pelaso::service::hexDigitValue(text[i + 1]) * 16 +
                               pelaso::service::hexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string mergeSlashes(std::string path) {
  path.erase(
      std::unique(path.begin(), path.end(), [](char a, char b) { return a == '/' && b == '/'; }),
      path.end());
  return path;
}

// The path of a request address as a web server routes it: libcurl sends the path with its dot
// segments resolved; the server decodes escapes, merges repeated slashes and resolves dot segments.
std::string routedPath(std::string_view address) {
  const std::string_view path = address.substr(0, address.find_first_of("?#"));
  return removeDotSegments(mergeSlashes(decodeEscapes(removeDotSegments(std::string(path)))));
}

void requireRoutedUnderApi(std::string_view address, const char* property) {
  const std::string routed = routedPath(address);
  require(routed.starts_with("/api/") && !routed.starts_with("/api/auth/"), property);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text = pelaso::fuzz::asText(bytes, size);
  using pelaso::service::pathAllowed;

  if (pathAllowed(text)) {
    requireRoutedUnderApi(text,
                          "a path checkPath lets through is routed under /api/, not /api/auth/");
  }

  const auto target = pelaso::service::parseMediaTarget(text);
  if (!target) return 0;
  const std::string_view written = text.substr(0, text.find('#'));
  require(target->rawPath == written.substr(0, written.find('?')), "the path is sent as written");
  // The proxy judges the decoded path or (escapes kept) the path as written.
  if (pathAllowed(target->path) || pathAllowed(target->rawPath)) {
    requireRoutedUnderApi(target->rawPath,
                          "a media path the file rule lets through is routed under /api/, not "
                          "/api/auth/");
  }
  const std::string again = "/api/x?" + pelaso::service::encodeQuery(target->query);
  const auto reread = pelaso::service::parseMediaTarget(again);
  require(reread && reread->query == target->query, "the query survives its encoding");
  return 0;
}
