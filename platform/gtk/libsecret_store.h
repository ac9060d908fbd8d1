// The Secret Service (GNOME Keyring, KWallet) through libsecret.
#pragma once

#include <chrono>
#include <memory>

#include "platform/secret_store.h"

namespace pelaso::platform {

// Every call gives up after `limit`: a locked keyring may otherwise wait forever behind a prompt.
std::unique_ptr<SecretStore> makeLibsecretStore(
    std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace pelaso::platform
