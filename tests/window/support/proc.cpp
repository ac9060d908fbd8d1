/*
 * Turns the stat files under /proc into a list of processes, which can then be narrowed to the
 * members of one group that still run.
 */
#include "tests/window/support/proc.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pelaso::test {

std::vector<ProcEntry> listProcesses() {
  std::vector<ProcEntry> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!stat || !std::getline(stat, text)) continue;  // not a process, or it just ended
    // "pid (comm) state ppid pgrp ...": comm may hold spaces and parentheses.
    auto open = text.find('('), close = text.rfind(')');
    // Searching for the last ')' keeps an odd name whole: "42 (a) b) S 1 42" gives comm "a) b" and
    // leaves " S 1 42" to scan.
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    ProcEntry e;
    e.pid = static_cast<pid_t>(std::atol(text.c_str()));
    e.comm = text.substr(open + 1, close - open - 1);
    long ppid = 0, pgrp = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %ld %ld", &e.state, &ppid, &pgrp) != 3) continue;
    e.ppid = static_cast<pid_t>(ppid);
    e.pgrp = static_cast<pid_t>(pgrp);
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<ProcEntry> livingMembers(pid_t pgrp) {
  auto all = listProcesses();
  // A zombie stays in /proc until its parent reaps it, so the group number alone would count
  // processes that have ended.
  std::erase_if(
      all, [&](const ProcEntry& e) { return e.pgrp != pgrp || e.state == 'Z' || e.state == 'X'; });
  return all;
}

}  // namespace pelaso::test
