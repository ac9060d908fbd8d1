// Frames pushed by the simulator's paced stream, through the live feeds, out as events of the
// headless shell: frames per second and latency from the simulator's send stamp to the event.
//   live_feed_bench <sim url> <rate per second, 0 = as fast as possible> <count>
// Prints one JSON line: {"client","rate","count","received","fps","p50_us","p99_us"}.
#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "live/live_feeds.h"
#include "platform/headless/headless_shell.h"
#include "service/client.h"

namespace {

using Clock = std::chrono::system_clock;

// Wall-clock time, because a latency subtracts a stamp taken by another process, and steady clock
// readings could not be compared with it.
std::int64_t nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
      .count();
}

// The simulator's stamp, found the way the floor client finds it (no full parse).
std::int64_t sentAt(const std::string& frame) {
  // The key is matched byte for byte and from_chars stops at the first character that is not a
  // digit, so "sent_at_us":1700, yields 1700. A frame without the key yields 0.
  static constexpr std::string_view kKey = "\"sent_at_us\":";
  const auto at = frame.find(kKey);
  std::int64_t value = 0;
  if (at != std::string::npos) {
    std::from_chars(frame.data() + at + kKey.size(), frame.data() + frame.size(), value);
  }
  return value;
}

bool postControl(const std::string& url, const nlohmann::json& body) {
  CURL* curl = curl_easy_init();
  const std::string text = body.dump();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps this pointer instead of copying the body, so text has to live until
  // curl_easy_perform has returned.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text.c_str());
  // Without a callback libcurl would write the reply to standard output, where the JSON result
  // goes. Returning the full size reports the data as consumed; a smaller number would abort the
  // transfer.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void*) { return size * n; });
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return rc == CURLE_OK && status < 300;
}

// Works on its own copy because nth_element reorders the values. The index is rounded down: 200
// values at p = 0.99 give 0.99 * 199 = 197.01, so index 197 in sorted order.
std::int64_t percentile(std::vector<std::int64_t> values, double p) {
  if (values.empty()) return 0;
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                   values.end());
  return values[index];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: live_feed_bench <sim url> <rate> <count>\n";
    return 2;
  }
  const std::string sim = argv[1];
  const long rate = std::stol(argv[2]);
  const std::size_t count = std::stoul(argv[3]);

  pelaso::service::Client api;
  api.setBase(sim);
  api.login("owner@demo.test", "demo-pelaso");

  std::mutex mu;
  std::condition_variable changed;
  bool live = false;
  std::vector<std::int64_t> latencies;
  std::int64_t first = 0, last = 0;
  latencies.reserve(count);

  pelaso::platform::HeadlessShell shell;
  shell.setEventSink([&](const pelaso::platform::HeadlessShell::Event& event) {
    const std::int64_t now = nowMicros();
    // The lock covers live, first, last and latencies, which main reads under the same mutex in
    // its two waits.
    std::lock_guard lock(mu);
    if (event.name == "live") live = event.payload == "true";
    if (event.name == "frame" && event.payload) {
      if (latencies.empty()) first = now;
      last = now;
      latencies.push_back(now - sentAt(*event.payload));
    }
    changed.notify_all();
  });

  std::mutex appMu;
  pelaso::live::LiveFeeds feeds(api, appMu, [&](std::string name, std::string payload) {
    shell.emit(std::move(name), std::move(payload));
  });
  feeds.live(true);
  {
    std::unique_lock lock(mu);
    // The predicate is tested before sleeping as well, so a "live" event that arrived before this
    // wait still counts. The stream is requested only after the feed has reported itself open.
    if (!changed.wait_for(lock, std::chrono::seconds(30), [&] { return live; })) {
      std::cerr << "the chat feed did not open\n";
      return 1;
    }
  }
  if (!postControl(sim + "/__control/feeds/stream",
                   {{"feed", "chat"}, {"rate", rate}, {"count", count}})) {
    std::cerr << "the simulator refused the stream\n";
    return 1;
  }
  std::unique_lock lock(mu);
  changed.wait_for(lock, std::chrono::seconds(120), [&] { return latencies.size() >= count; });
  // Measured from the first frame to the last, so the set-up of the stream is left out. 1001
  // frames over 0.5 s are 1000 gaps, or 2000 fps; with one frame or none the span is 0 and fps is
  // reported as 0.
  const double seconds = static_cast<double>(last - first) / 1e6;
  const nlohmann::json result = {
      {"client", "pelaso"},
      {"rate", rate},
      {"count", count},
      {"received", latencies.size()},
      {"fps", seconds > 0 ? static_cast<double>(latencies.size() - 1) / seconds : 0.0},
      {"p50_us", percentile(latencies, 0.50)},
      {"p99_us", percentile(latencies, 0.99)},
  };
  // The event sink takes this mutex too, so it is released before the feed is closed: an event
  // emitted during the close would otherwise block.
  lock.unlock();
  feeds.live(false);
  std::cout << result.dump() << std::endl;
  return latencies.size() >= count ? 0 : 1;
}
