/*
 * Starts the simulator under node with its standard output on a pipe, takes its address from the
 * first line it prints and sends it control calls through libcurl. The constructor waits for that
 * line, so url_ is set before a call can be made. The destructor ends the process and reaps it.
 */
#include "tests/support/sim_process.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace pelaso::test {
namespace {

// Reads single bytes so nothing after the newline is consumed, and polls in 100 ms steps to keep
// checking the deadline. End of file throws early, with the text read so far.
std::string readLine(int fd, std::chrono::seconds limit) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  throw std::runtime_error("the simulator did not start: " + line);
}

// libcurl may deliver a body in pieces, and returning any other count aborts the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

SimProcess::SimProcess() {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  std::string script = std::string(PELASO_SOURCE_DIR) + "/sim/src/main.js";
  std::vector<std::string> env = {"PELASO_SIM_PORT=0"};
  for (char** e = environ; *e; ++e) {
    // Skips an inherited setting, so the child sees only the 0 above.
    if (std::string_view(*e).starts_with("PELASO_SIM_PORT=")) continue;
    env.emplace_back(*e);
  }
  // Built once env is complete, since a growing vector could move the strings these pointers refer
  // to.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char node[] = "node";
  std::vector<char*> argv = {node, script.data(), nullptr};
  const int rc = ::posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  // With the parent's write end closed, a simulator that exits early shows up as end of file.
  out_ = pipe[0];
  if (rc != 0) throw std::runtime_error("cannot start node");
  const std::string line = readLine(out_, std::chrono::seconds(20));
  const auto at = line.find("http://");
  if (at == std::string::npos) throw std::runtime_error("unexpected simulator line: " + line);
  url_ = line.substr(at);
}

SimProcess::~SimProcess() {
  // A pid of -1 would make kill signal every process it may reach.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (out_ >= 0) ::close(out_);
}

nlohmann::json SimProcess::control(const std::string& method, const std::string& path,
                                   const nlohmann::json& body) const {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  std::string answer;
  const std::string url = url_ + path;
  // dump would turn a null body into the text "null"; an empty string sends none.
  const std::string text = body.is_null() ? std::string() : body.dump();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
  // libcurl does not copy this data, so text must outlive the transfer.
  if (!text.empty()) curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, text.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
  const CURLcode rc = curl_easy_perform(curl.get());
  curl_slist_free_all(headers);
  if (rc != CURLE_OK) throw std::runtime_error(curl_easy_strerror(rc));
  // Invalid JSON yields a discarded value instead of an exception.
  return nlohmann::json::parse(answer, nullptr, false);
}

nlohmann::json SimProcess::requests(const std::string& path) const {
  // "/api/x" becomes "%2Fapi%2Fx", so a '&' or '?' in the path cannot split the query.
  char* escaped = curl_escape(path.c_str(), static_cast<int>(path.size()));
  std::string query = escaped;
  curl_free(escaped);
  return control("GET", "/__control/requests/log?path=" + query);
}

}  // namespace pelaso::test
