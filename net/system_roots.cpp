#ifdef _WIN32
// Windows' headers before OpenSSL's: OpenSSL takes back the X509 names wincrypt.h defines.
#include <winsock2.h>
// winsock2.h before windows.h, which would bring in the old winsock.h that Asio refuses.
#include <wincrypt.h>
#include <windows.h>
#endif

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "net/system_roots.h"

namespace pelaso::net {

std::size_t trustSystemRoots(boost::asio::ssl::context& tls) {
  tls.set_default_verify_paths();
  std::size_t taken = 0;
#ifdef _WIN32
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (!store) return taken;
  X509_STORE* roots = SSL_CTX_get_cert_store(tls.native_handle());
  PCCERT_CONTEXT cert = nullptr;
  while ((cert = CertEnumCertificatesInStore(store, cert)) != nullptr) {
    const unsigned char* der = cert->pbCertEncoded;
    X509* x509 = d2i_X509(nullptr, &der, static_cast<long>(cert->cbCertEncoded));
    if (!x509) continue;  // one the parser does not take costs only itself
    // A root already there (from SSL_CERT_FILE, or twice in the store) is no failure.
    if (X509_STORE_add_cert(roots, x509) == 1) ++taken;
    X509_free(x509);
  }
  CertCloseStore(store, 0);
#endif
  return taken;
}

}  // namespace pelaso::net
