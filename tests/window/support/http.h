// Blocking HTTP requests on libcurl, enough for a W3C WebDriver client.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace pelaso::test {

struct HttpReply {
  long status = 0;
  std::string body;
};

// One request to a loopback address; `body` is sent as JSON when given. Throws
// std::runtime_error when no answer comes (refused, timed out): nothing here waits without limit.
HttpReply httpRequest(std::string_view method, const std::string& url,
                      const std::optional<std::string>& body, std::chrono::milliseconds timeout);

}  // namespace pelaso::test
