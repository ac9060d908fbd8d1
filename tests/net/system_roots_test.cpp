// The roots a TLS client trusts on Windows: every certificate of the system's "ROOT" store ends up
// in OpenSSL's store (Wine fills that store from the machine's own roots).
#ifdef _WIN32
#include <winsock2.h>
// winsock2.h before windows.h (Asio refuses the old winsock.h).
#include <wincrypt.h>
#include <windows.h>
#endif

#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

#include "net/system_roots.h"

namespace pelaso::net {
namespace {

using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;

std::vector<X509Ptr> windowsRoots() {
  std::vector<X509Ptr> roots;
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (!store) return roots;
  PCCERT_CONTEXT cert = nullptr;
  while ((cert = CertEnumCertificatesInStore(store, cert)) != nullptr) {
    const unsigned char* der = cert->pbCertEncoded;
    if (X509* x509 = d2i_X509(nullptr, &der, static_cast<long>(cert->cbCertEncoded))) {
      roots.emplace_back(x509, &X509_free);
    }
  }
  CertCloseStore(store, 0);
  return roots;
}

bool holds(X509_STORE* store, X509* wanted) {
  STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
  for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
    X509* held = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i));
    if (held && X509_cmp(held, wanted) == 0) return true;
  }
  return false;
}

TEST(SystemRoots, EveryRootOfTheWindowsStoreIsTrusted) {
  const auto roots = windowsRoots();
  ASSERT_FALSE(roots.empty()) << "the ROOT store is empty: nothing to check";
  boost::asio::ssl::context tls(boost::asio::ssl::context::tls_client);
  EXPECT_GT(trustSystemRoots(tls), 0u);
  X509_STORE* store = SSL_CTX_get_cert_store(tls.native_handle());
  std::size_t missing = 0;
  for (const auto& root : roots) missing += holds(store, root.get()) ? 0 : 1;
  EXPECT_EQ(missing, 0u) << "of " << roots.size() << " roots";
}

}  // namespace
}  // namespace pelaso::net
