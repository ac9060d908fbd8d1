/*
 * Opens an acceptor on loopback port 0, so the system picks a free port, and reads the number
 * back. With no listen call, a connect there is refused while the socket holds the port.
 */
#include "tests/support/closed_port.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace pelaso::test {

struct ClosedPort::Held {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor socket{io};
};

ClosedPort::ClosedPort() : held_(std::make_unique<Held>()) {
  using boost::asio::ip::tcp;
  held_->socket.open(tcp::v4());
  held_->socket.bind(tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  port_ = held_->socket.local_endpoint().port();
}

ClosedPort::~ClosedPort() = default;

std::string ClosedPort::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace pelaso::test
