// Which feed messages are JSON: each one is checked once and, when it is one JSON text, handed
// out unchanged as the event's payload. Anything else is skipped by the feed.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace simdjson::dom {
class parser;
}

namespace pelaso::live {

// One per connection: not safe to share between threads.
class JsonMessages {
 public:
  JsonMessages();
  ~JsonMessages();
  JsonMessages(const JsonMessages&) = delete;
  JsonMessages& operator=(const JsonMessages&) = delete;

  // The message's text as a payload when it is one JSON text (RFC 8259, UTF-8, no byte order
  // mark); nullopt otherwise.
  // After a message longer than kKeptCapacity the parser's buffers are let go, so one large
  // message does not hold its memory for the rest of the connection.
  std::optional<std::string> payload(std::string_view data);

  // The longest message the parser is ready for without allocating (what it holds between
  // messages).
  std::size_t capacity() const;

  static constexpr std::size_t kKeptCapacity = std::size_t{1} << 20;

 private:
  std::unique_ptr<simdjson::dom::parser> parser_;
};

}  // namespace pelaso::live
