/*
 * Lists the addresses of this PC's network interfaces, IPv4 and IPv6, through GetAdaptersAddresses
 * on Windows and getifaddrs elsewhere. Both walks hand each socket address to one converter, which
 * copies the values out of the system's list before that memory goes.
 */
#include "service/net/interface_addresses.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// winsock2.h first
#include <iphlpapi.h>
#else
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstring>

namespace pelaso::net {

namespace {

// One socket address as Asio's, or nothing for another family.
void addAddress(const sockaddr* sa, std::vector<boost::asio::ip::address>& out) {
  // getifaddrs gives a null address for an interface that has none.
  if (sa == nullptr) return;
  if (sa->sa_family == AF_INET) {
    sockaddr_in in{};
    std::memcpy(&in, sa, sizeof in);
    boost::asio::ip::address_v4::bytes_type bytes;
    std::memcpy(bytes.data(), &in.sin_addr, bytes.size());
    out.emplace_back(boost::asio::ip::address_v4(bytes));
  } else if (sa->sa_family == AF_INET6) {
    sockaddr_in6 in6{};
    std::memcpy(&in6, sa, sizeof in6);
    boost::asio::ip::address_v6::bytes_type bytes;
    std::memcpy(bytes.data(), &in6.sin6_addr, bytes.size());
    // The scope id tells apart equal link-local addresses on different interfaces.
    out.emplace_back(boost::asio::ip::address_v6(bytes, in6.sin6_scope_id));
  }
}

}  // namespace

#ifdef _WIN32
std::vector<boost::asio::ip::address> interfaceAddresses() {
  std::vector<boost::asio::ip::address> out;
  // The adapters' table, asked again with the size the system names while it grows.
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG rc = ERROR_BUFFER_OVERFLOW;
  // Starting rc at ERROR_BUFFER_OVERFLOW lets the first try run. If the table needs 20000 bytes,
  // that try fails with 16384 and sets size to 20000, which the next resize uses.
  for (int tries = 0; tries < 4 && rc == ERROR_BUFFER_OVERFLOW; ++tries) {
    buffer.resize(size);
    rc = ::GetAdaptersAddresses(
        AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
        nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (rc != NO_ERROR) return out;
  // The adapters and their socket addresses lie inside buffer, linked by pointers, so it must not
  // be resized during this walk.
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr;
         unicast = unicast->Next) {
      addAddress(unicast->Address.lpSockaddr, out);
    }
  }
  return out;
}
#else
std::vector<boost::asio::ip::address> interfaceAddresses() {
  std::vector<boost::asio::ip::address> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    addAddress(entry->ifa_addr, out);
  }
  ::freeifaddrs(list);
  return out;
}
#endif

}  // namespace pelaso::net
