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
#include "service/http_limits.h"

namespace pelaso::service {

// The exchange did not happen or broke off before an answer began (no connection, TLS,
// time-out, a connection that went quiet); what() is curl's own text.
class TransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  TransportError(const std::string& text, bool neverWritten)
      : std::runtime_error(text), neverWritten_(neverWritten) {}
  // True when the request was provably not written to the service (service/unsent.h).
  bool neverWritten() const { return neverWritten_; }

 private:
  bool neverWritten_ = false;
};

struct HttpRequest {
  std::string method;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  Body body;  // no body: empty data and not multipart
  HttpLimits limits;
};

struct HttpResponse {
  int status = 0;
  std::string body;
  // False when the body broke off after the status line or ran past limits.maxAnswerBytes:
  // what arrived is not the service's whole answer.
  bool complete = true;
};

// Runs exchanges from any thread; connections and DNS answers are shared between them.
class CurlSession {
 public:
  CurlSession();
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  // Never follows a redirect; sends the path exactly as written (no dot segments resolved).
  // Throws TransportError when the exchange fails before an answer began (a time-out also
  // after), pelaso::Error when a file part cannot be opened (nothing is sent then).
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
