/*
 * Adds up the memory of a process group's living members from /proc and keeps the highest totals
 * seen. A background thread takes a sample, raises two atomic peaks and sleeps, until a stop
 * request ends the loop.
 */
#include "bench/startup/memory_sampler.h"

#include <fstream>
#include <string>

#include "tests/support/process.h"

namespace pelaso::bench {
namespace {

// "Rss:" and "Pss:" of /proc/<pid>/smaps_rollup, in kB; zeros when the process just ended.
Memory processMemory(pid_t pid) {
  Memory m;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  double kb = 0;
  std::string unit;
  while (in >> key) {
    if (key == "Rss:" || key == "Pss:") {
      in >> kb >> unit;
      (key == "Rss:" ? m.rssMiB : m.pssMiB) = kb / 1024.0;
    } else {
      // Drops the rest of an unwanted line, so the next read starts at a key.
      in.ignore(1 << 12, '\n');
    }
  }
  return m;
}

void raise(std::atomic<double>& peak, double value) {
  double seen = peak.load();
  // A failed exchange reloads seen, so the loop ends once the stored peak is no smaller.
  while (value > seen && !peak.compare_exchange_weak(seen, value)) {
  }
}

}  // namespace

Memory groupMemory(pid_t processGroup) {
  Memory sum;
  for (const auto& p : test::livingMembers(processGroup)) {
    Memory m = processMemory(p.pid);
    sum.pssMiB += m.pssMiB;
    sum.rssMiB += m.rssMiB;
  }
  return sum;
}

MemorySampler::MemorySampler(pid_t processGroup, std::chrono::milliseconds interval)
    : thread_([this, processGroup, interval](std::stop_token stop) {
        while (!stop.stop_requested()) {
          sample(processGroup);
          std::this_thread::sleep_for(interval);
        }
      }) {}

void MemorySampler::stop() {
  // Makes a repeated call harmless, such as the destructor's after an explicit stop. Joining can
  // take about one interval.
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

void MemorySampler::sample(pid_t processGroup) {
  Memory now = groupMemory(processGroup);
  raise(peakPss_, now.pssMiB);
  raise(peakRss_, now.rssMiB);
}

}  // namespace pelaso::bench
