/*
 * Parses three-part version numbers and orders them numerically, so "1.10.0" is later than
 * "1.9.0". newer() sends both sides through parseVersion, which cuts the text at its dots and
 * hands each part to parseNumber; one bad part makes the whole version fail.
 */
#include "host/update/version.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace pelaso::update {

namespace {

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<std::int64_t> parseNumber(std::string_view part) {
  const bool hasSign = !part.empty() && (part.front() == '+' || part.front() == '-');
  // Rejects an empty part and a lone sign, so part.front() below has a character to read.
  if (!allDigits(hasSign ? part.substr(1) : part)) return std::nullopt;
  if (part.front() == '+') part.remove_prefix(1);  // from_chars takes '-' but not '+'
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;  // too large
  return value;
}

}  // namespace

std::optional<VersionNumbers> parseVersion(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  VersionNumbers numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::size_t dot = text.find('.');
    const bool last = i + 1 == numbers.size();
    // Exactly three parts: a dot after each of the first two, none after the third.
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    auto number = parseNumber(text.substr(0, dot));
    if (!number) return std::nullopt;
    numbers[i] = *number;
    if (!last) text.remove_prefix(dot + 1);
  }
  return numbers;
}

bool newer(std::string_view a, std::string_view b) {
  const auto x = parseVersion(a);
  const auto y = parseVersion(b);
  return x && y && *x > *y;  // arrays compare part by part
}

}  // namespace pelaso::update
