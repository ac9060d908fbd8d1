// The TCP echo server of bench/relay: prints its port, echoes until its standard input ends.
#include <iostream>
#include <string>

#include "tests/relay/support/tcp_peer.h"

int main() {
  pelaso::test::TcpPeer echo;
  std::cout << echo.port() << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
  }
  return 0;
}
