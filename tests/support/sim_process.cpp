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
                .captureStdout = true};
  if (!options.mediaDir.empty()) launch.env["PELASO_SIM_MEDIA_DIR"] = options.mediaDir.string();
  return launch;
}

size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

SimProcess::SimProcess(const SimOptions& options) : process_(simLaunch(options)) {
  // A busy machine may take long to start node: the limit only guards against a hang.
  const auto line = process_.readLine(std::chrono::seconds(60));
  if (!line || !line->starts_with(kListening)) {
    throw std::runtime_error("the simulator did not start: " + line.value_or("(no output)"));
  }
  url_ = line->substr(kListening.size());
}

nlohmann::json SimProcess::control(const std::string& method, const std::string& path,
                                   const nlohmann::json& body) const {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  std::string answer;
  const std::string url = url_ + path;
  const std::string text = body.is_null() ? std::string() : body.dump();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
  if (!text.empty()) curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, text.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
  const CURLcode rc = curl_easy_perform(curl.get());
  curl_slist_free_all(headers);
  if (rc != CURLE_OK) throw std::runtime_error(curl_easy_strerror(rc));
  return nlohmann::json::parse(answer, nullptr, false);
}

nlohmann::json SimProcess::requests(const std::string& path) const {
  char* escaped = curl_escape(path.c_str(), static_cast<int>(path.size()));
  std::string query = escaped;
  curl_free(escaped);
  return control("GET", "/__control/requests/log?path=" + query);
}

}  // namespace pelaso::test
