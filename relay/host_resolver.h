// Name resolution for the relay's connections, replaceable in test builds so that tests can point
// the relay domains at loopback peers without touching the system's resolver.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelaso::relay {

struct ResolvedAddress {
  std::string ip;  // "127.0.0.1", "::1"
  unsigned short port = 0;
};

// Resolves host and port itself, or returns nullopt to leave them to the system's resolver.
// Called on the relay's lookup threads (relay/name_lookup.h), never on its network threads: it
// may block like the system's resolver does.
using HostResolver = std::function<std::optional<std::vector<ResolvedAddress>>(
    const std::string& host, const std::string& port)>;

}  // namespace pelaso::relay
