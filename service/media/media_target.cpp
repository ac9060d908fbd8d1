/*
 * Splits a media address into path and query and decodes both, keeping the path as written beside
 * the decoded one. Percent escapes are handled by one helper; a broken one fails the whole address
 * in the path but costs just its own pair in the query.
 */
#include "service/media/media_target.h"

#include "service/hex_digit.h"

namespace pelaso::service {
namespace {

std::optional<std::string> unescape(std::string_view text, bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2, so at i = 0 the test 2 >= 2 fails
      // it. "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hexDigitValue(text[i + 1]);
      const int lo = hexDigitValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

MediaTarget MediaTarget::plain(std::string path, Query query) {
  // Members are initialised in declaration order, so rawPath copies the text before path moves it
  // away.
  return MediaTarget{.rawPath = path, .path = std::move(path), .query = std::move(query)};
}

std::optional<MediaTarget> parseMediaTarget(std::string_view target) {
  // Without a '#', find gives npos and substr keeps the whole text; the '?' split below relies on
  // the same.
  target = target.substr(0, target.find('#'));
  const auto mark = target.find('?');
  MediaTarget out;
  out.rawPath = std::string(target.substr(0, mark));
  auto path = unescape(out.rawPath, false);
  if (!path) return std::nullopt;
  out.path = std::move(*path);
  if (mark == std::string_view::npos) return out;

  std::string_view query = target.substr(mark + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    auto key = unescape(pair.substr(0, eq), true);
    // A pair without '=' is a key with an empty value.
    auto value = unescape(eq == std::string_view::npos ? "" : pair.substr(eq + 1), true);
    if (!key || !value) continue;
    // Repeated keys add up: "a=1&a=2" gives a the values 1 and 2, in that order.
    out.query[*key].push_back(std::move(*value));
  }
  return out;
}

}  // namespace pelaso::service
