// The release manifest: the newest version, its Windows installer with the installer's SHA-256
// digest, the Linux package with its digest, and when the manifest was published and expires.
#pragma once

#include <string>
#include <string_view>

namespace pelaso::update {

struct Release {
  std::string version;      // "version"
  std::string url;          // "url": the Windows installer
  std::string sha256;       // "sha256": 64 hexadecimal digits, either case
  std::string linuxUrl;     // "linux_url": the Linux package
  std::string linuxSha256;  // "linux_sha256": the package's digest, as "sha256"
  std::string published;    // "published": ISO 8601 UTC, "2027-01-04T23:06:28Z"
  std::string expires;      // "expires": the same form
};

// Reads a manifest. Other keys are ignored; missing or null keys are "". Throws pelaso::Error
// with the decoder's text when the body is not JSON, not an object, or a key is not a text.
Release parseRelease(std::string_view json);

// The record with the manifest's first four keys ("version", "url", "sha256", "linux_url"): the
// "update" event's payload and CheckUpdate's result.
std::string releaseJson(const Release& release);

}  // namespace pelaso::update
