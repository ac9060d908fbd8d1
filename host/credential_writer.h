// Writes the refresh token to the credential store on a thread of its own. The client announces
// new tokens while it holds its lock (during a refresh), and a credential store can take seconds
// to answer: writing there would hold every other request back. Writes keep their order; a token
// that is replaced before it was written is skipped.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/secret_store.h"

namespace pelaso {

class CredentialWriter {
 public:
  // store may be nullptr (nothing is written); base is the account the token is stored under.
  CredentialWriter(platform::SecretStore* store, std::string base);
  // Writes what is still pending, then ends.
  ~CredentialWriter();
  CredentialWriter(const CredentialWriter&) = delete;
  CredentialWriter& operator=(const CredentialWriter&) = delete;

  // Queues the token ("" deletes the entry); never waits for the store. Any thread.
  void post(std::string token);
  // Waits until every token posted before the call has been written. Any thread but the
  // writer's.
  void flush();

 private:
  void run(std::stop_token stop);

  platform::SecretStore* store_;
  const std::string base_;
  std::mutex mu_;
  std::condition_variable_any changed_;
  std::optional<std::string> pending_;
  std::uint64_t posted_ = 0;
  std::uint64_t written_ = 0;
  std::jthread thread_;  // last: starts once the rest is ready
};

}  // namespace pelaso
