/*
 * Builds a text such as "404 Not Found" from an HTTP status line and its numeric code. The reason
 * phrase in the line wins; when the line has none, a table of standard phrases fills in.
 */
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "host/update/fetcher.h"

namespace pelaso::update {

namespace {

// The view refers to a string literal, so it stays valid after the call. A status outside the
// table gives an empty view.
std::string_view standardReason(int status) {
  static constexpr std::array<std::pair<int, std::string_view>, 21> kReasons{{
      {200, "OK"},
      {204, "No Content"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {304, "Not Modified"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {408, "Request Timeout"},
      {410, "Gone"},
      {429, "Too Many Requests"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
  }};
  for (const auto& [code, reason] : kReasons) {
    if (code == status) return reason;
  }
  return {};
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::string statusText(std::string_view statusLine, int status) {
  std::string_view rest = trim(statusLine);
  // Skip the protocol and the code: "HTTP/1.1 404 Not Found" -> "Not Found".
  for (int field = 0; field < 2; ++field) {
    // With "HTTP/2 200" the first pass leaves "200" and the second finds no space, so rest ends
    // empty and the table supplies "OK".
    const std::size_t space = rest.find(' ');
    // Trimming after each cut swallows repeated blanks, which would otherwise count as an empty
    // field.
    rest = space == std::string_view::npos ? std::string_view() : trim(rest.substr(space + 1));
  }
  const std::string_view reason = rest.empty() ? standardReason(status) : rest;
  std::string text = std::to_string(status);
  // The space is added only together with a reason: "HTTP/1.1 299" with status 299 gives plain
  // "299".
  if (!reason.empty()) text += ' ' + std::string(reason);
  return text;
}

}  // namespace pelaso::update
