// The inbox methods of the page bridge: chats, messages, chat actions, notes, scheduled
// messages, labels, quick replies, settings, contacts and the phone book.
#pragma once

#include "host/bridge.h"
#include "service/client.h"

namespace pelaso {

// Registers every inbox method on the bridge; each sends through `client`, which must outlive
// the bridge's calls.
void exposeInboxMethods(Bridge& bridge, service::Client& client);

}  // namespace pelaso
