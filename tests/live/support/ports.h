// Loopback ports for dial tests.
#pragma once

#include <cstddef>
#include <memory>

namespace pelaso::test {

// A port on 127.0.0.1 that nothing listens on (free when asked).
unsigned short unusedPort();

// Takes TCP connections and never answers: a dial connects, then waits.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  unsigned short port() const { return port_; }
  // Accepts what has arrived (keeping it open) and returns how many connections came so far.
  std::size_t connections();

 private:
  struct Held;  // the listening socket and the connections it took
  std::unique_ptr<Held> held_;
  unsigned short port_ = 0;
};

// True once something accepts connections on 127.0.0.1:port.
bool acceptsConnections(unsigned short port);

}  // namespace pelaso::test
