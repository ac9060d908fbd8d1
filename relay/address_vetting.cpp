/*
 * Sorts resolved endpoints into those a stream may connect to, kept in order, and the rest, noted
 * as text for the caller. An IPv6 address that carries an IPv4 one is unpacked and judged by the
 * IPv4 table, so both spellings get the same verdict. Loopback is a separate exemption, checked
 * only after the general test has refused an address. An empty result is a normal outcome here,
 * not an error.
 */
#include "relay/address_vetting.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pelaso::relay {

namespace {

using boost::asio::ip::address_v4;
using boost::asio::ip::address_v6;

bool globalV4(const address_v4& address) {
  const std::uint32_t a = address.to_uint();
  struct Range {
    std::uint32_t base;
    int bits;
  };
  static constexpr std::array<Range, 9> kRefused{{
      {0x00000000, 8},   // 0/8 "this network"
      {0x0A000000, 8},   // 10/8
      {0x64400000, 10},  // 100.64/10 carrier-grade NAT
      {0x7F000000, 8},   // 127/8 loopback
      {0xA9FE0000, 16},  // 169.254/16 link-local
      {0xAC100000, 12},  // 172.16/12
      {0xC0A80000, 16},  // 192.168/16
      {0xE0000000, 4},   // 224/4 multicast
      {0xF0000000, 4},   // 240/4 reserved, broadcast
  }};
  for (const auto& range : kRefused) {
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.bits);
    if ((a & mask) == range.base) return false;
  }
  return true;
}

// The IPv4 address inside ::ffff:a.b.c.d or 64:ff9b::a.b.c.d.
bool embedsV4(const address_v6::bytes_type& b, address_v4& out) {
  static constexpr std::array<unsigned char, 12> kMapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  static constexpr std::array<unsigned char, 12> kNat64{0, 0x64, 0xff, 0x9b, 0, 0,
                                                        0, 0,    0,    0,    0, 0};
  const bool mapped = std::equal(kMapped.begin(), kMapped.end(), b.begin());
  const bool nat64 = std::equal(kNat64.begin(), kNat64.end(), b.begin());
  if (!mapped && !nat64) return false;
  out = address_v4(address_v4::bytes_type{b[12], b[13], b[14], b[15]});
  return true;
}

bool loopback(const boost::asio::ip::address& address) {
  if (address.is_v4()) return address.is_loopback();
  address_v4 inner;
  if (embedsV4(address.to_v6().to_bytes(), inner)) return inner.is_loopback();
  return address.is_loopback();
}

}  // namespace

bool globalUnicast(const boost::asio::ip::address& address) {
  if (address.is_v4()) return globalV4(address.to_v4());
  const auto bytes = address.to_v6().to_bytes();
  if (address_v4 inner; embedsV4(bytes, inner)) return globalV4(inner);
  // 2000::/3 holds every global unicast address handed out; ::, ::1, fc00::/7, fe80::/10 and
  // ff00::/8 all lie outside it.
  return (bytes[0] & 0xE0) == 0x20;
}

std::vector<boost::asio::ip::tcp::endpoint> vetTargets(
    const std::vector<boost::asio::ip::tcp::endpoint>& resolved, bool permitLoopback,
    std::vector<std::string>& dropped) {
  std::vector<boost::asio::ip::tcp::endpoint> kept;
  for (const auto& endpoint : resolved) {
    const auto address = endpoint.address();
    if (globalUnicast(address) || (permitLoopback && loopback(address))) {
      kept.push_back(endpoint);
    } else {
      dropped.push_back(address.to_string());
    }
  }
  return kept;
}

}  // namespace pelaso::relay
