// Keep-alive on the relay's TCP connections: on, with the relay's idle time where the system lets
// a program read it back (Linux); Windows takes the times through an ioctl it never reports.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <netinet/in.h>
#include <netinet/tcp.h>
#endif

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "relay/tcp_connect.h"

namespace pelaso::relay {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

TEST(KeepAlive, IsOnWithTheIdleTimeAsked) {
  asio::io_context io;
  tcp::acceptor listener(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  tcp::socket socket(io);
  socket.connect(listener.local_endpoint());
  for (const int seconds : {15, 45}) {
    setKeepAlive(socket, std::chrono::seconds(seconds));
    tcp::socket::keep_alive on;
    socket.get_option(on);
    EXPECT_TRUE(on.value()) << seconds;
#ifndef _WIN32
    asio::detail::socket_option::integer<IPPROTO_TCP, TCP_KEEPIDLE> idle;
    asio::detail::socket_option::integer<IPPROTO_TCP, TCP_KEEPINTVL> interval;
    socket.get_option(idle);
    socket.get_option(interval);
    EXPECT_EQ(idle.value(), seconds);
    EXPECT_EQ(interval.value(), seconds);
#endif
  }
}

}  // namespace
}  // namespace pelaso::relay
