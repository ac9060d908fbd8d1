#include "service/net/address_ranges.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace pelaso::net {

namespace {

using boost::asio::ip::address;
using boost::asio::ip::address_v4;
using boost::asio::ip::address_v6;

struct V4Range {
  std::uint32_t base;
  int bits;
};

// The IPv4 special-purpose registry, multicast and the reserved block.
constexpr std::array<V4Range, 18> kRefusedV4{{
    {0x00000000, 8},   // 0/8 "this network"
    {0x0A000000, 8},   // 10/8 private
    {0x64400000, 10},  // 100.64/10 shared address space (carrier-grade NAT)
    {0x7F000000, 8},   // 127/8 loopback
    {0xA9FE0000, 16},  // 169.254/16 link-local
    {0xAC100000, 12},  // 172.16/12 private
    {0xC0000000, 24},  // 192.0.0/24 IETF protocol assignments
    {0xC0000200, 24},  // 192.0.2/24 documentation
    {0xC01FC400, 24},  // 192.31.196/24 AS112
    {0xC034C100, 24},  // 192.52.193/24 AMT
    {0xC0586300, 24},  // 192.88.99/24 6to4 relay anycast
    {0xC0A80000, 16},  // 192.168/16 private
    {0xC0AF3000, 24},  // 192.175.48/24 AS112 direct delegation
    {0xC6120000, 15},  // 198.18/15 benchmarking
    {0xC6336400, 24},  // 198.51.100/24 documentation
    {0xCB007100, 24},  // 203.0.113/24 documentation
    {0xE0000000, 4},   // 224/4 multicast
    {0xF0000000, 4},   // 240/4 reserved, with 255.255.255.255 broadcast
}};

bool globalV4(const address_v4& address) {
  const std::uint32_t a = address.to_uint();
  return std::none_of(kRefusedV4.begin(), kRefusedV4.end(), [a](const V4Range& range) {
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.bits);
    return (a & mask) == range.base;
  });
}

using V6Bytes = address_v6::bytes_type;

struct V6Range {
  V6Bytes base;
  int bits;
};

constexpr V6Bytes v6(std::initializer_list<std::uint16_t> groups) {
  V6Bytes bytes{};
  std::size_t i = 0;
  for (const std::uint16_t group : groups) {
    bytes[i++] = static_cast<unsigned char>(group >> 8);
    bytes[i++] = static_cast<unsigned char>(group & 0xff);
  }
  return bytes;
}

// The IPv6 special-purpose registry and multicast. Most of it lies outside 2000::/3 and is
// refused by that rule as well; it is all written out so that it reads like the registry.
const std::array<V6Range, 16> kRefusedV6{{
    {v6({}), 128},                        // :: unspecified
    {v6({0, 0, 0, 0, 0, 0, 0, 1}), 128},  // ::1 loopback
    {v6({}), 96},                         // ::/96 the old IPv4-compatible form
    {v6({0x64, 0xff9b, 1}), 48},          // 64:ff9b:1::/48 local-use translation
    {v6({0x100}), 64},                    // 100::/64 discard-only
    {v6({0x100, 0, 0, 1}), 64},           // 100:0:0:1::/64 dummy prefix
    // 2001::/23 IETF protocol assignments: Teredo 2001::/32, benchmarking 2001:2::/48, AMT
    // 2001:3::/32, AS112 2001:4:112::/48, ORCHID 2001:10::/28 and 2001:20::/28, and the rest.
    {v6({0x2001}), 23},
    {v6({0x2001, 0xdb8}), 32},         // 2001:db8::/32 documentation
    {v6({0x2002}), 16},                // 2002::/16 6to4
    {v6({0x2620, 0x4f, 0x8000}), 48},  // 2620:4f:8000::/48 AS112 direct delegation
    {v6({0x3fff}), 20},                // 3fff::/20 documentation
    {v6({0x5f00}), 16},                // 5f00::/16 SRv6 segment identifiers
    {v6({0xfc00}), 7},                 // fc00::/7 unique local
    {v6({0xfe80}), 10},                // fe80::/10 link-local
    {v6({0xfec0}), 10},                // fec0::/10 the old site-local range
    {v6({0xff00}), 8},                 // ff00::/8 multicast
}};

bool inRange(const V6Bytes& bytes, const V6Range& range) {
  int bits = range.bits;
  for (std::size_t i = 0; bits > 0; ++i, bits -= 8) {
    const unsigned mask = bits >= 8 ? 0xffu : (0xffu << (8 - bits)) & 0xffu;
    if ((bytes[i] & mask) != (range.base[i] & mask)) return false;
  }
  return true;
}

const V6Range kMapped{v6({0, 0, 0, 0, 0, 0xffff}), 96};  // ::ffff:0:0/96 IPv4-mapped
const V6Range kNat64{v6({0x64, 0xff9b}), 96};            // 64:ff9b::/96 NAT64

address_v4 lastFour(const V6Bytes& b) {
  return address_v4(address_v4::bytes_type{b[12], b[13], b[14], b[15]});
}

// The IPv4 address inside ::ffff:a.b.c.d or 64:ff9b::a.b.c.d, the forms that reach it.
std::optional<address_v4> carriedV4(const V6Bytes& b) {
  if (!inRange(b, kMapped) && !inRange(b, kNat64)) return std::nullopt;
  return lastFour(b);
}

bool sameAddress(const address& a, const address& b) {
  if (a.is_v4() != b.is_v4()) return false;
  if (a.is_v4()) return a.to_v4() == b.to_v4();
  return a.to_v6().to_bytes() == b.to_v6().to_bytes();  // scope ids aside
}

}  // namespace

bool globalUnicast(const address& address) {
  if (address.is_v4()) return globalV4(address.to_v4());
  const V6Bytes bytes = address.to_v6().to_bytes();
  if (const auto inner = carriedV4(bytes)) return globalV4(*inner);
  if ((bytes[0] & 0xE0) != 0x20) return false;  // 2000::/3 holds every global unicast address
  return std::none_of(kRefusedV6.begin(), kRefusedV6.end(),
                      [&bytes](const V6Range& range) { return inRange(bytes, range); });
}

bool loopbackAddress(const address& address) {
  if (address.is_v4()) return address.is_loopback();
  const V6Bytes bytes = address.to_v6().to_bytes();
  if (inRange(bytes, kMapped)) return lastFour(bytes).is_loopback();
  return address.is_loopback();
}

TargetVetting::TargetVetting(std::vector<address> own, bool permitLoopback)
    : own_(std::move(own)), permitLoopback_(permitLoopback) {}

bool TargetVetting::allowed(const address& candidate) const {
  if (permitLoopback_ && loopbackAddress(candidate)) return true;
  if (!globalUnicast(candidate)) return false;
  std::optional<address> inner;
  if (candidate.is_v6()) {
    if (const auto v4 = carriedV4(candidate.to_v6().to_bytes())) inner = *v4;
  }
  return std::none_of(own_.begin(), own_.end(), [&](const address& mine) {
    return sameAddress(candidate, mine) || (inner && sameAddress(*inner, mine));
  });
}

}  // namespace pelaso::net
