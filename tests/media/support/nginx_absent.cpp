// The Windows build's side of nginx_peer.h: no nginx runs beside its tests, so the tests that
// want one skip (nginxInstalled()).
#include <stdexcept>

#include "tests/media/support/nginx_peer.h"

namespace pelaso::test {

NginxPeer::NginxPeer(const NginxSite&) { throw std::runtime_error("no nginx in this build"); }

NginxPeer::~NginxPeer() = default;

std::string NginxPeer::baseUrl() const { return {}; }

bool nginxInstalled() { return false; }

void makeLoopbackCertificate(const std::filesystem::path&) {
  throw std::runtime_error("no openssl tool in this build");
}

}  // namespace pelaso::test
