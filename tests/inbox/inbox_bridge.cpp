/*
 * Drives the inbox methods as the page would: the constructor prepares a signed-in client and
 * registers the methods over it, then each call travels through the bridge as JSON text.
 */
#include "tests/inbox/inbox_bridge.h"

#include <gtest/gtest.h>

#include "host/inbox_methods.h"

namespace pelaso::test {

InboxBridge::InboxBridge(const std::string& base) {
  client.setBase(base);
  client.setTokensQuietly("access-1", "refresh-1");
  client.setOrg("org-1");
  exposeInboxMethods(bridge_, client);
}

platform::CallResult InboxBridge::call(const std::string& method,
                                       const nlohmann::json& args) const {
  return bridge_.invoke(nlohmann::json{{"method", method}, {"args", args}}.dump());
}

nlohmann::json InboxBridge::value(const std::string& method, const nlohmann::json& args) const {
  const auto result = call(method, args);
  EXPECT_TRUE(result.ok) << method << ": " << result.value;
  // Text that is not JSON gives a discarded value here, with no exception.
  return nlohmann::json::parse(result.value, nullptr, false);
}

}  // namespace pelaso::test
