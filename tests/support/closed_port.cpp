#include "tests/support/closed_port.h"

#include <unistd.h>

#include "tests/support/ports.h"

namespace pelaso::test {

ClosedPort::ClosedPort() { fd_ = boundLoopbackSocket(port_); }

ClosedPort::~ClosedPort() { ::close(fd_); }

std::string ClosedPort::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace pelaso::test
