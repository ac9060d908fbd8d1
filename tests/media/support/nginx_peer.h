// Debian's nginx on a free loopback port, as a second, independent Range peer: it serves a folder
// under /api/wa/media/ and, when asked, passes /proxied/ on to another server (the reference
// proxy of the benchmarks). Stopped with the object.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace pelaso::test {

struct NginxSite {
  std::filesystem::path mediaDir;  // served as /api/wa/media/<file>
  std::string proxyTo;             // "http://127.0.0.1:PORT": /proxied/x goes there as /x
  // Both set: https only, with this certificate and key.
  std::filesystem::path tlsCert, tlsKey;
  std::string extra;  // more directives for the server block ("location ... { ... }")
};

class NginxPeer {
 public:
  explicit NginxPeer(const NginxSite& site);  // throws std::runtime_error when it does not start
  ~NginxPeer();
  NginxPeer(const NginxPeer&) = delete;
  NginxPeer& operator=(const NginxPeer&) = delete;

  // "http://127.0.0.1:<port>" ("https://..." with a certificate)
  std::string baseUrl() const;
  pid_t pid() const { return pid_; }

 private:
  std::filesystem::path dir_;
  unsigned short port_ = 0;
  bool tls_ = false;
  pid_t pid_ = -1;
};

// True when an nginx binary is installed.
bool nginxInstalled();

// A self-signed certificate for 127.0.0.1 and cdn.localhost (a name the tests pin to loopback)
// and its key, written into `dir` by the openssl tool ("cert.pem", "key.pem"); the certificate
// is also the one to trust. Throws when openssl fails.
void makeLoopbackCertificate(const std::filesystem::path& dir);

}  // namespace pelaso::test
