// The cap on concurrent streams per organisation: the service decides how many "dial" requests
// arrive, so each organisation may hold at most `limit` streams (each costs two descriptors).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace pelaso::relay {

inline constexpr int kStreamsPerOrganisation = 256;

class StreamSlots {
 public:
  StreamSlots() = default;
  explicit StreamSlots(int limit) : limit_(limit) {}

  // Holds one stream's place while it lives.
  class Slot {
   public:
    Slot() = default;
    Slot(StreamSlots* owner, std::string org) : owner_(owner), org_(std::move(org)) {}
    Slot(Slot&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), org_(std::move(other.org_)) {}
    Slot& operator=(Slot&&) = delete;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() {
      if (owner_) owner_->release(org_);
    }
    explicit operator bool() const { return owner_ != nullptr; }

   private:
    StreamSlots* owner_ = nullptr;
    std::string org_;
  };

  // A slot for one more stream of `org`; an empty one when `limit` are open already. Any thread.
  Slot take(const std::string& org) {
    std::lock_guard lock(mu_);
    int& open = open_[org];
    if (open >= limit_) return {};
    ++open;
    return Slot(this, org);
  }

  int limit() const { return limit_; }

 private:
  void release(const std::string& org) {
    std::lock_guard lock(mu_);
    if (const auto it = open_.find(org); it != open_.end() && --it->second <= 0) open_.erase(it);
  }

  const int limit_ = kStreamsPerOrganisation;
  std::mutex mu_;
  std::map<std::string, int> open_;
};

}  // namespace pelaso::relay
