// The certificates a TLS client trusts: OpenSSL's default places (and SSL_CERT_FILE or
// SSL_CERT_DIR when set) everywhere, and on Windows also the system's "ROOT" store, which is
// what Windows programs trust (OpenSSL alone knows nothing of it).
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <cstddef>

namespace pelaso::net {

// Adds the trusted roots to `tls`; the number taken from the Windows store (0 elsewhere).
std::size_t trustSystemRoots(boost::asio::ssl::context& tls);

}  // namespace pelaso::net
