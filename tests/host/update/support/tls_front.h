// Debian's nginx on a free loopback port as an https front for a plain HTTP test peer: TLS with a
// certificate made for the test (127.0.0.1), every request passed on unchanged, answers and their
// Location headers passed back unchanged. Stopped with the object.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace pelaso::test {

class TlsFront {
 public:
  // backend: "http://127.0.0.1:PORT". Throws std::runtime_error when nginx does not start.
  explicit TlsFront(const std::string& backend);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  // "https://127.0.0.1:<port>"
  std::string baseUrl() const;
  // The certificate to trust (it is its own authority).
  std::filesystem::path caFile() const { return dir_.path() / "cert.pem"; }

 private:
  TempDir dir_;
  unsigned short port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace pelaso::test
