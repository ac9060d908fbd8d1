/*
 * Checks an Ed25519 signature over a manifest's exact bytes with OpenSSL's EVP interface. Key and
 * signature texts are trimmed and Base64-decoded, and their decoded sizes are checked before
 * OpenSSL sees them. A rejected step throws Error, so a normal return is the only sign of success.
 */
#include "host/update/signature.h"

#include <openssl/evp.h>

#include <memory>
#include <string>

#include "host/files/base64.h"
#include "service/error.h"

namespace pelaso::update {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kSignatureSize = 64;

// With this deleter, unique_ptr frees the key on the throwing paths as well as on return.
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Turns a decoding failure into an empty string, whose size of 0 then fails the caller's length
// check. Bad Base64 and a wrong length thus end in the same error.
std::string decodedOrEmpty(std::string_view base64) {
  try {
    return files::decodeBase64(base64);
  } catch (const Error&) {
    return {};
  }
}

// Text files often end with a line break or a stray space: only the ends are trimmed.
std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

void verifyManifestSignature(std::string_view publicKeyBase64, std::string_view manifest,
                             std::string_view signatureBase64) {
  const std::string rawKey = decodedOrEmpty(trimmed(publicKeyBase64));
  if (rawKey.size() != kKeySize) throw Error("release manifest: the build's public key is invalid");
  const std::string signature = decodedOrEmpty(trimmed(signatureBase64));
  if (signature.size() != kSignatureSize) throw Error("release manifest: malformed signature");

  const std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(rawKey.data()),
      rawKey.size()));
  const std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
  if (!key || !context) throw Error("release manifest: the build's public key is invalid");
  // Ed25519 signs the message itself (no separate digest): one-shot verification only.
  const bool valid =
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
      EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                       signature.size(), reinterpret_cast<const unsigned char*>(manifest.data()),
                       manifest.size()) == 1;
  // valid needs exactly 1 from both calls: OpenSSL reports a mismatch as 0 and may report other
  // errors as a negative number, which a plain truth test would take for success.
  if (!valid) throw Error("release manifest: signature does not match");
}

}  // namespace pelaso::update
