// The release manifest. A manifest reads to the texts nlohmann finds under its keys (missing or
// null as ""), or fails with the user-facing error, never another; the record it gives comes back
// unchanged through the update event's JSON; a version that parses reads the same once written
// back as plain numbers.
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_check.h"
#include "host/update/manifest_time.h"
#include "host/update/release.h"
#include "host/update/version.h"
#include "service/error.h"

namespace {

using pelaso::fuzz::require;
using pelaso::update::Release;

std::string oracleText(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? "" : it->get<std::string>();
}

bool sameRelease(const Release& a, const Release& b) {
  return a.version == b.version && a.url == b.url && a.sha256 == b.sha256 &&
         a.linuxUrl == b.linuxUrl;  // the four keys of the update event
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text = pelaso::fuzz::asText(bytes, size);
  std::optional<Release> release;
  try {
    release = pelaso::update::parseRelease(text);
  } catch (const pelaso::Error& e) {
    require(std::string_view(e.what()).starts_with("release manifest: "),
            "a failure says what failed");
  }

  // The oracle: JSON null (no release), or an object whose seven keys are texts, null or missing.
  const auto value = nlohmann::json::parse(text, nullptr, false);
  bool readable = !value.is_discarded() && (value.is_null() || value.is_object());
  for (const char* key :
       {"version", "url", "sha256", "linux_url", "linux_sha256", "published", "expires"}) {
    if (readable && value.is_object() && value.contains(key)) {
      readable = value[key].is_null() || value[key].is_string();
    }
  }
  require(release.has_value() == readable, "read exactly when the manifest is one");
  if (!release) return 0;
  if (value.is_object()) {
    require(sameRelease(*release, Release{oracleText(value, "version"), oracleText(value, "url"),
                                          oracleText(value, "sha256"),
                                          oracleText(value, "linux_url"), "", "", ""}),
            "the texts under the manifest's keys");
    require(release->linuxSha256 == oracleText(value, "linux_sha256") &&
                release->published == oracleText(value, "published") &&
                release->expires == oracleText(value, "expires"),
            "the texts under the new keys");
  }
  require(
      sameRelease(pelaso::update::parseRelease(pelaso::update::releaseJson(*release)), *release),
      "the record survives the update event's JSON");

  for (const std::string* time : {&release->published, &release->expires}) {
    if (const auto parsed = pelaso::update::parseManifestTime(*time)) {
      require(pelaso::update::formatManifestTime(*parsed) == *time,
              "a manifest time reads only in the one form it is written in");
    }
  }

  if (const auto numbers = pelaso::update::parseVersion(release->version)) {
    const std::string written = std::to_string((*numbers)[0]) + "." +
                                std::to_string((*numbers)[1]) + "." + std::to_string((*numbers)[2]);
    require(pelaso::update::parseVersion(written) == numbers,
            "a version reads back from its numbers");
    require(!pelaso::update::newer(written, release->version) &&
                !pelaso::update::newer(release->version, written),
            "a version is not newer than itself");
  }
  return 0;
}
