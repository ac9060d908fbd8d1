#include "service/media/streaming_http.h"

#include <strings.h>

#include <array>
#include <mutex>
#include <vector>

#include "service/curl_handles.h"
#include "service/curl_request.h"
#include "service/media/redirects.h"

namespace pelaso::service {

std::string StreamHead::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
      return value;
    }
  }
  return {};
}

// Handles of finished exchanges kept for the next ones, at most this many.
constexpr std::size_t kIdleHandles = 32;

struct StreamingHttp::Share {
  CurlShare handle;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  std::mutex idleMu;
  std::vector<CurlEasy> idle;  // after `handle`: cleaned up before the share they use

  CurlEasy take() {
    {
      std::lock_guard lock(idleMu);
      if (!idle.empty()) {
        CurlEasy easy = std::move(idle.back());
        idle.pop_back();
        return easy;
      }
    }
    CurlEasy easy(curl_easy_init());
    if (!easy) throw std::bad_alloc();
    return easy;
  }
  void give(CurlEasy easy) {
    curl_easy_reset(easy.get());  // forgets this exchange's options, keeps its caches
    std::lock_guard lock(idleMu);
    if (idle.size() < kIdleHandles) idle.push_back(std::move(easy));
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Share*>(self)->locks.at(data).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Share*>(self)->locks.at(data).unlock();
  }
};

namespace {

// A handle lent for one exchange, given back (options reset) when it ends.
class Lease {
 public:
  explicit Lease(StreamingHttp::Share& share) : share_(share), easy_(share.take()) {}
  ~Lease() { share_.give(std::move(easy_)); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  CURL* get() const { return easy_.get(); }

 private:
  StreamingHttp::Share& share_;
  CurlEasy easy_;
};

// Large enough that a fast peer costs few callbacks; curl's default is 16 KiB.
constexpr long kBufferBytes = 256 * 1024;

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// One exchange: collects the header block of each answer and hands the final one to the sink.
struct Exchange {
  CURL* easy = nullptr;
  const std::string& url;
  StreamSink& sink;
  StreamHead head;
  bool headSent = false;
  bool stopped = false;

  long status() const {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  // An interim answer (1xx): the real one follows.
  static bool passing(long code) { return code < 200; }

  bool sendHead() {
    headSent = true;
    head.status = static_cast<int>(status());
    if (head.status >= 300 && head.status < 400) {
      const std::string location = head.header("Location");
      // A reference that does not resolve counts as one outside every origin.
      if (!location.empty()) head.location = absoluteLocation(url, location).value_or(location);
    }
    if (!sink.onHead(head)) stopped = true;
    return !stopped;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto& x = *static_cast<Exchange*>(self);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (x.headSent) return n;  // trailers
    if (line.starts_with("HTTP/")) {
      x.head.headers.clear();  // a new answer: an interim one's is done
      return n;
    }
    if (trim(line).empty()) {
      if (!x.passing(x.status()) && !x.sendHead()) return 0;
      return n;
    }
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
      x.head.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                  std::string(trim(line.substr(colon + 1))));
    }
    return n;
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto& x = *static_cast<Exchange*>(self);
    const size_t n = size * count;
    if (!x.headSent) {
      if (x.passing(x.status())) return n;
      if (!x.sendHead()) return 0;
    }
    if (!x.sink.onBody({data, n})) {
      x.stopped = true;
      return 0;
    }
    return n;
  }

  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& x = *static_cast<Exchange*>(self);
    if (x.sink.wanted()) return 0;
    x.stopped = true;
    return 1;
  }
};

}  // namespace

StreamingHttp::StreamingHttp(const HttpLimits& limits, std::string caFile)
    : share_(std::make_unique<Share>()), limits_(limits), caFile_(std::move(caFile)) {
  ensureCurlInitialized();
  share_->handle.reset(curl_share_init());
  if (!share_->handle) throw std::bad_alloc();
  CURLSH* sh = share_->handle.get();
  curl_share_setopt(sh, CURLSHOPT_LOCKFUNC, &Share::lock);
  curl_share_setopt(sh, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
  curl_share_setopt(sh, CURLSHOPT_USERDATA, share_.get());
  curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

StreamingHttp::~StreamingHttp() = default;

StreamEnd StreamingHttp::get(const std::string& url, const HeaderPairs& headers, StreamSink& sink,
                             const std::vector<std::string>& pins) {
  CurlSlist list;  // declared before the easy handle so they outlive it
  CurlSlist pinned;
  for (const auto& pin : pins) appendHeader(pinned, pin.c_str());
  bool accepts = false;
  for (const auto& [name, value] : headers) {
    appendHeader(list, (name + ": " + value).c_str());
    accepts = accepts || strcasecmp(name.c_str(), "Accept") == 0;
  }
  if (!accepts) appendHeader(list, "Accept:");  // no "Accept: */*" of curl's own
  std::array<char, CURL_ERROR_SIZE> errorText{};
  const Lease easy(*share_);  // after what it points to: reset before they go
  CURL* h = easy.get();
  Exchange exchange{.easy = h, .url = url, .sink = sink};

  curl_easy_setopt(h, CURLOPT_SHARE, share_->handle.get());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText.data());
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  if (!caFile_.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // The caller decides where a redirect may lead (service/media/redirects.h).
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  if (pinned) curl_easy_setopt(h, CURLOPT_RESOLVE, pinned.get());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  applyStallLimits(h, limits_);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kBufferBytes);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Exchange::onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Exchange::onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Exchange::onProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &exchange);

  const CURLcode result = curl_easy_perform(h);
  if (exchange.stopped) return StreamEnd::stopped;
  if (result != CURLE_OK) {
    throw TransportError(errorText[0] != '\0' ? errorText.data() : curl_easy_strerror(result));
  }
  if (!exchange.headSent && !exchange.sendHead()) return StreamEnd::stopped;
  return StreamEnd::complete;
}

}  // namespace pelaso::service
