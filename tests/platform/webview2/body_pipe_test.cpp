/*
 * Runs a bounded pipe between a producing thread and a reading one: write waits while the buffer
 * is full, read returns 0 once the finished body is used up, and close makes a waiting write
 * return false.
 */
#include "platform/windows/webview2/body_pipe.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace pelaso::platform::webview2 {
namespace {

std::string readAll(BodyPipe& pipe) {
  std::string out;
  // Seven bytes divide neither the 16-byte buffer nor the 33-byte writes, so reads cut across
  // both.
  char chunk[7];
  while (std::size_t n = pipe.read(chunk, sizeof chunk)) out.append(chunk, n);
  return out;
}

TEST(Webview2BodyPipe, ReaderGetsEveryByteInOrderThroughASmallBuffer) {
  BodyPipe pipe(16);
  std::string body;
  for (int i = 0; i < 1000; ++i) body += static_cast<char>('a' + i % 26);
  std::jthread producer([&] {
    for (std::size_t at = 0; at < body.size(); at += 33) {
      ASSERT_TRUE(pipe.write(std::string_view(body).substr(at, 33)));
    }
    pipe.finish();
  });
  EXPECT_EQ(readAll(pipe), body);
}

TEST(Webview2BodyPipe, ProducerBlockedOnAFullBufferStopsWhenTheReaderGoes) {
  BodyPipe pipe(8);
  std::jthread producer([&] {
    ASSERT_TRUE(pipe.write("12345678"));  // fills the buffer
    EXPECT_FALSE(pipe.write("more"));     // waits, then learns the page stopped reading
    EXPECT_FALSE(pipe.reading());
  });
  char first;
  ASSERT_EQ(pipe.read(&first, 1), 1u);  // the producer has started
  // One byte was read, so 7 of 8 are still taken and the 4 bytes of the second write cannot all
  // fit before this.
  pipe.close();
}

TEST(Webview2BodyPipe, EmptyBodyEndsAtOnce) {
  BodyPipe pipe;
  EXPECT_TRUE(pipe.reading());
  pipe.finish();
  char c;
  EXPECT_EQ(pipe.read(&c, 1), 0u);
}

}  // namespace
}  // namespace pelaso::platform::webview2
