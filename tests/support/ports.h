// Loopback TCP ports for the tests' servers and dial tests.
#pragma once

#include <cstddef>
#include <vector>

namespace pelaso::test {

// A socket bound to a free port on 127.0.0.1 (not listening); returns the descriptor and sets
// `port`. Throws std::runtime_error when none can be bound.
int boundLoopbackSocket(unsigned short& port);

// A port on 127.0.0.1 nobody listens on right now, for a server the test starts next.
unsigned short freeLoopbackPort();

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
  int fd_ = -1;
  unsigned short port_ = 0;
  std::vector<int> accepted_;
};

// True once something accepts connections on 127.0.0.1:port.
bool acceptsConnections(unsigned short port);

}  // namespace pelaso::test
