// Page calls of every inbox method with the request each must send: the rules of the service's
// query keys and JSON bodies, edge cases included.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pelaso::test {

struct MethodCase {
  std::string label;
  std::string method;  // the page's method name
  nlohmann::json args;
  std::string httpMethod;
  std::string target;                  // path and query exactly as sent
  std::optional<nlohmann::json> body;  // the JSON body; none for requests without one
  bool returnsData = true;             // false: the page gets null whatever the answer holds
};

// Every method at least once; the first case of each method is its plain call.
const std::vector<MethodCase>& methodCases();

}  // namespace pelaso::test
