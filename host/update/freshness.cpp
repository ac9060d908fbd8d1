/*
 * Decides whether a manifest's stated times allow its use. Both times are parsed before either is
 * compared, so a malformed expiry is refused whatever the publication time says. Nothing is stored
 * here: the caller keeps the returned time and passes it back as `newestSeen`.
 */
#include "host/update/freshness.h"

#include <string>

#include "service/error.h"

namespace pelaso::update {

namespace {

// Nothing when the manifest leaves the key out (""), unless it is required.
std::optional<ManifestTime> timeOf(const std::string& text, const char* key, const char* missing,
                                   bool required) {
  if (text.empty()) {
    if (required) throw Error(std::string("release manifest: ") + missing);
    return std::nullopt;
  }
  auto time = parseManifestTime(text);
  if (!time) {
    throw Error(std::string("release manifest: \"") + key +
                "\" is not a UTC time (YYYY-MM-DDTHH:MM:SSZ)");
  }
  return time;
}

}  // namespace

std::optional<ManifestTime> checkFreshness(const Release& release, ManifestTime now,
                                           std::optional<ManifestTime> newestSeen, bool required) {
  const auto published = timeOf(release.published, "published", "no publication time", required);
  const auto expires = timeOf(release.expires, "expires", "no expiry time", required);
  // The expiry second itself is already too late.
  if (expires && *expires <= now) {
    throw Error("release manifest: expired at " + release.expires);
  }
  // Equal times pass, so the same manifest can be checked repeatedly: with 12:00:00 seen, 12:00:00
  // is accepted and 11:59:59 refused.
  if (published && newestSeen && *published < *newestSeen) {
    throw Error("release manifest: published " + release.published + ", before " +
                formatManifestTime(*newestSeen) + " seen already");
  }
  return published;
}

}  // namespace pelaso::update
