// TCP keep-alive with the idle time and probe interval of the caller: TCP_KEEPIDLE and
// TCP_KEEPINTVL on Linux, SIO_KEEPALIVE_VALS on Windows (which has no such socket options).
#ifdef _WIN32
#include <winsock2.h>
// winsock2.h first: mstcpip.h needs its types.
#include <mstcpip.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#endif

#include "relay/tcp_connect.h"

namespace pelaso::relay {

namespace {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
}  // namespace

void setKeepAlive(tcp::socket& socket, std::chrono::seconds idle) {
  boost::system::error_code ignored;  // keep-alive is a nicety: a socket without it still works
  socket.set_option(tcp::socket::keep_alive(true), ignored);
#ifdef _WIN32
  const auto ms = static_cast<ULONG>(std::chrono::milliseconds(idle).count());
  tcp_keepalive values{1, ms, ms};
  DWORD returned = 0;
  WSAIoctl(socket.native_handle(), SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0,
           &returned, nullptr, nullptr);
#else
  using KeepIdle = asio::detail::socket_option::integer<IPPROTO_TCP, TCP_KEEPIDLE>;
  using KeepInterval = asio::detail::socket_option::integer<IPPROTO_TCP, TCP_KEEPINTVL>;
  socket.set_option(KeepIdle(static_cast<int>(idle.count())), ignored);
  socket.set_option(KeepInterval(static_cast<int>(idle.count())), ignored);
#endif
}

}  // namespace pelaso::relay
