// The page bridge with only the inbox methods on it, sending through its own client.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "host/bridge.h"
#include "host/worker_pool.h"
#include "platform/shell.h"
#include "service/client.h"

namespace pelaso::test {

class InboxBridge {
 public:
  // A client for `base` that is signed in with fixed tokens and has organisation "org-1".
  explicit InboxBridge(const std::string& base);

  // Calls a method the way the page does: by name with positional arguments.
  platform::CallResult call(const std::string& method, const nlohmann::json& args) const;
  // call() that must succeed; the result parsed.
  nlohmann::json value(const std::string& method, const nlohmann::json& args) const;

  service::Client client{std::chrono::seconds(10)};

 private:
  WorkerPool pool_{1};
  Bridge bridge_{pool_};
};

}  // namespace pelaso::test
