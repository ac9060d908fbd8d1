// Floods of plain TCP connections to a loopback server, and the count of descriptors a process
// holds on that server's port, for tests that a server lets go of what its clients left.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pelaso::test {

// Descriptors of process `pid` ("self" for this one) that are TCP sockets whose local port is
// `port`: the listener and every connection the server holds.
int socketsOnPort(const std::string& pid, int port);

// Polls `done` until it holds or `guardSeconds` pass (a guard against a hang only); true when it
// held.
bool waitUntil(const std::function<bool()>& done, int guardSeconds = 90);

// One connection to 127.0.0.1:port, closed by the destructor.
class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  void send(const std::string& bytes);
  // Reads until the head of an answer has arrived (or the server closed); returns what came.
  std::string readHead();
  // True when the server closed its side (a read returns end of stream), waiting for it.
  bool closedByServer();

 private:
  int fd_ = -1;
};

// `count` connections one after the other, each sending `request` (if any), reading the answer's
// head when the request is whole, and hanging up.
void floodOneByOne(int port, int count, const std::string& request);

}  // namespace pelaso::test
