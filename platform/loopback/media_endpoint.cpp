/*
 * Decides on the server's thread which loopback requests are let in, and passes each admitted one,
 * stripped of its prefix, to a pool worker that runs the handler. The constructor has to open the
 * port first, because host_ and base_ are built from it. serve() comes last, so route() never runs
 * before both are set.
 */
#include "platform/loopback/media_endpoint.h"

#include "platform/loopback/run_secret.h"

namespace pelaso::platform::loopback {
namespace {

ServerLimits limitsWith(PoolLimits workers) {
  ServerLimits limits;
  limits.workers = workers;
  return limits;
}

}  // namespace

MediaEndpoint::MediaEndpoint(FallbackHandler handler, PoolLimits limits)
    : handler_(std::move(handler)), secret_(randomSecret()), server_(0, limitsWith(limits)) {
  host_ = "127.0.0.1:" + std::to_string(server_.port());
  base_ = "http://" + host_ + "/" + secret_;
  server_.serve([this](const Request& request) { return route(request); });
}

MediaEndpoint::~MediaEndpoint() = default;

// Runs on the server's thread.
Route MediaEndpoint::route(const Request& request) const {
  const std::string_view path = request.path();
  // "/<secret>/api/...": the secret is a whole first segment.
  const bool admitted = request.header("Host") == host_ && path.size() > secret_.size() + 1 &&
                        path[0] == '/' && sameSecret(path.substr(1, secret_.size()), secret_) &&
                        path[secret_.size() + 1] == '/';
  if (!admitted) return notFound();
  WebRequest forwarded;
  forwarded.method = request.method;
  // Drops "/" and the secret but keeps the slash after them, so "/<secret>/api/x?t=1" is forwarded
  // as "/api/x?t=1".
  forwarded.target = request.target.substr(secret_.size() + 1);
  forwarded.headers = request.headers;
  return Route::stream([this, forwarded = std::move(forwarded)](ResponseWriter& out) {
    if (handler_) handler_(forwarded, out);
  });
}

const std::string& MediaEndpoint::base() const { return base_; }

int MediaEndpoint::port() const { return server_.port(); }

}  // namespace pelaso::platform::loopback
