/*
 * Starts a child process in a group of its own, follows its exit and ends the whole group on
 * destruction. The constructor prepares descriptors, directory, environment and group, then
 * spawns; captured output goes to a reader thread that queues lines for readLine. The child's
 * status can be collected from the system once, so running() and stop() store it in exit_, and the
 * other methods work from there. Whether helpers outlive the leader is read from /proc.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/poll.h"

extern char** environ;

namespace pelaso::test {
namespace {

// This process's environment without `unset`, with `overrides` set on top, as "NAME=value".
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides,
                                           const std::vector<std::string>& unset) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    const std::string name(entry.substr(0, entry.find('=')));
    // Inherited values of overridden names are left out, so that a name does not appear twice.
    if (overrides.contains(name)) continue;
    if (std::find(unset.begin(), unset.end(), name) != unset.end()) continue;
    out.emplace_back(entry);
  }
  for (const auto& [name, value] : overrides) out.push_back(name + "=" + value);
  return out;
}

// The result points into `strings`, which must stay alive and unchanged while it is used. The
// closing null marks the end of the list for posix_spawnp.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

Exit fromWaitStatus(int status) {
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status), 0};
  return {false, 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// posix_spawn's attribute and file-action objects, destroyed on every path.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

// The captured stdout, read into lines by a thread of its own until the output ends or the
// object goes (a helper that left the group may keep the pipe open: the wake pipe ends the wait).
class Process::Output {
 public:
  explicit Output(int fd) : fd_(fd) {
    // Output owns the descriptor from here on, so it closes it even when construction fails.
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
      ::close(fd_);
      throw std::runtime_error("pipe failed");
    }
    reader_ = std::thread([this] { drain(); });
  }
  // Closing the write end makes poll in drain() report a hang-up on the read end. The join comes
  // before the other closes, because the thread still uses those descriptors.
  ~Output() {
    ::close(wake_[1]);
    reader_.join();
    ::close(wake_[0]);
    ::close(fd_);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::optional<std::string> readLine(std::chrono::milliseconds limit) {
    std::unique_lock lock(mu_);
    arrived_.wait_for(lock, limit, [this] { return !lines_.empty() || ended_; });
    // Empty means a timeout or the end of output. Lines queued before the end are still handed out
    // after it.
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }

 private:
  void drain() {
    std::string pending;
    char chunk[4096];
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[1].revents != 0) break;
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      pending.append(chunk, static_cast<std::size_t>(n));
      std::lock_guard lock(mu_);
      // A read may stop in mid-line: "ab\ncd" queues "ab" and keeps "cd" until its newline
      // arrives.
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        lines_.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
      }
      arrived_.notify_all();
    }
    std::lock_guard lock(mu_);
    // Delivers a last line that had no newline.
    if (!pending.empty()) lines_.push_back(pending);
    ended_ = true;
    arrived_.notify_all();
  }

  int fd_;
  int wake_[2] = {-1, -1};
  std::mutex mu_;
  std::condition_variable arrived_;
  std::deque<std::string> lines_;
  bool ended_ = false;
  std::thread reader_;
};

std::string Exit::describe() const {
  if (exited) return "exit status " + std::to_string(code);
  return std::string("killed by signal ") + ::strsignal(signal);
}

Process::Process(const Launch& launch) {
  if (launch.argv.empty()) throw std::runtime_error("Process: empty argv");
  SpawnSetup setup;
  // Its own group: stopping the group also ends the helpers it spawned.
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child the leader of a new group whose id equals its pid; signalGroup() and
  // groupAlive() depend on that.
  posix_spawnattr_setpgroup(&setup.attr, 0);

  int pipeFds[2] = {-1, -1};
  if (launch.captureStdout) {
    // Close-on-exec keeps both pipe ends out of the started program; the dup2 copy on stdout does
    // not carry the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_adddup2(&setup.actions, pipeFds[1], STDOUT_FILENO);
  } else if (!launch.output.empty()) {
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, launch.output.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  // With capture on, stdout goes to the pipe and stderr alone to the file. Otherwise both open the
  // same file, and O_APPEND keeps them from overwriting each other.
  if (!launch.output.empty()) {
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, launch.output.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  }

  if (!launch.cwd.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, launch.cwd.c_str());

  auto args = launch.argv;
  auto env = mergedEnvironment(launch.env, launch.unset);
  auto argp = pointers(args);
  auto envp = pointers(env);
  int rc = ::posix_spawnp(&pid_, argp[0], &setup.actions, &setup.attr, argp.data(), envp.data());
  // While this process kept a write end, the reader would never see the end of the output.
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  // posix_spawnp returns the error number itself, so the message uses rc and not errno.
  if (rc != 0) {
    if (pipeFds[0] >= 0) ::close(pipeFds[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + launch.argv[0] + ": " + std::strerror(rc));
  }
  if (pipeFds[0] >= 0) output_ = std::make_unique<Output>(pipeFds[0]);
}

// The source's pid becomes -1, so its destructor doesn't stop the process that now belongs to this
// object. The reader thread refers to the Output, which stays at its address.
Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), exit_(other.exit_), output_(std::move(other.output_)) {}

Process::~Process() {
  // The pid stays set after the leader has exited, so helpers left in its group are still stopped.
  if (pid_ > 0) stop();
}

bool Process::running() {
  if (exit_) return false;
  int status = 0;
  // A match means the child has now been reaped. The stored status makes later calls return early,
  // as a second waitpid could not deliver it.
  if (::waitpid(pid_, &status, WNOHANG) == pid_) exit_ = fromWaitStatus(status);
  return !exit_;
}

std::optional<Exit> Process::waitFor(std::chrono::milliseconds limit) {
  pollUntil([this] { return !running(); }, limit);
  return exit_;
}

void Process::signalGroup(int sig) const {
  // A negative pid addresses the whole group.
  if (pid_ > 0) ::kill(-pid_, sig);
}

bool Process::groupAlive() const {
  if (pid_ <= 0) return false;
  // An exited leader still counts as alive until running() or stop() has reaped it.
  if (!exit_) return true;
  // The leader has been reaped; the group lives on while one of its helpers does.
  // Zombies do not count: an orphaned helper may wait a while for its reaper.
  return !livingMembers(pid_).empty();
}

Exit Process::stop(std::chrono::milliseconds grace) {
  auto groupGone = [this] { return !groupAlive(); };
  signalGroup(SIGTERM);
  // The grace period applies to each wait in turn: first the leader, then its helpers, then the
  // group after SIGKILL. With 2 seconds of grace, a leader that exits late and a stubborn helper
  // can take about 6 seconds.
  if (!waitFor(grace) || !pollUntil(groupGone, grace)) {
    signalGroup(SIGKILL);
    int status = 0;
    // Can block without a limit, but SIGKILL cannot be caught or ignored by the leader.
    if (!exit_ && ::waitpid(pid_, &status, 0) == pid_) exit_ = fromWaitStatus(status);
    pollUntil(groupGone, grace);
  }
  return exit_.value_or(Exit{});
}

std::optional<std::string> Process::readLine(std::chrono::milliseconds limit) {
  if (!output_) return std::nullopt;
  return output_->readLine(limit);
}

std::vector<ProcEntry> listProcesses() {
  std::vector<ProcEntry> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!stat || !std::getline(stat, text)) continue;  // not a process, or it just ended
    // "pid (comm) state ppid pgrp ...": comm may hold spaces and parentheses.
    auto open = text.find('('), close = text.rfind(')');
    // The first "(" and the last ")" enclose the name: "42 (a) b) S 1 42" gives the name "a) b",
    // and the scan below starts after it with state S, parent 1 and group 42.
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
  std::erase_if(
      all, [&](const ProcEntry& e) { return e.pgrp != pgrp || e.state == 'Z' || e.state == 'X'; });
  return all;
}

}  // namespace pelaso::test
