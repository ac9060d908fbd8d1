// Release version numbers: "major.minor.patch" with an optional leading "v", compared as numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelaso::update {

using VersionNumbers = std::array<std::int64_t, 3>;

// Drops one leading "v", then needs exactly three "."-separated whole decimal numbers, each
// with an optional + or - sign and nothing else. Anything else is nothing.
std::optional<VersionNumbers> parseVersion(std::string_view text);

// a is a later version than b; false when either does not parse.
bool newer(std::string_view a, std::string_view b);

}  // namespace pelaso::update
