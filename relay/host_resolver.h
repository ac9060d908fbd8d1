// Name resolution for the relay's connections, replaceable in test builds so that tests can point
// the relay domains at loopback peers without touching the system's resolver. Called on the
// relay's lookup threads (relay/name_lookup.h), never on its network threads.
#pragma once

#include "service/net/host_lookup.h"

namespace pelaso::relay {

using ResolvedAddress = net::ResolvedAddress;
using HostResolver = net::HostResolver;

}  // namespace pelaso::relay
