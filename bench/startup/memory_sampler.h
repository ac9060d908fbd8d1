// Peak memory of a process group (a program and the WebKit helpers it starts), sampled from /proc
// on a thread of its own until the sampler is stopped or destroyed.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace pelaso::bench {

struct Memory {
  double pssMiB = 0;  // proportional set size: shared pages split between their users
  double rssMiB = 0;  // resident set size: shared pages counted in full for every process
};

class MemorySampler {
 public:
  MemorySampler(pid_t processGroup, std::chrono::milliseconds interval);
  ~MemorySampler() { stop(); }
  MemorySampler(const MemorySampler&) = delete;
  MemorySampler& operator=(const MemorySampler&) = delete;

  // Ends the sampling; the peaks stay readable.
  void stop();
  // The largest sums over the group seen so far (each measured separately).
  Memory peak() const { return {peakPss_.load(), peakRss_.load()}; }

 private:
  void sample(pid_t processGroup);

  std::atomic<double> peakPss_{0};
  std::atomic<double> peakRss_{0};
  std::jthread thread_;
};

// The group's memory right now.
Memory groupMemory(pid_t processGroup);

}  // namespace pelaso::bench
