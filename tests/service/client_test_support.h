// Helpers shared by the client tests: envelope bodies, the onTokens record, error capture.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "service/client.h"
#include "tests/support/http_peer.h"

namespace pelaso::service::testing {

// Generous: only reached when something is broken.
inline constexpr std::chrono::milliseconds kTestTimeout{5000};

// {"code":"ok","message":"","payload":{"data":<data>}} with data inserted as raw JSON.
std::string dataEnvelope(std::string_view data);
// {"code":"error","message":<message>} (message JSON-escaped).
std::string messageEnvelope(std::string_view message);
// A refresh answer carrying the given tokens.
std::string tokensEnvelope(std::string_view access, std::string_view refresh);

// Records every refresh token that the client hands to onTokens. Must outlive the client.
class TokenLog {
 public:
  void attach(Client& client);
  std::vector<std::string> seen() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::string> seen_;
};

// A file in the temporary folder, removed again by the destructor.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& contents);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The what() of the pelaso::Error that `action` throws; fails the test when it throws none.
std::string errorText(const std::function<void()>& action);

// The service headers of a request, in the order sent.
test::HeaderList serviceHeaders(const test::RecordedRequest& request);

}  // namespace pelaso::service::testing
