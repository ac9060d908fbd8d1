/*
 * Sends one blocking HTTP request through libcurl and returns the status and the whole body. Each
 * call makes its own handle, and the unique_ptr deleters free it and the header list on every way
 * out, exceptions included.
 */
#include "tests/window/support/http.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace pelaso::test {
namespace {

struct EasyCleanup {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListCleanup {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

std::size_t appendTo(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  // curl may deliver a body in several pieces, hence the append; returning any other count would
  // make it abort the transfer.
  return size * count;
}

}  // namespace

HttpReply httpRequest(std::string_view method, const std::string& url,
                      const std::optional<std::string>& body, std::chrono::milliseconds timeout) {
  std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
  if (!curl) throw std::runtime_error("curl_easy_init failed");
  CURL* c = curl.get();
  HttpReply reply;
  // curl needs a terminated string, which a string_view does not promise.
  std::string verb(method);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, verb.c_str());
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");  // the driver is on loopback, never behind a proxy
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &appendTo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);

  std::unique_ptr<curl_slist, ListCleanup> headers;
  if (body) {
    headers.reset(curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8"));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // curl keeps this pointer without copying the text, so `body` must stay unchanged until the
    // transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
  }
  // Only a failed transfer throws, a timeout included; a 404 or 500 comes back as a normal reply
  // with its status.
  if (CURLcode rc = curl_easy_perform(c); rc != CURLE_OK) {
    throw std::runtime_error(verb + " " + url + ": " + curl_easy_strerror(rc));
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

}  // namespace pelaso::test
