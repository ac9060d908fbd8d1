/*
 * Turns a view's request into the form the fallback handler reads, and an answer's status and
 * headers into the text the view takes. An address that appTarget refuses stops at toWebRequest.
 * Headers are filtered one by one, so a bad one costs only itself and not the answer. The
 * functions keep no state between calls.
 */
#include "platform/windows/webview2/web_answer.h"

#include <algorithm>

#include "platform/content_policy.h"
#include "platform/windows/webview2/app_origin.h"

namespace pelaso::platform::webview2 {
namespace {

bool isTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isSafeValue(std::string_view value) {
  // The length 3 is given because a plain literal would end at its NUL, and the check for that
  // character would be lost.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

std::optional<WebRequest> toWebRequest(std::string_view method, std::string_view uri,
                                       Headers headers) {
  auto target = appTarget(uri);
  if (!target) return std::nullopt;
  WebRequest out;
  out.method = method.empty() ? "GET" : std::string(method);
  out.target = std::move(*target);
  out.headers = std::move(headers);
  return out;
}

bool readsOnly(const WebRequest& request) {
  return request.method == "GET" || request.method == "HEAD";
}

std::string headerBlock(const Headers& headers) {
  std::string out;
  for (const auto& [name, value] : headers) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), isTokenChar) ||
        !isSafeValue(value)) {
      continue;
    }
    // The separator goes before each kept header but the first, so a skipped one leaves no blank
    // line: A=1, "B C"=2 and D=3 give "A: 1", CR LF, "D: 3", as a space is no token character.
    if (!out.empty()) out += "\r\n";
    out += name;
    out += ": ";
    out += value;
  }
  return out;
}

std::string_view reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 416:
      return "Range Not Satisfiable";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "Unknown";
  }
}

// nosniff holds the browser to the given type, so a wrong mime can stop a script or style from
// loading.
Headers embeddedHeaders(std::string_view mime, const std::string& contentPolicy) {
  return {{"Content-Type", std::string(mime)},
          {kContentPolicyHeader, contentPolicy},
          {"X-Content-Type-Options", "nosniff"}};
}

}  // namespace pelaso::platform::webview2
