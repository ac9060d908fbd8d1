// A ResponseWriter that keeps what the fallback handler answered, for tests that call the
// handler directly.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace pelaso::test {

class RecordingWriter final : public platform::ResponseWriter {
 public:
  void start(int s, const platform::Headers& h) override {
    ++starts;
    status = s;
    headers = h;
  }
  bool write(std::string_view bytes) override {
    ++writes;
    body.append(bytes);
    return onWrite ? onWrite(body) : true;
  }

  // Header names in the order the handler gave them.
  std::vector<std::string> headerNames() const {
    std::vector<std::string> names;
    for (const auto& [name, value] : headers) names.push_back(name);
    return names;
  }
  std::string header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (key == name) return value;
    }
    return {};
  }

  int starts = 0;
  int status = 0;
  platform::Headers headers;
  std::string body;
  int writes = 0;
  // Runs after each write with the body so far; false tells the handler the page stopped reading.
  std::function<bool(const std::string&)> onWrite;
};

}  // namespace pelaso::test
