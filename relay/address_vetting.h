// Which resolved addresses a relayed stream may connect to: the service names the host, so its
// answers must not lead into this PC or the user's own network.
#pragma once

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <string>
#include <vector>

namespace pelaso::relay {

// True for global unicast: false for 0/8, 10/8, 100.64/10, 127/8, 169.254/16, 172.16/12,
// 192.168/16, 224/4 and 240/4; for ::, ::1, fc00::/7, fe80::/10, multicast and anything outside
// 2000::/3; and for the IPv4-mapped (::ffff:0:0/96) and NAT64 (64:ff9b::/96) forms of the
// refused IPv4 ranges.
bool globalUnicast(const boost::asio::ip::address& address);

// The endpoints a stream may use, in their order. With `permitLoopback` (test builds: the test
// peers listen on loopback) 127/8 and ::1 pass too. Those dropped are appended to `dropped`.
std::vector<boost::asio::ip::tcp::endpoint> vetTargets(
    const std::vector<boost::asio::ip::tcp::endpoint>& resolved, bool permitLoopback,
    std::vector<std::string>& dropped);

}  // namespace pelaso::relay
