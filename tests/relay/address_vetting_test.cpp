#include "relay/address_vetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "service/net/interface_addresses.h"

namespace pelaso::relay {
namespace {

namespace asio = boost::asio;
using net::globalUnicast;
using net::TargetVetting;

asio::ip::address ip(const char* text) { return asio::ip::make_address(text); }

TEST(AddressVetting, OnlyGlobalUnicastAddressesPass) {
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
      {"::9df0:135", false},        // ... refused whatever it carries
      // The rest of the IPv4 special-purpose registry.
      {"192.0.0.1", false},  // IETF protocol assignments
      {"192.0.0.9", false},
      {"192.0.0.255", false},
      {"192.0.1.1", true},
      {"192.0.2.2", false},  // documentation (TEST-NET-1)
      {"192.0.3.1", true},
      {"192.31.196.1", false},  // AS112
      {"192.52.193.1", false},  // AMT
      {"192.88.99.1", false},   // 6to4 relay anycast
      {"192.175.48.1", false},  // AS112 direct delegation
      {"198.18.0.1", false},    // benchmarking
      {"198.19.255.255", false},
      {"198.17.255.255", true},
      {"198.20.0.1", true},
      {"198.51.100.7", false},  // TEST-NET-2
      {"203.0.113.9", false},   // TEST-NET-3
      {"203.0.114.1", true},
      // IPv6 special-purpose registry.
      {"64:ff9b:1::a00:1", false},  // local-use translation
      {"64:ff9b:1::9df0:135", false},
      {"100::1", false},  // discard-only
      {"100:0:0:1::1", false},
      {"2001::1", false},                               // Teredo
      {"2001:0:4136:e378:8000:63bf:80ff:fffe", false},  // Teredo client 127.0.0.1, obfuscated
      {"2001:0:4136:e378:8000:63bf:620f:fecb", false},  // ... and 157.240.1.52
      {"2001:2::1", false},                             // benchmarking
      {"2001:3::1", false},                             // AMT
      {"2001:4:112::1", false},                         // AS112
      {"2001:20::1", false},                            // ORCHIDv2
      {"2001:1ff:ffff::1", false},                      // still in 2001::/23
      {"2001:200::1", true},                            // just past it
      {"2001:db8::1", false},                           // documentation
      {"2001:db9::1", true},
      {"2002:7f00:1::", false},     // 6to4 of 127.0.0.1
      {"2002:c0a8:101::1", false},  // ... of 192.168.1.1
      {"2002:9df0:135::1", false},  // ... and of a global one: 6to4 is refused as a whole
      {"2003::1", true},
      {"2620:4f:8000::1", false},  // AS112 direct delegation
      {"2620:4f:8001::1", true},
      {"3fff::1", false},  // documentation
      {"3fff:fff::1", false},
      {"3fff:1000::1", true},
      {"5f00::1", false},            // SRv6 segment identifiers
      {"fec0::1", false},            // the old site-local range
      {"64:ff9b::c000:201", false},  // NAT64 of 192.0.2.1
      {"64:ff9b::c612:1", false},    // ... of 198.18.0.1
      {"::ffff:198.51.100.1", false},
      {"::ffff:100.64.0.1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(globalUnicast(asio::ip::make_address(c.address)), c.global) << c.address;
  }
}

TEST(AddressVetting, KeepsTheOrderAndLetsLoopbackPassOnlyWhenPermitted) {
  const auto endpoint = [](const char* address) {
    return asio::ip::tcp::endpoint(ip(address), 443);
  };
  const std::vector resolved{endpoint("10.0.0.1"),         endpoint("157.240.1.53"),
                             endpoint("127.0.0.1"),        endpoint("::1"),
                             endpoint("::ffff:127.0.0.2"), endpoint("2002:7f00:1::"),
                             endpoint("2a03:2880::1")};
  std::vector<std::string> dropped;
  EXPECT_EQ(vetTargets(resolved, TargetVetting({}, false), dropped),
            (std::vector{endpoint("157.240.1.53"), endpoint("2a03:2880::1")}));
  EXPECT_EQ(dropped, (std::vector<std::string>{"10.0.0.1", "127.0.0.1", "::1", "::ffff:127.0.0.2",
                                               "2002:7f00:1::"}));

  // Only what really reaches loopback: 6to4 of 127.0.0.1 does not.
  dropped.clear();
  EXPECT_EQ(vetTargets(resolved, TargetVetting({}, true), dropped),
            (std::vector{endpoint("157.240.1.53"), endpoint("127.0.0.1"), endpoint("::1"),
                         endpoint("::ffff:127.0.0.2"), endpoint("2a03:2880::1")}));
  EXPECT_EQ(dropped, (std::vector<std::string>{"10.0.0.1", "2002:7f00:1::"}));
}

// This PC's own public addresses are refused like loopback, in every form that reaches them.
TEST(AddressVetting, RefusesThisPcsOwnAddresses) {
  const TargetVetting vetting({ip("157.240.1.53"), ip("2a03:2880:f200::7")}, false);
  const struct {
    const char* address;
    bool allowed;
  } cases[] = {
      {"157.240.1.53", false},      {"::ffff:157.240.1.53", false},
      {"64:ff9b::9df0:135", false},  // NAT64 of it
      {"2a03:2880:f200::7", false}, {"157.240.1.54", true},
      {"2a03:2880:f200::8", true},  {"64:ff9b::9df0:136", true},
  };
  for (const auto& c : cases) EXPECT_EQ(vetting.allowed(ip(c.address)), c.allowed) << c.address;
}

// The IPv6 addresses the kernel lists in /proc/net/if_inet6, for a second opinion.
std::vector<asio::ip::address> kernelV6Addresses() {
  std::vector<asio::ip::address> out;
  std::ifstream in("/proc/net/if_inet6");
  std::string hex, rest;
  while (in >> hex && std::getline(in, rest)) {
    if (hex.size() != 32) continue;
    asio::ip::address_v6::bytes_type bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<unsigned char>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    }
    out.emplace_back(asio::ip::address_v6(bytes));
  }
  return out;
}

bool listed(const std::vector<asio::ip::address>& list, const asio::ip::address& address) {
  return std::any_of(list.begin(), list.end(), [&](const asio::ip::address& a) {
    return a.is_v6() == address.is_v6() &&
           (a.is_v4() ? a.to_v4() == address.to_v4()
                      : a.to_v6().to_bytes() == address.to_v6().to_bytes());
  });
}

// The machine's real interface addresses: all listed, none passing, even in IPv4-mapped form.
TEST(AddressVetting, RefusesEveryAddressOfThisMachinesInterfaces) {
  const auto own = net::interfaceAddresses();
  EXPECT_TRUE(listed(own, ip("127.0.0.1")));
  for (const auto& address : kernelV6Addresses()) {
    EXPECT_TRUE(listed(own, address)) << address.to_string() << " missing";
  }
  const TargetVetting vetting(own, false);
  int outsideLoopback = 0;
  for (const auto& address : own) {
    EXPECT_FALSE(vetting.allowed(address)) << address.to_string();
    if (address.is_v4()) {
      EXPECT_FALSE(vetting.allowed(asio::ip::make_address_v6(asio::ip::v4_mapped, address.to_v4())))
          << address.to_string();
    }
    if (!address.is_loopback()) ++outsideLoopback;
  }
  if (outsideLoopback == 0) GTEST_SKIP() << "this machine has no address outside loopback";
}

}  // namespace
}  // namespace pelaso::relay
