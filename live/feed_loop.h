// One feed's reconnect loop and its single attempts. A feed asks the service for a one-time
// token, opens the WebSocket, emits every JSON message as an event and, when the connection or
// the attempt ends, waits by the back-off rule and tries again, until it is stopped or the
// session has ended.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

#include "live/feed_clock.h"
#include "net/proxy_env.h"

namespace pelaso::service {
class Client;
}

namespace pelaso::live {

// Receives the host events: a name and exactly one JSON payload. Called on feed threads.
using EventSink = std::function<void(std::string name, std::string payloadJson)>;

// What the loops of one run share. Everything referenced outlives the run's threads.
struct FeedContext {
  service::Client& api;
  const EventSink& emit;
  FeedClock& clock;
  const net::EnvLookup& environment;
  std::chrono::milliseconds handshakeTimeout;
};

struct Feed {
  std::string path;   // "/api/wa/ws"
  std::string event;  // "frame"
  // The chat feed's connection callback: true once open, false after each attempt ends while
  // the run goes on. Empty for the notification feed.
  std::function<void(bool up)> onConnection;
};

struct AttemptResult {
  bool connected = false;     // the WebSocket had opened
  bool sessionEnded = false;  // the service no longer accepts the session: stop for good
  std::string error;
};

// One attempt: token, dial, read until the connection ends. Runs on the calling thread.
AttemptResult feedOnce(const FeedContext& ctx, const Feed& feed, std::stop_token stop);

// Attempts until `stop` is requested or the session has ended. Emits nothing once stopped.
void feedLoop(const FeedContext& ctx, const Feed& feed, std::stop_token stop);

}  // namespace pelaso::live
