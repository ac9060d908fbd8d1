/*
 * Starts the Node simulator as a child process, learns its address from a line it prints, and
 * talks to its control API through libcurl. That line has to arrive before anything else works:
 * url_ is cut from it, and port(), control() and requestCount() all depend on url_. Each control
 * call makes and frees its own curl handle, so calls share no connection state.
 */
#include "tests/live/support/sim_process.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace pelaso::test {

namespace {

constexpr std::string_view kListening = "sim listening on ";

// libcurl treats any return value other than the number of bytes offered as a write error and
// aborts the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

SimProcess::SimProcess()
    : process_(Launch{.argv = {"node", PELASO_SIM_MAIN},
                      .env = {{"PELASO_SIM_PORT", "0"}},
                      .captureStdout = true,
                      .unset = {"PELASO_SIM_DEMO"}}) {
  const auto line = process_.readLine(std::chrono::seconds(30));
  if (!line || !line->starts_with(kListening)) {
    throw std::runtime_error("the simulator did not start: " + line.value_or("(no output)"));
  }
  url_ = line->substr(kListening.size());
}

unsigned short SimProcess::port() const {
  return static_cast<unsigned short>(std::stoi(url_.substr(url_.rfind(':') + 1)));
}

nlohmann::json SimProcess::control(std::string_view method, std::string_view path,
                                   const nlohmann::json& body) const {
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  const std::string address = url_ + "/__control" + std::string(path);
  const std::string sent = body.is_null() ? "" : body.dump();
  std::string received;
  std::unique_ptr<curl_slist, SlistFree> headers(
      curl_slist_append(nullptr, "Content-Type: application/json"));
  curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, std::string(method).c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  if (!body.is_null()) {
    // libcurl keeps only the pointer it gets here, so sent must stay alive until the transfer has
    // run.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, sent.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(sent.size()));
  }
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
  if (const CURLcode rc = curl_easy_perform(curl.get()); rc != CURLE_OK) {
    throw std::runtime_error(std::string("control call failed: ") + curl_easy_strerror(rc));
  }
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  // An HTTP error still ends in CURLE_OK, so the status needs its own check. Redirects are not
  // followed and count as failures.
  if (status >= 300) {
    throw std::runtime_error("control " + std::string(path) + ": " + std::to_string(status) + " " +
                             received);
  }
  return nlohmann::json::parse(received);
}

int SimProcess::requestCount(const std::string& path) const {
  // A path missing from the reply counts as 0 requests.
  return control("GET", "/requests").value(path, 0);
}

}  // namespace pelaso::test
