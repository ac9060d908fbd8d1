/*
 * Turns a host and a numeric port into TCP endpoints, asking the caller's resolver first and
 * getaddrinfo only when that resolver is unset or declines with nullopt. Failures come back as
 * text in the answer.
 */
#include "service/net/host_lookup.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <cstring>
#include <exception>

namespace pelaso::net {

namespace {

using tcp = boost::asio::ip::tcp;

LookupAnswer systemLookup(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
  LookupAnswer answer;
  if (rc != 0) {
    answer.error = ::gai_strerror(rc);
    return answer;
  }
  for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
    tcp::endpoint endpoint;
    // The copy below writes straight into the endpoint's own storage, so an address longer than
    // its capacity is skipped.
    if (ai->ai_addrlen > endpoint.capacity()) continue;
    std::memcpy(endpoint.data(), ai->ai_addr, ai->ai_addrlen);
    endpoint.resize(ai->ai_addrlen);
    answer.endpoints.push_back(endpoint);
  }
  ::freeaddrinfo(list);
  return answer;
}

}  // namespace

LookupAnswer lookupHost(const HostResolver& resolve, const std::string& host,
                        const std::string& port) {
  if (resolve) {
    try {
      if (auto own = resolve(host, port)) {
        LookupAnswer answer;
        // make_address throws on text that is no IP address; the catch below then returns only the
        // error, dropping endpoints already added. The system's resolver isn't asked after a
        // throw.
        for (const auto& address : *own) {
          answer.endpoints.emplace_back(boost::asio::ip::make_address(address.ip), address.port);
        }
        return answer;
      }
    } catch (const std::exception& e) {
      return LookupAnswer{{}, e.what()};
    }
  }
  return systemLookup(host, port);
}

}  // namespace pelaso::net
