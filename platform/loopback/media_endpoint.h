// The loopback HTTP endpoint for the page's <video> and <audio>: WebKitGTK's media player
// accepts http but not the page's own scheme. It listens on 127.0.0.1 at a free port, on a
// thread of its own (media traffic never waits on the shell's thread), and serves nothing but
// requests that
//   - name 127.0.0.1 and its port in the Host header (no other name can be made to reach it), and
//   - start with this run's secret path prefix;
// those go, without the prefix, to the handler on a bounded pool of workers (503 when it is
// full). Everything else is 404. Every answer ends its connection, and connections are bounded
// (platform/loopback/loopback_server.h): a client that hangs up or idles is let go.
#pragma once

#include <memory>
#include <string>

#include "platform/bounded_pool.h"
#include "platform/loopback/loopback_server.h"
#include "platform/shell.h"

namespace pelaso::platform::loopback {

class MediaEndpoint {
 public:
  // Listening when it returns; throws std::runtime_error when it cannot.
  explicit MediaEndpoint(FallbackHandler handler, PoolLimits limits = {});
  // Stops listening, ends every answer still streaming and joins the workers. A worker that is
  // waiting for the service (not for the page) is not interrupted here: stop the handler's
  // source first (MediaProxy::stop).
  ~MediaEndpoint();
  MediaEndpoint(const MediaEndpoint&) = delete;
  MediaEndpoint& operator=(const MediaEndpoint&) = delete;

  // "http://127.0.0.1:<port>/<secret>": the page appends a media path ("/api/...") to it.
  // Thread-safe.
  const std::string& base() const;
  int port() const;

 private:
  Route route(const Request& request) const;

  const FallbackHandler handler_;
  const std::string secret_;
  std::string host_;  // "127.0.0.1:<port>", the only Host header served; set before serve()
  std::string base_;
  Server server_;  // last: stopped before what its thread reads goes
};

}  // namespace pelaso::platform::loopback
