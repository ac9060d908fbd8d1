/*
 * Signs bytes with Ed25519 through OpenSSL's EVP interface and gives out public keys and
 * signatures as Base64. A signer comes from testKey, which reads a PEM file below the source tree,
 * or from freshKey, which generates a pair in memory. Copies of a signer share one Key, and the
 * EVP_PKEY is freed with the last of them.
 */
#include "tests/host/update/support/manifest_signer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host/files/base64.h"

namespace pelaso::test {

namespace {

const std::string kKeyDir = std::string(PELASO_SOURCE_DIR) + "/sim/test-keys/";

}  // namespace

// Owns the EVP_PKEY, so copying is ruled out: two owners would free it twice. The null check
// serves both factories, since reading a PEM and generating a key each return null on failure.
struct ManifestSigner::Key {
  explicit Key(EVP_PKEY* k) : pkey(k) {
    if (pkey == nullptr) throw std::runtime_error("no Ed25519 key");
  }
  ~Key() { EVP_PKEY_free(pkey); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  EVP_PKEY* pkey;
};

ManifestSigner ManifestSigner::testKey() {
  const std::string path = kKeyDir + "update-manifest-test-key.pem";
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) throw std::runtime_error("cannot read " + path);
  EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  return ManifestSigner(std::make_shared<Key>(key));
}

ManifestSigner ManifestSigner::freshKey() {
  return ManifestSigner(std::make_shared<Key>(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")));
}

std::string ManifestSigner::publicKeyBase64() const {
  unsigned char raw[32];
  // Goes in as the buffer's size and comes back as the number of bytes written.
  std::size_t length = sizeof raw;
  if (EVP_PKEY_get_raw_public_key(key_->pkey, raw, &length) != 1) {
    throw std::runtime_error("no public key");
  }
  return files::encodeBase64(std::string_view(reinterpret_cast<const char*>(raw), length));
}

std::string ManifestSigner::sign(std::string_view bytes) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char signature[64];
  std::size_t length = sizeof signature;
  // The chain stops at the first step that fails, and the context is freed before the throw. No
  // digest is named because Ed25519 does its own hashing and takes the message in one call.
  const bool ok =
      context != nullptr &&
      EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_->pkey) == 1 &&
      EVP_DigestSign(context, signature, &length,
                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
  EVP_MD_CTX_free(context);
  if (!ok) throw std::runtime_error("signing failed");
  return files::encodeBase64(std::string_view(reinterpret_cast<const char*>(signature), length));
}

std::string committedTestPublicKey() {
  std::ifstream in(kKeyDir + "update-manifest-test-key.pub");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pelaso::test
