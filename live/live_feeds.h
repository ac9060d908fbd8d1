// The live feeds of the session: the chat feed ("/api/wa/ws", "frame" events, the "live"
// state) and the notification feed ("/api/notifications/ws", "notif" events), each on its own
// thread with its own reconnect loop, started and stopped as one run.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "live/feed_clock.h"
#include "live/feed_loop.h"
#include "net/proxy_env.h"

namespace pelaso::service {
class Client;
}

namespace pelaso::live {

struct LiveFeedsOptions {
  // The waits between attempts; null for real time.
  FeedClock* clock = nullptr;
  // Where http_proxy and friends are read; null for this process's environment.
  net::EnvLookup environment;
  std::chrono::milliseconds handshakeTimeout{std::chrono::seconds(45)};
};

class LiveFeeds {
 public:
  inline static const std::string kChatPath = "/api/wa/ws";
  inline static const std::string kNotificationPath = "/api/notifications/ws";

  // api: the token requests and the base address. mu: the app's lock, held while a run starts
  // or stops and while the chat feed reports its state, so a stopped run can never leave
  // isLive() true or emit a late "live" true. emit: receives "frame", "notif" and "live"
  // (payload true/false); the "live" events are emitted with `mu` held, so the sink must not
  // take it (queue the event and return).
  LiveFeeds(service::Client& api, std::mutex& mu, EventSink emit, LiveFeedsOptions options = {});
  // Stops the run and waits for every feed thread; a token request in flight holds this up to
  // the client's time-out.
  ~LiveFeeds();
  LiveFeeds(const LiveFeeds&) = delete;
  LiveFeeds& operator=(const LiveFeeds&) = delete;

  // Starts (true) or stops (false) the feeds; a start while a run goes on replaces it. Stopping
  // emits no "live" event and does not wait for the stopped run's threads. Any thread, without
  // holding `mu`.
  void live(bool on);

  // True while the chat feed's WebSocket is open. Any thread.
  bool isLive() const { return isLive_.load(); }

  // Feed loops still running, stopped runs included (for tests and diagnostics).
  std::size_t activeLoops() const;

 private:
  struct Run;

  // Starts both loops of `run`, each on its own thread. Called with mu_ held.
  void liveLoop(Run& run);
  void chatConnection(const std::stop_token& stop, bool up);
  // Joins the threads of stopped runs that have finished. Called with mu_ held.
  void reapFinished();

  service::Client& api_;
  std::mutex& mu_;
  EventSink emit_;
  std::unique_ptr<FeedClock> ownClock_;
  FeedClock& clock_;
  net::EnvLookup environment_;
  std::chrono::milliseconds handshakeTimeout_;
  std::atomic<bool> isLive_{false};
  std::unique_ptr<Run> current_;
  std::vector<std::unique_ptr<Run>> stopped_;
  std::atomic<std::size_t> activeLoops_{0};
};

}  // namespace pelaso::live
