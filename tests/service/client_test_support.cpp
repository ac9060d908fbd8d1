/*
 * Backs the client tests with canned reply bodies, a recorder of refresh tokens, a self-deleting
 * file and two small probes. The envelope builders nest: tokensEnvelope makes its object with
 * nlohmann and passes the dump to dataEnvelope, which pastes it in unescaped, so callers of
 * dataEnvelope must pass valid JSON to get a valid body.
 */
#include "tests/service/client_test_support.h"

#include <gtest/gtest.h>
#include <strings.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace pelaso::service::testing {

std::string dataEnvelope(std::string_view data) {
  return R"({"code":"ok","message":"","payload":{"data":)" + std::string(data) + "}}";
}

std::string messageEnvelope(std::string_view message) {
  return nlohmann::json{{"code", "error"}, {"message", message}}.dump();
}

std::string tokensEnvelope(std::string_view access, std::string_view refresh) {
  const nlohmann::json data{{"tokens", {{"access_token", access}, {"refresh_token", refresh}}}};
  return dataEnvelope(data.dump());
}

void TokenLog::attach(Client& client) {
  client.setOnTokens([this](const std::string& refresh) {
    // Client calls may come from several threads at once, so appends and the copy made by seen()
    // share this lock.
    std::lock_guard lock(mu_);
    seen_.push_back(refresh);
  });
}

std::vector<std::string> TokenLog::seen() const {
  std::lock_guard lock(mu_);
  return seen_;
}

// The process id keeps test processes running side by side apart, but two live files with the same
// name in one process would share a path.
TempFile::TempFile(const std::string& name, const std::string& contents)
    : path_(std::filesystem::temp_directory_path() /
            ("pelaso-" + std::to_string(::getpid()) + "-" + name)) {
  std::ofstream(path_, std::ios::binary) << contents;
}

TempFile::~TempFile() {
  // The error_code overload keeps remove from throwing out of the destructor, for instance when
  // the file can't be deleted.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

std::string errorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  ADD_FAILURE() << "no pelaso::Error was thrown";
  return {};
}

test::HeaderList serviceHeaders(const test::RecordedRequest& request) {
  static constexpr const char* kNames[] = {"Accept", "X-Client-Type", "Content-Type",
                                           "Authorization", "X-Organization"};
  test::HeaderList picked;
  for (const auto& [name, value] : request.headers) {
    for (const char* wanted : kNames) {
      // HTTP header names are case-insensitive, so the match is too, while the name is stored with
      // the case it was sent in.
      if (strcasecmp(name.c_str(), wanted) == 0) {
        picked.emplace_back(name, value);
      }
    }
  }
  return picked;
}

}  // namespace pelaso::service::testing
