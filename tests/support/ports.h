// Loopback TCP ports for the tests' servers and dial tests.
#pragma once

#include <cstddef>
#include <memory>

#ifndef _WIN32
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#endif

namespace pelaso::test {

#ifndef _WIN32
// A socket bound to a free port on 127.0.0.1 (not listening); returns the descriptor and sets
// `port`. Throws std::runtime_error when none can be bound. (Inline, like freeLoopbackPort: the
// benchmarks that share the tests' peers use them without the tests' libraries.)
inline int boundLoopbackSocket(unsigned short& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot bind a loopback port");
  }
  port = ntohs(address.sin_port);
  return fd;
}

// A port on 127.0.0.1 nobody listens on right now, for a server the test starts next.
inline unsigned short freeLoopbackPort() {
  unsigned short port = 0;
  ::close(boundLoopbackSocket(port));
  return port;
}
#else
// A port on 127.0.0.1 nobody listens on right now, for a server the test starts next.
unsigned short freeLoopbackPort();
#endif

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
