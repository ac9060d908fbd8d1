// Timed downloads for the media benchmark: one large body, or many small ones at once, counted
// and thrown away as they arrive.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace pelaso::bench {

struct Transfer {
  std::chrono::duration<double> elapsed{};
  std::uint64_t bytes = 0;
  int failures = 0;  // answers other than 200, or transport errors
};

// One GET, the body discarded.
Transfer fetchOne(const std::string& url);

// All GETs at once (one connection each), until every one has ended.
Transfer fetchParallel(const std::vector<std::string>& urls);

// This process's resident memory now, in MiB.
double residentMiB();

}  // namespace pelaso::bench
