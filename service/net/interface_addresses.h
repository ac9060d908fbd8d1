// This PC's own addresses, as its network interfaces hold them now.
#pragma once

#include <boost/asio/ip/address.hpp>
#include <vector>

namespace pelaso::net {

// Every IPv4 and IPv6 address of every interface, loopback included; empty when the system
// does not tell.
std::vector<boost::asio::ip::address> interfaceAddresses();

}  // namespace pelaso::net
