// A loopback port that refuses connections: bound but never listening, held for the object's life.
#pragma once

#include <memory>
#include <string>

namespace pelaso::test {

class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  unsigned short port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;

 private:
  struct Held;  // the socket, opened and bound
  std::unique_ptr<Held> held_;
  unsigned short port_ = 0;
};

}  // namespace pelaso::test
