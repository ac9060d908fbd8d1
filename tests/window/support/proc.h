// The process table as /proc shows it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pelaso::test {

struct ProcEntry {
  pid_t pid = 0;
  pid_t ppid = 0;
  pid_t pgrp = 0;
  char state = '?';  // 'Z' for a zombie
  std::string comm;  // at most 15 characters: "WebKitWebProces"
};

std::vector<ProcEntry> listProcesses();

// Living (not zombie) processes of group `pgrp`.
std::vector<ProcEntry> livingMembers(pid_t pgrp);

}  // namespace pelaso::test
