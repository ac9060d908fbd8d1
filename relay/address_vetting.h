// Which resolved addresses a relayed stream may connect to: the service names the host, so its
// answers must not lead into this PC or the user's own network (service/net/address_ranges.h).
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <string>
#include <vector>

#include "service/net/address_ranges.h"

namespace pelaso::relay {

// The endpoints a stream may use, in their order. Those dropped are appended to `dropped`.
std::vector<boost::asio::ip::tcp::endpoint> vetTargets(
    const std::vector<boost::asio::ip::tcp::endpoint>& resolved, const net::TargetVetting& vetting,
    std::vector<std::string>& dropped);

}  // namespace pelaso::relay
