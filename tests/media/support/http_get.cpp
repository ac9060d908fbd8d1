/*
 * Runs one blocking GET through libcurl and gathers the answer in memory. httpGet keeps a Transfer
 * on its stack and gives its address to curl as the user pointer of both callbacks, which fill it
 * while curl_easy_perform runs. A reader that asks to stop makes curl report an error, which the
 * stopped flag tells apart from a real failure. Redirects are not followed, so a 302 comes back as
 * the answer.
 */
#include "tests/media/support/http_get.h"

#include <curl/curl.h>
#include <strings.h>

#include <memory>
#include <stdexcept>

namespace pelaso::test {
namespace {

struct Transfer {
  HttpAnswer answer;
  std::function<bool(const std::string&)> keepReading;
};

size_t onHeader(char* data, size_t size, size_t count, void* self) {
  auto& answer = static_cast<Transfer*>(self)->answer;
  std::string line(data, size * count);
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // An empty value works too: for "X:\r\n" nothing but line end is left, find_last_not_of gives
    // npos, and npos + 1 is 0, so everything is erased.
    value.erase(value.find_last_not_of("\r\n ") + 1);
    answer.headers.emplace_back(line.substr(0, colon), value);
  }
  return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<Transfer*>(self);
  transfer.answer.body.append(data, size * count);
  if (transfer.keepReading && !transfer.keepReading(transfer.answer.body)) {
    transfer.answer.stopped = true;
    // A count other than the bytes given makes curl end the transfer with a write error; stopped
    // is already set by then, so httpGet returns the partial answer instead of throwing.
    return 0;
  }
  return size * count;
}

}  // namespace

std::string HttpAnswer::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return {};
}

HttpAnswer httpGet(const std::string& url, const std::vector<std::string>& headers,
                   std::function<bool(const std::string&)> keepReading) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  curl_slist* raw = nullptr;
  for (const auto& line : headers) raw = curl_slist_append(raw, line.c_str());
  // curl does not copy the list, so it has to live until the transfer is over.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> list(raw, &curl_slist_free_all);
  Transfer transfer{.answer = {}, .keepReading = std::move(keepReading)};
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 60L);  // only reached when something hangs
  const CURLcode result = curl_easy_perform(h);
  if (result != CURLE_OK && !transfer.answer.stopped) {
    throw std::runtime_error(curl_easy_strerror(result));
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &transfer.answer.status);
  return transfer.answer;
}

}  // namespace pelaso::test
