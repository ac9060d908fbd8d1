// Ed25519 signatures of release manifests for tests: the committed test key the simulator signs
// with (sim/test-keys/), or a key made afresh that no build trusts.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pelaso::test {

class ManifestSigner {
 public:
  static ManifestSigner testKey();   // sim/test-keys/update-manifest-test-key.pem
  static ManifestSigner freshKey();  // another key, made now

  // Base64 of the raw 32-byte public key, as builds take it.
  std::string publicKeyBase64() const;
  // Base64 of the 64-byte signature over `bytes`.
  std::string sign(std::string_view bytes) const;

 private:
  struct Key;
  explicit ManifestSigner(std::shared_ptr<Key> key) : key_(std::move(key)) {}
  std::shared_ptr<Key> key_;
};

// The public half committed beside the test key (update-manifest-test-key.pub), as read.
std::string committedTestPublicKey();

}  // namespace pelaso::test
