// The streamed body as the view reads it: the IStream over the body pipe.
#include "platform/windows/webview2/body_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace pelaso::platform::webview2 {
namespace {

TEST(Webview2BodyStream, ReadsWhatTheWorkerWroteThenEnds) {
  auto pipe = std::make_shared<BodyPipe>(4);
  auto stream = makeBodyStream(pipe);
  std::jthread worker([pipe] {
    EXPECT_TRUE(pipe->write("range bytes"));
    pipe->finish();
  });
  // Every read but the last is whole, however the worker's writes fell.
  std::string body;
  std::vector<HRESULT> results;
  char chunk[5];
  ULONG got = 0;
  do {
    results.push_back(stream->Read(chunk, sizeof chunk, &got));
    body.append(chunk, got);
  } while (results.back() == S_OK);
  EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, S_OK, S_FALSE}));
  EXPECT_EQ(body, "range bytes");
  ULARGE_INTEGER at{};
  EXPECT_EQ(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &at), S_OK);
  EXPECT_EQ(at.QuadPart, body.size());
  LARGE_INTEGER back{};
  back.QuadPart = -1;
  EXPECT_NE(stream->Seek(back, STREAM_SEEK_CUR, &at), S_OK);  // read once, front to back
}

TEST(Webview2BodyStream, ViewLettingGoStopsTheWorker) {
  auto pipe = std::make_shared<BodyPipe>(4);
  auto stream = makeBodyStream(pipe);
  // The view may hand the body to another thread; it is one object whatever it asks for.
  Microsoft::WRL::ComPtr<IUnknown> agile;
  ASSERT_EQ(
      stream->QueryInterface(IID_IAgileObject, reinterpret_cast<void**>(agile.GetAddressOf())),
      S_OK);
  agile.Reset();
  std::jthread worker([pipe] {
    EXPECT_TRUE(pipe->write("1234"));
    EXPECT_FALSE(pipe->write("the rest of a long video"));  // blocked until the view let go
  });
  char first;
  ULONG got = 0;
  ASSERT_EQ(stream->Read(&first, 1, &got), S_OK);  // the worker is writing
  stream.Reset();                                  // the page stopped reading
  worker.join();
  EXPECT_FALSE(pipe->reading());
}

}  // namespace
}  // namespace pelaso::platform::webview2
