// A scripted HTTP/1.1 peer on 127.0.0.1 for tests: records every request as received and
// answers through the test's handler. Each connection runs on its own thread, so concurrent
// requests really are concurrent; the handler must therefore be thread-safe.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelaso::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent
  HeaderList headers;  // in the order received, names spelled as sent
  std::string body;

  // The first value of the header (case-insensitive name), "" when absent.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
  // The path without the query.
  std::string path() const;
};

struct PeerReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  HeaderList headers;                 // extra headers
  std::chrono::milliseconds delay{};  // waited before answering; cut short when the peer stops
  bool dropConnection = false;        // close without answering
  // Instead of `body`: pieces sent one after another under one Content-Length, each on the wire
  // before beforePart(i) runs for the next one (i = 1, 2, ...), so a test can hold the rest back.
  std::vector<std::string> parts;
  std::function<void(std::size_t)> beforePart;
  // Closes the connection after this many bytes of `body`; the head announces the whole length.
  std::optional<std::size_t> cutAfter;
};

class HttpPeer {
 public:
  using Handler = std::function<PeerReply(const RecordedRequest&)>;

  explicit HttpPeer(Handler handler);
  ~HttpPeer();  // stops accepting, closes every connection and joins the threads
  HttpPeer(const HttpPeer&) = delete;
  HttpPeer& operator=(const HttpPeer&) = delete;

  unsigned short port() const;
  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;
  // Every request received so far, in arrival order.
  std::vector<RecordedRequest> requests() const;
  // The recorded requests whose path (without query) equals `path`.
  std::vector<RecordedRequest> requestsTo(std::string_view path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A reply with the given status and JSON body.
PeerReply jsonReply(int status, std::string body);

}  // namespace pelaso::test
