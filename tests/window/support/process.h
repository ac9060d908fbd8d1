// A child process in its own process group (so the WebKit helpers it starts go with it), killed
// with that group when the object goes away.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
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
  // One line of the captured stdout, without its line end; nothing after `limit` or at the end.
  std::optional<std::string> readLine(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  std::optional<Exit> exit_;
  int stdoutFd_ = -1;
  std::string buffered_;
};

}  // namespace pelaso::test
