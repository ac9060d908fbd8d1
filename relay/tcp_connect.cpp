#include "relay/tcp_connect.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <stdexcept>
#include <vector>

#include "relay/address_vetting.h"
#include "service/net/interface_addresses.h"

namespace pelaso::relay {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

std::string commaJoined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& text : texts) out += (out.empty() ? "" : ", ") + text;
  return out;
}

std::string joined(const std::string& host, const std::string& port) {
  // Host "a::b" and port "80" give "[a::b]:80".
  return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;
}

std::string reason(const DialGuard& guard, const std::exception& e) {
  // Asked first, because the exception after a timeout may only tell of a cancelled operation.
  if (guard.timedOut()) return "timed out";
  if (const auto* system = dynamic_cast<const boost::system::system_error*>(&e)) {
    return system->code().message();
  }
  return e.what();
}

}  // namespace

asio::awaitable<tcp::socket> connectTcp(DialGuard& guard, NameLookup& lookup,
                                        const std::string& host, const std::string& port,
                                        Reach reach) {
  tcp::socket socket(co_await asio::this_coro::executor);
  std::string failure;
  try {
    auto endpoints = co_await lookup.resolve(guard, host, port);
    if (reach.publicOnly) {
      std::vector<std::string> dropped;
      // This PC's addresses as they are at this dial: they change as networks come and go.
      const net::TargetVetting vetting(net::interfaceAddresses(), reach.permitLoopback);
      endpoints = vetTargets(endpoints, vetting, dropped);
      if (endpoints.empty())
        throw std::runtime_error("no public address (" + commaJoined(dropped) + ")");
    }
    auto armed = guard.arm([&socket] {
      boost::system::error_code ignored;
      socket.close(ignored);
    });
    co_await asio::async_connect(socket, endpoints, use_awaitable);
    guard.throwIfAborted();
    socket.set_option(tcp::no_delay(true));
  } catch (const std::exception& e) {
    failure = reason(guard, e);
  }
  // Thrown outside the handler: GCC 12 coroutines mishandle throwing from one.
  if (!failure.empty()) throw std::runtime_error("connect " + joined(host, port) + ": " + failure);
  co_return socket;
}

}  // namespace pelaso::relay
