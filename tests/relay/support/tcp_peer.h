// A real TCP server on 127.0.0.1 standing in for the relay's targets: it echoes what it reads,
// or greets and closes, and counts connections. Its own thread and io_context.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace pelaso::test {

struct TcpPeerOptions {
  // Sent on every new connection; with `closeAfterGreeting` the peer then closes it.
  std::string greeting;
  bool closeAfterGreeting = false;
  // Echo nothing until this many connections are open at the same time (0: at once).
  std::size_t gate = 0;
};

class TcpPeer {
 public:
  explicit TcpPeer(TcpPeerOptions options = {});
  ~TcpPeer();
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  unsigned short port() const;
  // Connections accepted so far, and those still open (neither side has ended them).
  int accepted() const;
  int open() const;
  // Bytes echoed back so far.
  std::size_t echoed() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelaso::test
