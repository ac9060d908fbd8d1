/*
 * Splits resolved endpoints by the vetting's verdict, keeping the order; the result may be empty,
 * and `dropped` is added to without being cleared.
 */
#include "relay/address_vetting.h"

namespace pelaso::relay {

std::vector<boost::asio::ip::tcp::endpoint> vetTargets(
    const std::vector<boost::asio::ip::tcp::endpoint>& resolved, const net::TargetVetting& vetting,
    std::vector<std::string>& dropped) {
  std::vector<boost::asio::ip::tcp::endpoint> kept;
  for (const auto& endpoint : resolved) {
    if (vetting.allowed(endpoint.address())) {
      kept.push_back(endpoint);
    } else {
      // Only the address is recorded, without the port.
      dropped.push_back(endpoint.address().to_string());
    }
  }
  return kept;
}

}  // namespace pelaso::relay
