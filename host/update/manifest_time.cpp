/*
 * Converts between the manifest's fixed-width UTC text and a count of seconds. Parsing checks the
 * shape, then the clock ranges, then the calendar, and each stage relies on the one before;
 * formatting splits the count back into day and clock.
 */
#include "host/update/manifest_time.h"

#include <cstdio>

namespace pelaso::update {

namespace {

// The digits at [at, at + count) as a number; -1 unless all are digits.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // Does no bounds check: the caller must have made sure that `text` reaches at + count.
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<ManifestTime> parseManifestTime(std::string_view text) {
  // 0123456789012345678 9
  // YYYY-MM-DDTHH:MM:SS Z
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z') {
    return std::nullopt;
  }
  const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
  const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2);
  const int second = digitsAt(text, 17, 2);
  // A non-digit shows up as -1. Month and day need only this sign test before the unsigned casts,
  // their upper limits being the calendar's business; second 60 is refused.
  if (year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // Catches month 0, day 31 in April and 2027-02-29, while 2028-02-29 passes.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

std::string formatManifestTime(ManifestTime time) {
  // floor rounds down before 1970 too: -1 s becomes day -1 with 23:59:59, never a negative clock.
  const auto days = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date(days);
  const std::chrono::hh_mm_ss clock(time - days);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

}  // namespace pelaso::update
