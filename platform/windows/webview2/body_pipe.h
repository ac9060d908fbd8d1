// A streamed answer's body between the worker that produces it and the web view that reads it:
// a bounded buffer, so a producer waits while the page is not reading, and learns at once when
// the page stopped reading (the view released the body) and stops. Plain code; thread-safe.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string_view>

namespace pelaso::platform::webview2 {

class BodyPipe {
 public:
  explicit BodyPipe(std::size_t capacity = 256 * 1024) : capacity_(capacity) {}

  // Producer: blocks while the buffer is full; false once the reader has gone (stop then).
  bool write(std::string_view bytes);
  // Producer: the body is complete; the reader gets what is buffered, then its end.
  void finish();
  // Producer: the reader is still there.
  bool reading() const;

  // Reader: up to `size` bytes into `out`, blocking until there are some or the body ended; 0 at
  // the end.
  std::size_t read(char* out, std::size_t size);
  // Reader: reads no more; a blocked or later write returns false.
  void close();

 private:
  const std::size_t capacity_;
  mutable std::mutex mu_;
  std::condition_variable changed_;
  std::deque<char> buffer_;
  bool finished_ = false;
  bool closed_ = false;
};

}  // namespace pelaso::platform::webview2
