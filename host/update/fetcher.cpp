/*
 * Runs one HTTP GET on the calling thread through a curl multi handle, so that a stop request can
 * interrupt the wait. Header callbacks record just the latest status line; the first body chunk,
 * or the end of an empty body, triggers onHead, and the sink it returns receives the body.
 * Exceptions from the caller's code must not cross curl's C frames, so they are stored in the
 * transfer and rethrown after the loop.
 */
#include "host/update/fetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "service/curl_handles.h"
#include "service/error.h"

namespace pelaso::update {

namespace {

struct CurlMultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

// One transfer's state, reached from curl's callbacks on the calling thread.
struct Transfer {
  CURL* easy = nullptr;
  const std::function<BodySink(const HttpHead&)>* onHead = nullptr;
  std::string lastStatusLine;
  HttpHead head;
  bool headDelivered = false;
  bool skipped = false;  // the caller did not want the body
  BodySink sink;
  std::exception_ptr error;  // thrown by the caller's code inside a callback

  void deliverHead() {
    // Set before onHead runs, so a throwing onHead is not called a second time.
    headDelivered = true;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    head.status = static_cast<int>(code);
    head.statusLine = statusText(lastStatusLine, head.status);
    sink = (*onHead)(head);
    skipped = !sink;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    // curl's header data has no terminating zero; its length is size * count.
    const std::string_view line(data, size * count);
    // Each answer of a redirect chain starts again with its status line.
    if (line.starts_with("HTTP/")) static_cast<Transfer*>(self)->lastStatusLine = line;
    return size * count;
  }

  // curl does not pass on the body of a redirect it follows, so the first chunk here belongs to
  // the final answer.
  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    try {
      if (!t.headDelivered) t.deliverHead();
      // Taking fewer bytes than offered makes curl report CURLE_WRITE_ERROR; get() uses skipped to
      // treat that result as success.
      if (t.skipped) return 0;  // ends the transfer
      t.sink(std::string_view(data, size * count));
    } catch (...) {
      t.error = std::current_exception();
      return 0;
    }
    return size * count;
  }
};

// Takes the easy handle out of the multi handle before either is cleaned up.
struct Detach {
  CURLM* multi;
  CURL* easy;
  ~Detach() { curl_multi_remove_handle(multi, easy); }
};

}  // namespace

bool isHttpsAddress(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  // The length is checked first because equal reads as many characters from url as the scheme has.
  return url.size() >= kScheme.size() &&
         std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

Fetcher::Fetcher(FetchRules rules) : rules_(std::move(rules)) { service::ensureCurlInitialized(); }

HttpHead Fetcher::get(const std::string& url, std::chrono::milliseconds timeout,
                      std::stop_token stop,
                      const std::function<BodySink(const HttpHead&)>& onHead) {
  const bool secure = isHttpsAddress(url);
  if (rules_.httpsOnly && !secure) throw Error("update: not an https address: " + url);
  service::CurlEasy easy(curl_easy_init());
  CurlMulti multi(curl_multi_init());
  if (!easy || !multi) throw std::bad_alloc();
  CURL* h = easy.get();
  std::array<char, CURL_ERROR_SIZE> errorText{};
  Transfer transfer;
  transfer.easy = h;
  transfer.onHead = &onHead;

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  // Keeps curl from using signals for its time-outs, which suit no program with several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText.data());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, rules_.httpsOnly ? "https" : "http,https");
  // Once on https, a redirect never leads back to plain http.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  if (!rules_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, rules_.caFile.c_str());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // The limit spans the whole transfer, redirects included; curl takes 0 as no limit.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

  CURLM* m = multi.get();
  if (curl_multi_add_handle(m, h) != CURLM_OK) throw std::bad_alloc();
  // Locals are destroyed in reverse order: first the wake callback, then this detach, then the two
  // handles. A late stop therefore cannot wake a multi handle that is already cleaned up.
  const Detach detach{m, h};
  // A stop wakes the poll below at once instead of after its time-out.
  const std::stop_callback wake(stop, [m] { curl_multi_wakeup(m); });

  for (;;) {
    int running = 0;
    const CURLMcode code = curl_multi_perform(m, &running);
    if (code != CURLM_OK) throw Error(curl_multi_strerror(code));
    // Checked before the stop, so a transfer that has just ended counts as ended even if a stop
    // came meanwhile.
    if (running == 0) break;
    if (stop.stop_requested()) throw Error("update dibatalkan");
    // Waits up to 1000 ms for socket activity or a wake-up. A wake-up sent before the call still
    // ends it at once, so a stop arriving just after the check is not lost.
    curl_multi_poll(m, nullptr, 0, 1000, nullptr);
  }

  CURLcode result = CURLE_OK;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(m, &left)) {
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  }
  // Comes before the result checks, since curl knows the caller's exception only as a write error.
  if (transfer.error) std::rethrow_exception(transfer.error);
  if (result == CURLE_WRITE_ERROR && transfer.skipped) return transfer.head;
  if (result != CURLE_OK) {
    // The buffer starts zeroed, so an empty first character means curl gave no detail and the
    // general text is used.
    throw Error(errorText[0] != '\0' ? errorText.data() : curl_easy_strerror(result));
  }
  if (!transfer.headDelivered) transfer.deliverHead();  // an empty body
  return transfer.head;
}

}  // namespace pelaso::update
