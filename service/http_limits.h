// What one exchange with the service may take. The defaults are the client's; tests shrink them.
#pragma once

#include <chrono>
#include <cstddef>

namespace pelaso::service {

struct HttpLimits {
  // The whole exchange: connect, send, wait, read the whole answer.
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
  std::chrono::milliseconds connectTimeout{std::chrono::seconds(15)};
  // Fewer than lowSpeedBytes a second for lowSpeedTime ends the exchange, so a connection that
  // dropped without a word (or a stalled download) is noticed then.
  long lowSpeedBytes = 1;
  std::chrono::seconds lowSpeedTime{30};
  // An answer body longer than this is not read on: "respons server tidak valid (HTTP n)".
  std::size_t maxAnswerBytes = std::size_t{64} << 20;
};

}  // namespace pelaso::service
