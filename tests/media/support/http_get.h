// A plain GET with libcurl for tests of the loopback endpoint: status, headers and body, with a
// way to stop reading part-way as a media player does when it seeks.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pelaso::test {

struct HttpAnswer {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool stopped = false;  // keepReading said no

  std::string header(const std::string& name) const;
};

// `headers` are "Name: value" lines (a "Host: x" line replaces curl's own). keepReading runs with
// the body so far after each piece; false closes the connection. Throws std::runtime_error on a
// transport failure.
HttpAnswer httpGet(const std::string& url, const std::vector<std::string>& headers = {},
                   std::function<bool(const std::string&)> keepReading = {});

}  // namespace pelaso::test
