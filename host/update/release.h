// The release manifest: the newest version, its Windows installer with the installer's SHA-256
// digest, and the Linux package.
#pragma once

#include <string>
#include <string_view>

namespace pelaso::update {

struct Release {
  std::string version;   // "version"
  std::string url;       // "url": the Windows installer
  std::string sha256;    // "sha256": 64 hexadecimal digits, either case
  std::string linuxUrl;  // "linux_url": the Linux package
};

// Reads a manifest. Other keys are ignored; missing or null keys are "". Throws pelaso::Error
// with the decoder's text when the body is not JSON, not an object, or a key is not a text.
Release parseRelease(std::string_view json);

// The record with the manifest's keys: the "update" event's payload and CheckUpdate's result.
std::string releaseJson(const Release& release);

}  // namespace pelaso::update
