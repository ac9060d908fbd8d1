/*
 * Runs the chat and notification loops as one run that is replaced as a whole. live() signals the
 * current run, parks it in stopped_ and may start another; a parked run is destroyed by a later
 * live() or by the destructor. mu_ guards current_, stopped_ and the chat state, while the loops
 * are counted in atomics.
 */
#include "live/live_feeds.h"

#include <algorithm>

#include "service/client.h"

namespace pelaso::live {

// One start of the feeds. Heap-allocated and kept until its threads have finished, since they
// use it to the end.
struct LiveFeeds::Run {
  explicit Run(FeedContext ctx) : context(ctx) {}

  // The loops watch this source, not the jthreads' own, so it must be signalled before a Run is
  // destroyed or the join waits for loops that were not told to stop.
  std::stop_source stop;
  FeedContext context;
  Feed chat{kChatPath, "frame", {}};
  Feed notifications{kNotificationPath, "notif", {}};
  std::atomic<int> running{0};
  std::vector<std::jthread> threads;  // last: joined before the rest goes away
};

LiveFeeds::LiveFeeds(service::Client& api, std::mutex& mu, EventSink emit, LiveFeedsOptions options)
    : api_(api),
      mu_(mu),
      emit_(std::move(emit)),
      ownClock_(options.clock ? nullptr : std::make_unique<SteadyFeedClock>()),
      clock_(options.clock ? *options.clock : *ownClock_),
      environment_(options.environment ? std::move(options.environment)
                                       : net::processEnvironment()),
      handshakeTimeout_(options.handshakeTimeout) {}

LiveFeeds::~LiveFeeds() {
  std::vector<std::unique_ptr<Run>> runs;
  {
    std::lock_guard lock(mu_);
    if (current_) {
      current_->stop.request_stop();
      stopped_.push_back(std::move(current_));
    }
    runs = std::move(stopped_);
  }
  // The threads take mu_ to report the chat feed's state: join without holding it.
  runs.clear();
}

void LiveFeeds::live(bool on) {
  std::lock_guard lock(mu_);
  reapFinished();
  if (current_) {
    current_->stop.request_stop();
    // Parked instead of destroyed: destruction joins threads that may be waiting in chatConnection
    // for the lock held here.
    stopped_.push_back(std::move(current_));
    // Cleared here because chatConnection ignores reports from a stopped run.
    isLive_ = false;
  }
  if (!on) return;
  current_ =
      std::make_unique<Run>(FeedContext{api_, emit_, clock_, environment_, handshakeTimeout_});
  liveLoop(*current_);
}

void LiveFeeds::liveLoop(Run& run) {
  const std::stop_token stop = run.stop.get_token();
  run.chat.onConnection = [this, stop](bool up) { chatConnection(stop, up); };
  for (Feed* feed : {&run.notifications, &run.chat}) {
    // Counted before the thread exists, so reapFinished cannot take a run that is just starting
    // for a finished one.
    run.running.fetch_add(1);
    activeLoops_.fetch_add(1);
    run.threads.emplace_back([this, &run, feed, stop] {
      feedLoop(run.context, *feed, stop);
      activeLoops_.fetch_sub(1);
      run.running.fetch_sub(1);
    });
  }
}

void LiveFeeds::chatConnection(const std::stop_token& stop, bool up) {
  std::lock_guard lock(mu_);
  if (stop.stop_requested()) return;
  isLive_ = up;
  emit_("live", up ? "true" : "false");
}

void LiveFeeds::reapFinished() {
  // Erasing joins with mu_ held, which works because a loop at zero has nothing left to do that
  // needs the lock.
  std::erase_if(stopped_, [](const std::unique_ptr<Run>& run) { return run->running.load() == 0; });
}

std::size_t LiveFeeds::activeLoops() const { return activeLoops_.load(); }

}  // namespace pelaso::live
