/*
 * Hands out loopback ports and checks whether something accepts on them. The silent listener lets
 * the system complete connections in its backlog, and connections() later collects them without
 * blocking. Setup errors become std::runtime_error.
 */
#include "tests/support/ports.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <stdexcept>
#include <vector>

namespace pelaso::test {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

tcp::endpoint loopback(unsigned short port) {
  return tcp::endpoint(asio::ip::address_v4::loopback(), port);
}

// A socket bound to a free loopback port; sets `port`.
void bindLoopback(tcp::acceptor& socket, unsigned short& port) {
  boost::system::error_code ec;
  socket.open(tcp::v4(), ec);
  if (!ec) socket.bind(loopback(0), ec);
  // Each step is skipped after a failure, so the first error reaches the throw below and `port` is
  // set after a successful bind.
  if (!ec) port = socket.local_endpoint(ec).port();
  if (ec) throw std::runtime_error("cannot bind a loopback port: " + ec.message());
}

}  // namespace

struct SilentListener::Held {
  asio::io_context io;
  tcp::acceptor socket{io};
  std::vector<tcp::socket> accepted;
};

#ifdef _WIN32
unsigned short freeLoopbackPort() {
  asio::io_context io;
  tcp::acceptor socket(io);
  unsigned short port = 0;
  // The socket closes on return, which frees the port for the caller's server; nothing reserves it
  // in between.
  bindLoopback(socket, port);
  return port;
}
#endif

SilentListener::SilentListener() : held_(std::make_unique<Held>()) {
  bindLoopback(held_->socket, port_);
  boost::system::error_code ec;
  held_->socket.listen(16, ec);
  // Without this, connections() would block in accept once the queue is empty instead of getting
  // the error that ends its loop.
  if (!ec) held_->socket.non_blocking(true, ec);
  if (ec) throw std::runtime_error("listen failed: " + ec.message());
}

SilentListener::~SilentListener() = default;

std::size_t SilentListener::connections() {
  for (;;) {
    boost::system::error_code ec;
    tcp::socket socket(held_->io);
    held_->socket.accept(socket, ec);
    if (ec) break;
    held_->accepted.push_back(std::move(socket));
  }
  return held_->accepted.size();
}

bool acceptsConnections(unsigned short port) {
  asio::io_context io;
  tcp::socket socket(io);
  boost::system::error_code ec;
  socket.connect(loopback(port), ec);
  return !ec;
}

}  // namespace pelaso::test
