// One HTTP exchange through libcurl: a request as the client built it, the whole answer back.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "service/client.h"

namespace pelaso::service {

// The exchange did not happen or broke off (no connection, TLS, time-out, cut answer);
// what() is curl's own text.
class TransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HttpRequest {
  std::string method;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  Body body;  // no body: empty data and not multipart
  std::chrono::milliseconds timeout{60000};
};

struct HttpResponse {
  int status = 0;
  std::string body;
};

// Runs exchanges from any thread; connections and DNS answers are shared between them.
class CurlSession {
 public:
  CurlSession();
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  // Throws TransportError when the exchange fails, pelaso::Error when a file part cannot be
  // opened (nothing is sent then).
  HttpResponse perform(const HttpRequest& request);

  // For shutdown: ends the exchanges under way (within about a second) and fails every later
  // one at once. Any thread.
  void cancel() { cancelled_.store(true); }

 private:
  struct Share;
  std::unique_ptr<Share> share_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace pelaso::service
