/*
 * Runs the simulator under node as a child process and drives it over HTTP. The constructor reads
 * the first line of the child's captured stdout and takes the base URL from it, so a constructed
 * object has an address to talk to. port() and control() work from that URL, and the request log
 * queries are thin calls of control().
 */
#include "tests/support/sim_process.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace pelaso::test {
namespace {

constexpr std::string_view kListening = "sim listening on ";

Launch simLaunch(const SimOptions& options) {
  Launch launch{.argv = {"node", std::string(PELASO_SOURCE_DIR) + "/sim/src/main.js"},
                .env = {{"PELASO_SIM_PORT", std::to_string(options.port)}},
                .captureStdout = true,
                .unset = {"PELASO_SIM_DEMO"}};
  if (!options.mediaDir.empty()) launch.env["PELASO_SIM_MEDIA_DIR"] = options.mediaDir.string();
  return launch;
}

// libcurl may deliver a body in several pieces, so each is appended; returning anything but the
// full byte count would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

SimProcess::SimProcess(const SimOptions& options) : process_(simLaunch(options)) {
  // A busy machine may take long to start node: the limit only guards against a hang.
  const auto line = process_.readLine(std::chrono::seconds(60));
  // Only the first line is looked at, so anything printed before the announcement fails the start.
  // process_ is already constructed here, so throwing still stops the child.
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
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  const std::string url = url_ + "/__control" + std::string(path);
  const std::string verb(method);
  // Must live until the transfer is over: CURLOPT_POSTFIELDS keeps the pointer and does not copy
  // the text.
  const std::string sent = body.is_null() ? std::string() : body.dump();
  std::string answer;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(nullptr, "Content-Type: application/json"), curl_slist_free_all);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // Replaces only the verb; a body goes out only when the fields below are set.
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, verb.c_str());
  // Straight to the simulator, whatever proxy the test set for the code under test.
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  if (!body.is_null()) {
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, sent.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(sent.size()));
  }
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
  // A guard against a hang only.
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
  if (const CURLcode rc = curl_easy_perform(curl.get()); rc != CURLE_OK) {
    throw std::runtime_error("control " + std::string(path) + ": " + curl_easy_strerror(rc));
  }
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  // An HTTP error status still counts as CURLE_OK above, so it is checked on its own, with the
  // body added to the message.
  if (status >= 300) {
    throw std::runtime_error("control " + std::string(path) + ": " + std::to_string(status) + " " +
                             answer);
  }
  // parse() would throw on an empty text.
  if (answer.empty()) return nullptr;
  return nlohmann::json::parse(answer);
}

nlohmann::json SimProcess::requests(const std::string& path) const {
  // Escaped so that the path stays a single query value: "/a?b=1" becomes "%2Fa%3Fb%3D1".
  char* escaped = curl_escape(path.c_str(), static_cast<int>(path.size()));
  std::string query = escaped;
  curl_free(escaped);
  return control("GET", "/requests/log?path=" + query);
}

int SimProcess::requestCount(const std::string& path) const {
  // The answer is an object keyed by path; a path it does not list counts as 0.
  return control("GET", "/requests").value(path, 0);
}

}  // namespace pelaso::test
