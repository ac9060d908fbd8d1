// A helper program run by a test (the simulator, a proxy, a bus, a D-Bus peer): started with
// extra environment, its standard output read line by line, ended with the object.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pelaso::test {

class ChildProcess {
 public:
  // Starts argv[0] (searched in PATH) with this process's environment, `set` added and `unset`
  // removed. Standard output is captured; standard error is shared with the test. Throws
  // std::runtime_error when it cannot be started.
  explicit ChildProcess(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& set = {},
                        const std::vector<std::string>& unset = {});
  // SIGTERM, then SIGKILL if it has not ended after a grace period; reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of standard output (without the line end); nullopt when the output ended or
  // nothing came within `limit`.
  std::optional<std::string> readLine(std::chrono::milliseconds limit);

  pid_t pid() const { return pid_; }

 private:
  void drain(int fd);

  pid_t pid_ = -1;
  std::mutex mu_;
  std::condition_variable arrived_;
  std::deque<std::string> lines_;
  bool ended_ = false;
  std::thread reader_;
};

}  // namespace pelaso::test
