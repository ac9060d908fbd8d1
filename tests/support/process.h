// A program a test starts (the app, the simulator, a proxy, a bus, a D-Bus peer, a tool), in a
// process group of its own so that whatever it starts goes with it: stopped, group and all, by
// the id recorded at its start when the object goes away. And the process table as /proc shows
// it, to see the helpers a program started.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelaso::test {

struct Launch {
  std::vector<std::string> argv;           // argv[0] is looked up on PATH
  std::map<std::string, std::string> env;  // set on top of this process's environment
  std::filesystem::path output;            // stdout and stderr appended here; empty: inherited
  bool captureStdout = false;              // stdout to a pipe read with readLine()
  std::filesystem::path cwd;               // the working folder; empty: this process's
  std::vector<std::string> unset;          // names removed from the environment
};

// How a process ended.
struct Exit {
  bool exited = false;  // ended by exit(); otherwise killed by `signal`
  int code = 0;
  int signal = 0;
  std::string describe() const;
};

class Process {
 public:
  explicit Process(const Launch& launch);  // throws std::runtime_error when spawning fails
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&&) = delete;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // Waits up to `limit` for the process to end; nothing when it still runs.
  std::optional<Exit> waitFor(std::chrono::milliseconds limit);
  // Signals the whole group.
  void signalGroup(int sig) const;
  // True while any process of the group (the leader or a helper it started) is alive.
  bool groupAlive() const;
  // SIGTERM to the group, SIGKILL after `grace`; returns how the leader ended.
  Exit stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
  // The next line of the captured stdout, without its line end; nothing when none came within
  // `limit` or the output ended. A thread of its own reads the output as it comes, so a program
  // that writes much never blocks on a full pipe.
  std::optional<std::string> readLine(std::chrono::milliseconds limit);

 private:
  class Output;

  pid_t pid_ = -1;
  std::optional<Exit> exit_;
  std::unique_ptr<Output> output_;
};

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
