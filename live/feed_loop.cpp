#include "live/feed_loop.h"

#include <nlohmann/json.hpp>

#include "live/feed_socket.h"
#include "live/json_message.h"
#include "net/backoff.h"
#include "net/feed_address.h"
#include "service/client.h"
#include "service/error.h"

namespace pelaso::live {

namespace {

constexpr const char* kTokenPath = "/api/auth/ws-token";

// The one-time feed token: payload.data.access_token of POST /api/auth/ws-token.
std::string requestFeedToken(service::Client& api) {
  const auto data = api.call("POST", kTokenPath, {});
  // No data, a missing key or a null gives an empty token, and the attempt goes on with it; a
  // value of the wrong type ends the attempt.
  if (!data) return {};
  // The false argument makes parse return a discarded value instead of throwing. That value is not
  // an object, so the next check rejects it.
  const auto answer = nlohmann::json::parse(*data, nullptr, false);
  if (!answer.is_object()) throw Error("invalid feed token answer");
  const auto token = answer.find("access_token");
  if (token == answer.end() || token->is_null()) return {};
  if (!token->is_string()) throw Error("invalid feed token answer");
  return token->get<std::string>();
}

}  // namespace

AttemptResult feedOnce(const FeedContext& ctx, const Feed& feed, std::stop_token stop) {
  AttemptResult result;
  FeedDial dial;
  try {
    ctx.api.requireSession();  // signed out or ended elsewhere: nothing to ask for, stop
    const std::string token = requestFeedToken(ctx.api);
    dial.url = net::parseFeedUrl(net::feedAddress(ctx.api.tokens().base, feed.path, token));
    dial.proxy = net::proxyFor(dial.url, ctx.environment);
    dial.handshakeTimeout = ctx.handshakeTimeout;
  } catch (const SessionEnded& e) {
    result.sessionEnded = true;
    result.error = e.what();
    return result;
  } catch (const std::exception& e) {
    result.error = e.what();
    return result;
  }
  if (stop.stop_requested()) {
    result.error = "stopped";
    return result;
  }

  const auto onOpen = [&] {
    if (feed.onConnection) feed.onConnection(true);
  };
  JsonMessages json;
  const auto onMessage = [&](std::string_view data, bool /*binary*/) {
    if (stop.stop_requested()) return;
    if (auto payload = json.payload(data)) ctx.emit(feed.event, std::move(*payload));
  };
  const FeedSocketEnd end = runFeedSocket(dial, stop, onOpen, onMessage);
  result.connected = end.opened;
  result.error = end.error;
  // Signed out or ended elsewhere while the connection was open: no further attempt.
  result.sessionEnded = ctx.api.tokens().access.empty();
  return result;
}

void feedLoop(const FeedContext& ctx, const Feed& feed, std::stop_token stop) {
  net::Backoff backoff;
  while (!stop.stop_requested()) {
    const AttemptResult attempt = feedOnce(ctx, feed, stop);
    if (stop.stop_requested()) return;
    if (feed.onConnection) feed.onConnection(false);
    if (attempt.sessionEnded) return;
    if (!ctx.clock.wait(backoff.next(attempt.connected), stop)) return;
  }
}

}  // namespace pelaso::live
