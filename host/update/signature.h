// The release manifest's detached signature: Ed25519 over the manifest's exact bytes, sent as
// Base64 beside it ("<manifest address>.sig"), checked against the key compiled into the build.
#pragma once

#include <string_view>

namespace pelaso::update {

// Throws pelaso::Error unless `signatureBase64` (Base64, line breaks allowed) is a valid
// Ed25519 signature of `manifest` by `publicKeyBase64` (Base64 of the raw 32-byte key).
void verifyManifestSignature(std::string_view publicKeyBase64, std::string_view manifest,
                             std::string_view signatureBase64);

}  // namespace pelaso::update
