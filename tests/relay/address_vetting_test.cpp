/*
 * Pins down which addresses the relay accepts as targets. The first test puts single addresses
 * through globalUnicast, with values on both sides of several range ends; the second puts a
 * resolved list through vetTargets, which splits it into endpoints to keep and the text of those
 * it dropped. Its flag lets loopback through while a private address stays out.
 */
#include "relay/address_vetting.h"

#include <gtest/gtest.h>

namespace pelaso::relay {
namespace {

namespace asio = boost::asio;

TEST(AddressVetting, OnlyGlobalUnicastAddressesPass) {
  // fc00::/7 takes in the fd12 address, fe80::/10 runs up to febf, and ff0e::1 is global in scope
  // but multicast, so not unicast. NAT64 forms are judged by the IPv4 address in their last 32
  // bits: in a9fe:a9fe, a9 is 169 and fe is 254, giving 169.254.169.254.
  const struct {
    const char* address;
    bool global;
  } cases[] = {
      {"157.240.1.53", true},
      {"8.8.8.8", true},
      {"0.0.0.0", false},
      {"0.1.2.3", false},
      {"10.0.0.1", false},
      {"100.64.0.1", false},
      {"100.127.255.254", false},
      {"100.128.0.1", true},  // just past 100.64/10
      {"127.0.0.1", false},
      {"127.255.0.9", false},
      {"169.254.169.254", false},  // cloud metadata
      {"172.16.0.1", false},
      {"172.31.255.255", false},
      {"172.32.0.1", true},  // just past 172.16/12
      {"192.168.1.1", false},
      {"192.169.0.1", true},
      {"224.0.0.251", false},
      {"239.255.255.250", false},
      {"240.0.0.1", false},
      {"255.255.255.255", false},
      {"2a03:2880:f200:1c5:face:b00c::167", true},
      {"2001:4860:4860::8888", true},
      {"::", false},
      {"::1", false},
      {"fc00::1", false},
      {"fd12:3456::1", false},
      {"fe80::1", false},
      {"febf::1", false},
      {"ff02::1", false},
      {"ff0e::1", false},
      {"::ffff:127.0.0.1", false},  // IPv4-mapped forms follow their IPv4 address
      {"::ffff:10.1.2.3", false},
      {"::ffff:192.168.0.1", false},
      {"::ffff:157.240.1.53", true},
      {"64:ff9b::7f00:1", false},  // NAT64 of 127.0.0.1
      {"64:ff9b::a9fe:a9fe", false},
      {"64:ff9b::9df0:135", true},  // NAT64 of 157.240.1.53
      {"::7f00:1", false},          // the old IPv4-compatible form
  };
  for (const auto& c : cases) {
    EXPECT_EQ(globalUnicast(asio::ip::make_address(c.address)), c.global) << c.address;
  }
}

TEST(AddressVetting, KeepsTheOrderAndLetsLoopbackPassOnlyWhenPermitted) {
  const auto endpoint = [](const char* ip) {
    return asio::ip::tcp::endpoint(asio::ip::make_address(ip), 443);
  };
  // Addresses to keep and to drop are mixed, so a result that is out of order shows.
  const std::vector resolved{endpoint("10.0.0.1"),         endpoint("157.240.1.53"),
                             endpoint("127.0.0.1"),        endpoint("::1"),
                             endpoint("::ffff:127.0.0.2"), endpoint("2a03:2880::1")};
  std::vector<std::string> dropped;
  EXPECT_EQ(vetTargets(resolved, false, dropped),
            (std::vector{endpoint("157.240.1.53"), endpoint("2a03:2880::1")}));
  EXPECT_EQ(dropped,
            (std::vector<std::string>{"10.0.0.1", "127.0.0.1", "::1", "::ffff:127.0.0.2"}));

  // Emptied so that the last comparison holds just the drops of the second call.
  dropped.clear();
  EXPECT_EQ(vetTargets(resolved, true, dropped),
            (std::vector{endpoint("157.240.1.53"), endpoint("127.0.0.1"), endpoint("::1"),
                         endpoint("::ffff:127.0.0.2"), endpoint("2a03:2880::1")}));
  EXPECT_EQ(dropped, (std::vector<std::string>{"10.0.0.1"}));
}

}  // namespace
}  // namespace pelaso::relay
