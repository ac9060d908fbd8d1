// The vetting of outside-named hosts' addresses. The input's first 16 bytes are an IPv6 address,
// its first 4 an IPv4 one. Both are judged against a second reading of the special-purpose
// registries (CIDR texts, Boost's own network arithmetic), and the forms that carry an IPv4
// address are checked to follow it: IPv4-mapped and NAT64 exactly as the IPv4 address is judged,
// 6to4, Teredo and the old IPv4-compatible form never passing. This PC's own address never
// passes, in any form that reaches it; loopback passes only where permitted.
#include <algorithm>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "service/net/address_ranges.h"

namespace {

namespace ip = boost::asio::ip;
using pelaso::fuzz::require;
using pelaso::net::globalUnicast;

const char* const kSpecialV4[] = {
    "0.0.0.0/8",      "10.0.0.0/8",     "100.64.0.0/10",   "127.0.0.0/8",     "169.254.0.0/16",
    "172.16.0.0/12",  "192.0.0.0/24",   "192.0.2.0/24",    "192.31.196.0/24", "192.52.193.0/24",
    "192.88.99.0/24", "192.168.0.0/16", "192.175.48.0/24", "198.18.0.0/15",   "198.51.100.0/24",
    "203.0.113.0/24", "224.0.0.0/4",    "240.0.0.0/4",
};

// Inside 2000::/3 (everything outside it is refused as a whole).
const char* const kSpecialV6[] = {
    "2001::/23", "2001:db8::/32", "2002::/16", "2620:4f:8000::/48", "3fff::/20",
};

bool referenceV4(const ip::address_v4& a) {
  for (const char* text : kSpecialV4) {
    const auto range = ip::make_network_v4(text);
    if (ip::make_network_v4(a, range.prefix_length()).network() == range.network()) return false;
  }
  return true;
}

bool inV6(const ip::address_v6& a, const char* text) {
  const auto range = ip::make_network_v6(text);
  return ip::make_network_v6(a, range.prefix_length()).network() == range.network();
}

bool referenceV6(const ip::address_v6& a) {
  if (a.is_v4_mapped()) return referenceV4(ip::make_address_v4(ip::v4_mapped, a));
  if (inV6(a, "64:ff9b::/96")) {
    const auto b = a.to_bytes();
    return referenceV4(ip::address_v4({b[12], b[13], b[14], b[15]}));
  }
  if (!inV6(a, "2000::/3")) return false;
  for (const char* text : kSpecialV6) {
    if (inV6(a, text)) return false;
  }
  return true;
}

ip::address_v6 withPrefix(std::vector<unsigned char> prefix, const ip::address_v4& v4,
                          std::size_t at) {
  ip::address_v6::bytes_type b{};
  std::copy(prefix.begin(), prefix.end(), b.begin());
  const auto four = v4.to_bytes();
  std::memcpy(b.data() + at, four.data(), four.size());
  return ip::address_v6(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 16) return 0;
  ip::address_v6::bytes_type b6;
  std::memcpy(b6.data(), bytes, b6.size());
  const ip::address_v6 a6(b6);
  const ip::address_v4 a4({bytes[0], bytes[1], bytes[2], bytes[3]});

  require(globalUnicast(ip::address(a4)) == referenceV4(a4), "IPv4 as the registry reads");
  require(globalUnicast(ip::address(a6)) == referenceV6(a6), "IPv6 as the registry reads");

  const bool v4Global = globalUnicast(ip::address(a4));
  const auto mapped = ip::make_address_v6(ip::v4_mapped, a4);
  const auto nat64 = withPrefix({0, 0x64, 0xff, 0x9b}, a4, 12);
  require(globalUnicast(ip::address(mapped)) == v4Global, "IPv4-mapped follows its IPv4");
  require(globalUnicast(ip::address(nat64)) == v4Global, "NAT64 follows its IPv4");
  require(!globalUnicast(ip::address(withPrefix({0x20, 0x02}, a4, 2))), "6to4 never passes");
  require(!globalUnicast(ip::address(withPrefix({0x20, 0x01, 0, 0}, a4, 12))),
          "Teredo never passes");
  require(!globalUnicast(ip::address(withPrefix({}, a4, 12))), "IPv4-compatible never passes");

  const pelaso::net::TargetVetting own({ip::address(a4), ip::address(a6)}, false);
  for (const ip::address& form :
       {ip::address(a4), ip::address(a6), ip::address(mapped), ip::address(nat64)}) {
    require(!own.allowed(form), "this PC's own address never passes");
  }
  const pelaso::net::TargetVetting plain({}, false), permitting({}, true);
  for (const ip::address& form : {ip::address(a4), ip::address(a6), ip::address(mapped)}) {
    const bool loopback = pelaso::net::loopbackAddress(form);
    require(!(loopback && globalUnicast(form)), "loopback is never global");
    require(plain.allowed(form) == globalUnicast(form), "without a permit: global unicast only");
    require(permitting.allowed(form) == (globalUnicast(form) || loopback),
            "with a permit: loopback too");
  }
  require(pelaso::net::loopbackAddress(ip::address(mapped)) == a4.is_loopback(),
          "mapped loopback is loopback");
  return 0;
}
