/*
 * Runs GET requests through libcurl and measures how long they take and how many body bytes
 * arrive. Both fetch functions build their handles with makeGet, whose write callback adds to the
 * byte count of the Transfer being filled, and both judge a handle with succeeded after the clock
 * has stopped. Failures are counted in the result and not thrown.
 */
#include "bench/media/transfer.h"

#include <curl/curl.h>

#include <fstream>
#include <memory>
#include <string>

namespace pelaso::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The pointer must be to a std::uint64_t, as makeGet passes it. Returning less than the full size
// would end the transfer with a write error.
size_t count(char*, size_t size, size_t n, void* total) {
  *static_cast<std::uint64_t*>(total) += size * n;
  return size * n;
}

CURL* makeGet(const std::string& url, std::uint64_t* total) {
  CURL* h = curl_easy_init();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &count);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, total);
  // Keeps libcurl from using signals for timeouts, which suits a process with several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 256L * 1024);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 600L);  // bounded: a broken peer ends the run
  return h;
}

bool succeeded(CURL* h, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return code == CURLE_OK && status == 200;
}

}  // namespace

Transfer fetchOne(const std::string& url) {
  Transfer t;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(makeGet(url, &t.bytes), &curl_easy_cleanup);
  const auto start = Clock::now();
  const CURLcode code = curl_easy_perform(h.get());
  t.elapsed = Clock::now() - start;
  if (!succeeded(h.get(), code)) ++t.failures;
  return t;
}

Transfer fetchParallel(const std::vector<std::string>& urls) {
  Transfer t;
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                              &curl_multi_cleanup);
  curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, 0L);
  std::vector<std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>> handles;
  for (const auto& url : urls) {
    // All handles add to one plain counter. That works because the multi interface runs every
    // callback on this thread.
    handles.emplace_back(makeGet(url, &t.bytes), &curl_easy_cleanup);
    // Closes each connection after its transfer, so no later request can reuse it.
    curl_easy_setopt(handles.back().get(), CURLOPT_FORBID_REUSE, 1L);
  }
  const auto start = Clock::now();
  for (auto& h : handles) curl_multi_add_handle(multi.get(), h.get());
  int running = static_cast<int>(handles.size());
  while (running > 0) {
    curl_multi_perform(multi.get(), &running);
    // Sleeps until a socket is ready or a second has passed, instead of spinning.
    if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
  }
  t.elapsed = Clock::now() - start;
  int left = 0;
  // Results are read before the handles are removed, since removing a handle also drops its
  // pending message.
  while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
    if (msg->msg == CURLMSG_DONE && !succeeded(msg->easy_handle, msg->data.result)) ++t.failures;
  }
  for (auto& h : handles) curl_multi_remove_handle(multi.get(), h.get());
  return t;
}

double residentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The kernel reports kB: "VmRSS: 20480 kB" gives 20480 / 1024 = 20 MiB. stod skips the leading
    // blanks and stops at the unit.
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

}  // namespace pelaso::bench
