// Which addresses a connection to a host named from outside (a relay target, a media redirect)
// may use: never this PC, its network, nor any special-purpose range of the IPv4 and IPv6
// registries. The one classification that the relay and the media proxy share.
#pragma once

#include <boost/asio/ip/address.hpp>
#include <vector>

namespace pelaso::net {

// True for global unicast: false for every range of the IPv4 and IPv6 special-purpose registries
// (0/8, 10/8, 100.64/10, 127/8, 169.254/16, 172.16/12, 192.0.0/24, 192.0.2/24, the AS112 and AMT
// ranges, 192.88.99/24, 192.168/16, 198.18/15, 198.51.100/24, 203.0.113/24; ::, ::1,
// 64:ff9b:1::/48, 100::/64, 2001::/23 with Teredo, 2001:db8::/32, 2002::/16 6to4, 3fff::/20,
// 5f00::/16, fc00::/7, fe80::/10), for multicast, 240/4 and broadcast, and for anything outside
// 2000::/3. The IPv4-mapped (::ffff:0:0/96) and NAT64 (64:ff9b::/96) forms are judged by the
// IPv4 address they carry; 6to4, Teredo and the old IPv4-compatible form are refused whatever
// they carry.
bool globalUnicast(const boost::asio::ip::address& address);

// 127/8, ::1 and the IPv4-mapped form of 127/8: the addresses that reach this PC's loopback.
bool loopbackAddress(const boost::asio::ip::address& address);

// The vetting of one connection's addresses against this PC's own as they are now.
class TargetVetting {
 public:
  // `own`: this PC's interface addresses (interfaceAddresses()). With `permitLoopback` (test
  // builds: the test peers listen there) loopback addresses pass too.
  TargetVetting(std::vector<boost::asio::ip::address> own, bool permitLoopback);

  // Global unicast and none of this PC's own addresses, nor one of them in IPv4-mapped or NAT64
  // form; or loopback when permitted.
  bool allowed(const boost::asio::ip::address& address) const;

 private:
  std::vector<boost::asio::ip::address> own_;
  bool permitLoopback_;
};

}  // namespace pelaso::net
