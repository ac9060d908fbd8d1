/*
 * Hands tokens from callers to one writer thread through a single slot, with two counters under
 * mu_ telling flush how far the writes have come.
 */
#include "host/credential_writer.h"

#include "host/credentials.h"

namespace pelaso {

CredentialWriter::CredentialWriter(platform::SecretStore* store, std::string base)
    : store_(store), base_(std::move(base)), thread_([this](std::stop_token stop) { run(stop); }) {}

CredentialWriter::~CredentialWriter() {
  flush();
  thread_.request_stop();
  thread_.join();
}

void CredentialWriter::post(std::string token) {
  {
    std::lock_guard lock(mu_);
    pending_ = std::move(token);
    ++posted_;
  }
  changed_.notify_all();
}

void CredentialWriter::flush() {
  std::unique_lock lock(mu_);
  const std::uint64_t wanted = posted_;
  changed_.wait(lock, [&] { return written_ >= wanted; });
}

void CredentialWriter::run(std::stop_token stop) {
  std::unique_lock lock(mu_);
  // After a stop request the wait still returns true while a token is pending, so that token is
  // written before the loop ends.
  while (changed_.wait(lock, stop, [this] { return pending_.has_value(); })) {
    const std::string token = std::move(*pending_);
    pending_.reset();
    // Two posts before the writer wakes leave posted_ at 2: only the second token is written, yet
    // written_ becomes 2 and both flushes return.
    const std::uint64_t upTo = posted_;
    lock.unlock();
    if (store_) saveRefreshToken(*store_, base_, token);
    lock.lock();
    written_ = upTo;
    changed_.notify_all();
  }
}

}  // namespace pelaso
