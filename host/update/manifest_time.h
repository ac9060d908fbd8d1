// Times in the release manifest ("published", "expires"): ISO 8601 in UTC to the second,
// "2027-01-04T23:06:28Z".
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace pelaso::update {

using ManifestTime = std::chrono::sys_seconds;

// Exactly "YYYY-MM-DDTHH:MM:SSZ" naming a real calendar day and time; anything else (other
// zones, fractions, blanks) is nothing.
std::optional<ManifestTime> parseManifestTime(std::string_view text);

// The same form.
std::string formatManifestTime(ManifestTime time);

}  // namespace pelaso::update
