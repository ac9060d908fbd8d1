// Streaming GET for media: the answer's status and headers, then its body in pieces as they
// arrive, never held whole. No overall time-out (a video may stream for as long as it plays), but
// the connect time-out and the low-speed limit: a transfer that stalls ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/http_limits.h"

namespace pelaso::service {

using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

struct StreamHead {
  int status = 0;
  HeaderPairs headers;  // in the order received
  // For a redirect (3xx with "Location"): where it points, made absolute against the request's
  // address; empty otherwise.
  std::string location;

  // The first value of a header, compared without regard to case; "" when absent.
  std::string header(std::string_view name) const;
};

// Receives one answer. Runs on the thread that called StreamingHttp::get.
class StreamSink {
 public:
  virtual ~StreamSink() = default;
  // Once, before any body; false stops the exchange (the body is not read).
  virtual bool onHead(const StreamHead& head) = 0;
  // Body bytes as they arrive; false stops the exchange.
  virtual bool onBody(std::string_view bytes) = 0;
  // Asked now and then while waiting for bytes; false stops the exchange.
  virtual bool wanted() { return true; }
};

enum class StreamEnd {
  complete,  // the whole answer reached the sink
  stopped,   // the sink stopped it
};

// Runs exchanges from any thread; connections and DNS answers are shared between them.
class StreamingHttp {
 public:
  // limits: connectTimeout, lowSpeedBytes and lowSpeedTime apply; the rest does not.
  // caFile: the certificates to trust instead of the system's (tests); empty for the system's.
  explicit StreamingHttp(const HttpLimits& limits = {}, std::string caFile = {});
  ~StreamingHttp();
  StreamingHttp(const StreamingHttp&) = delete;
  StreamingHttp& operator=(const StreamingHttp&) = delete;

  // A GET with exactly these headers; a redirect is an answer like any other (never followed).
  // `pins` ("host:port:address,...") fix the addresses of those names for this exchange and
  // later ones. Throws TransportError (service/curl_request.h) when the exchange fails, also after
  // the head went to the sink (a cut body).
  StreamEnd get(const std::string& url, const HeaderPairs& headers, StreamSink& sink,
                const std::vector<std::string>& pins = {});

  // What exchanges share: connections, DNS answers, TLS sessions and idle handles.
  struct Share;

 private:
  std::unique_ptr<Share> share_;
  HttpLimits limits_;
  std::string caFile_;
};

}  // namespace pelaso::service
