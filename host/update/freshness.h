// A manifest's own times against replays: one past its expiry, or published before the newest
// manifest this installation accepted, is refused.
#pragma once

#include <optional>

#include "host/update/manifest_time.h"
#include "host/update/release.h"

namespace pelaso::update {

// Throws pelaso::Error with the cause when `release` is expired at `now` (its "expires" at or
// before it), was published before `newestSeen`, or a time it states is malformed; with
// `required`, also when it lacks "published" or "expires". Returns its publication time
// (nothing when it states none).
std::optional<ManifestTime> checkFreshness(const Release& release, ManifestTime now,
                                           std::optional<ManifestTime> newestSeen, bool required);

}  // namespace pelaso::update
